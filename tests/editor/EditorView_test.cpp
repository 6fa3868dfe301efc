// The editor control as a view: colours by appearance, measuring, hit testing, repaint
// requests, construction and loading, and what a report looks like on screen.
#include "editor/EditFieldGlobals.h"
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace editor;
namespace G = editor::EditFieldGlobals;

namespace {

// Switches the application to a dark palette for its scope.
class DarkAppearance {
public:
    DarkAppearance() : saved(QApplication::palette())
    {
        QPalette p = saved;
        p.setColor(QPalette::Window, QColor(0x20, 0x22, 0x24));
        p.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
        p.setColor(QPalette::Highlight, QColor(0x2A, 0x50, 0x90));
        QApplication::setPalette(p);
    }
    ~DarkAppearance() { QApplication::setPalette(saved); }

private:
    QPalette saved;
};

// A light palette whatever the desktop gives, for tests that read light colours.
class LightAppearance {
public:
    LightAppearance() : saved(QApplication::palette())
    {
        QPalette p = saved;
        p.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
        QApplication::setPalette(p);
    }
    ~LightAppearance() { QApplication::setPalette(saved); }

private:
    QPalette saved;
};

// Every character is `advance` pixels wide, whatever the font.
class FixedWidthField : public ZideruVodeVidaz {
public:
    double advance = 8;
    double measureText(const QString& s, bool, bool, bool) override { return advance * double(s.toUcs4().size()); }
    using ZideruVodeVidaz::changeSelection;
};

int paintsOf(QWidget& w, const std::function<void()>& act)
{
    struct Counter : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    w.installEventFilter(&counter);
    act();
    QApplication::processEvents();
    QApplication::processEvents();
    w.removeEventFilter(&counter);
    return counter.n;
}

const char* const kLightXml = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>XML-XHTML</name>
	<blockStartMarker indent="1">^\s*&lt;[a-zA-Z][^/&gt;]*&gt;\s*$</blockStartMarker>
	<blockEndMarker>^\s*(&lt;/[^&gt;]+&gt;|[/%]&gt;|--&gt;)\s*$</blockEndMarker>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no">
		<highlightContext name="Comment" highlightColor="#236E25">
			<startRegEx>&lt;!--</startRegEx>
			<endRegEx>--&gt;</endRegEx>
		</highlightContext>
		<highlightContext name="Escape" highlightColor="#8B3C9C">
			<startRegEx>&lt;\?</startRegEx>
			<endRegEx>\?&gt;</endRegEx>
		</highlightContext>
		<highlightContext name="Tags" highlightColor="#0000FF">
			<entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx>
		</highlightContext>
	</contexts>
</highlightDefinition>
)def";

// Runs the event loop until the field's colouring is complete (at most two seconds).
void waitForColouring(ZideruVodeVidaz& f)
{
    QEventLoop loop;
    QObject::connect(&f, &ZideruVodeVidaz::HighlightingComplete, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    if (f.HighLighterTaskBusy())
        loop.exec();
}

std::shared_ptr<HighlightDefinition> lightDefinition()
{
    auto d = std::make_shared<HighlightDefinition>();
    d->LoadFromXml(QString::fromUtf8(kLightXml));
    return d;
}

// The hosts' settings of the viewer windows.
void setUpAsViewer(ZideruVodeVidaz& f)
{
    f.setBackColor(0xFFFFFF);
    f.setBorderColor(0x888888);
    f.setBracketHighlightColor(0xFFFF00);
    f.setCaretColor(0x000000);
    f.setDirtyLinesColor(0xFF9999);
    f.setDisplayLineNumbers(true);
    f.setGutterBackgroundColor(0xEEEEEE);
    f.setGutterSeparationLineColor(0x888888);
    f.setIndentPixels(16);
    f.setIndentVisually(true);
    f.setKeepEntireTextIndented(true);
    f.setLeftMarginOffset(4);
    f.setLineNumbersColor(0x888888);
    f.setLineNumbersFontSize(9);
    f.setLineNumbersTextFont(QStringLiteral("System"));
    f.setReadOnly(true);
    f.setRightMarginAtPixel(400);
    f.setTabWidth(4);
    f.setTextColor(0x000000);
    f.setTextFont(QStringLiteral("System"));
    f.setTextSelectionColor(0x000000);
    f.setIgnoreRepaint(false);
}

} // namespace

TEST(EditorColours, DerivedColoursFollowTheLuminanceRule)
{
    struct Case {
        Color in, inverted;
    } cases[] = {
        {0x999999, 0xB5B5B5}, {0x99999A, 0x585859}, {0x808080, 0xACACAC}, {0xF0F0F0, 0x515151},
        {0x000080, 0xA3A3D1}, {0x171717, 0xAAAAAA}, {0xFFFF00, 0x6A6A00}, {0x4444FF, 0x9393FF},
        {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x01FFFFFF, 0x4C4C4C},   // translucent white is no white
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::InvertedModeColor(c.in), c.inverted) << std::hex << c.in;
    EXPECT_EQ(G::luminence(0x999999), 0.6);

    {
        LightAppearance light;
        EXPECT_EQ(G::DarkerColor(0x0A1428, 20, false), 0x000014u);
        EXPECT_EQ(G::LighterColor(0xF0F0F0, 20, false), 0xFFFFFFu);
        EXPECT_EQ(G::DarkerColor(0x404040, 50, true), 0x0E0E0Eu);
        EXPECT_EQ(G::LighterColor(0x404040, 50, true), 0x727272u);
        EXPECT_EQ(G::AdjustColorForDarkMode(0x7F112233), 0x7F112233u);   // unchanged, alpha kept
    }
    DarkAppearance dark;
    EXPECT_TRUE(G::IsDarkMode());
    EXPECT_EQ(G::DarkerColor(0x404040, 50, true), 0x727272u);
    EXPECT_EQ(G::LighterColor(0x404040, 50, true), 0x0E0E0Eu);
    EXPECT_EQ(G::AdjustColorForDarkMode(0xFFFFFF), 0x202224u);   // the window fill
    EXPECT_EQ(G::AdjustColorForDarkMode(0x000000), 0xE0E0E0u);   // the text colour
    EXPECT_EQ(G::AdjustColorForDarkMode(0x808080), 0xACACACu);

    EXPECT_EQ(G::LongestCommonPrefixIndex(QStringLiteral("Hello"), QStringLiteral("help")), 3);
    EXPECT_EQ(G::LongestCommonPrefixIndex(QStringLiteral("abc"), QStringLiteral("abcd")), 3);
    EXPECT_EQ(G::LongestCommonPrefixIndex(QString(), QStringLiteral("abc")), 0);
    QImage odd(31, 16, QImage::Format_ARGB32);
    odd.fill(Qt::red);
    EXPECT_EQ(G::loadMaskedPicture(odd).size(), QSize(15, 16));
    EXPECT_TRUE(G::loadMaskedPicture(QImage()).isNull());
}

TEST(EditorColours, EachAppearanceKeepsItsOwnValueDerivedOnFirstUse)
{
    std::optional<LightAppearance> light(std::in_place);
    ZideruVodeVidaz f;
    f.setTextColor(0x000000);
    f.setBackColor(0xFFFFFF);
    f.setBorderColor(0x888888);
    f.setBracketHighlightColor(0x000000);
    f.setTextSelectionColor(0x000000);
    EXPECT_EQ(f.BracketHighlightColor(), 0xFFFF00u);
    EXPECT_EQ(f.TextSelectionColor(), G::systemHighlightColor());
    const Color lightSelection = f.TextSelectionColor();
    int asked = 0;
    f.setColorProvider([&] { return Color(++asked == 1 ? 0x123456 : 0x654321); }, QStringLiteral("ZideruVodeVidaz.CaretColor.Set"));
    EXPECT_EQ(f.CaretColor(), 0x123456u);
    EXPECT_EQ(f.CaretColor(), 0x123456u);
    EXPECT_EQ(asked, 1);
    light.reset();
    {
        DarkAppearance dark;
        EXPECT_EQ(f.TextColor(), 0xE0E0E0u);          // the desktop's text colour
        EXPECT_EQ(f.BackColor(), 0x202224u);          // set while light: the window fill, not 171717
        EXPECT_EQ(f.BorderColor(), G::InvertedModeColor(0x888888));
        EXPECT_EQ(f.CaretColor(), 0x654321u);         // the provider once more, for this appearance
        EXPECT_EQ(asked, 2);
        f.setBackColor(0xFFFFFF);                     // set while dark: fixed
        EXPECT_EQ(f.BackColor(), 0x171717u);
        f.setTextColor(0x808080);
        EXPECT_EQ(f.TextColor(), 0xACACACu);
    }
    LightAppearance again;
    EXPECT_EQ(f.TextColor(), 0x808080u);
    EXPECT_EQ(f.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(f.TextSelectionColor(), lightSelection);
}

TEST(EditorView, DesignTimeSettersRunBeforeTheFieldIsShownAndOpeningFillsTheFontDefaults)
{
    const qsizetype before = ZideruVodeVidaz::liveFields();
    auto f = std::make_unique<ZideruVodeVidaz>();
    {
        ZideruVodeVidaz other;
        EXPECT_EQ(ZideruVodeVidaz::liveFields(), before + 2);
    }
    EXPECT_EQ(ZideruVodeVidaz::liveFields(), before + 1);
    EXPECT_TRUE(f->IgnoreRepaint());
    EXPECT_FALSE(f->hasStorage());
    EXPECT_FALSE(f->hasLines());
    // Suspended: a request does nothing.
    f->Redraw(false);
    EXPECT_EQ(f->ignoreRepaintCount(), 1);
    EXPECT_FALSE(f->redrawEverything());
    f->setIgnoreRepaint(true);
    f->Redraw(true);
    EXPECT_EQ(f->ignoreRepaintCount(), 1);
    EXPECT_TRUE(f->redrawEverything());

    f->setText(QStringLiteral("<a>\n  <b/>\n</a>\n"));
    f->setScrollPosition(0);
    f->setScrollPositionX(0);
    f->setTextHeight(0);
    setUpAsViewer(*f);
    EXPECT_FALSE(f->IgnoreRepaint());
    EXPECT_TRUE(f->TextFont() == QStringLiteral("System"));
    EXPECT_EQ(f->FontSize(), 0);
    EXPECT_EQ(&f->TextStorage(), &f->TextStorage());
    EXPECT_EQ(&f->lines(), &f->lines());

    f->resize(400, 200);
    f->show();
    EXPECT_EQ(f->FontSize(), 12);
    EXPECT_EQ(f->Text(), QStringLiteral("<a>\n  <b/>\n</a>\n"));
    EXPECT_GT(f->LineNumOffset(), 10);
    EXPECT_EQ(f->TextSelectionColor(), G::systemHighlightColor());
    f.reset();
    EXPECT_EQ(ZideruVodeVidaz::liveFields(), before);
}

TEST(EditorView, LoadingKeepsTheTextAndSwitchesFoldingBySize)
{
    ZideruVodeVidaz f;
    f.setEnableLineFoldings(true);
    auto linesOf = [](int n) { return QString(QStringLiteral("x\n")).repeated(n - 1) + QStringLiteral("x"); };
    f.setText(linesOf(15000));
    EXPECT_EQ(f.lines().Count(), 15000);
    EXPECT_TRUE(f.EnableLineFoldings());
    f.setText(linesOf(15001));
    EXPECT_FALSE(f.EnableLineFoldings());
    f.setText(linesOf(10));
    EXPECT_TRUE(f.EnableLineFoldings());

    f.setText(QStringLiteral("a\r\nb\nc😀"));
    EXPECT_EQ(f.Text(), QStringLiteral("a\r\nb\nc😀"));
    EXPECT_EQ(f.TextLength(), 7);
    EXPECT_EQ(f.Text(0, 3), QStringLiteral("a\r\n"));
    for (auto [o, l] : {std::pair{5, 0}, {-1, 3}, {0, -2}})
        EXPECT_EQ(f.Text(o, l), QString()) << o << "," << l;
    EXPECT_EQ(f.CaretPos(), 0);
    EXPECT_FALSE(f.loadingDocument());
}

TEST(EditorView, SegmentWidthsPaintedInAFontServeUntilTheFontChanges)
{
    FixedWidthField f;
    f.setText(QStringLiteral("hello world\n"));
    f.setFontSize(12);
    const TextLine line = f.lines().getLine(0);
    EXPECT_EQ(f.TextWidth(line, 0), 0);
    EXPECT_EQ(f.TextWidth(line, 3), 24);       // part of a word is measured
    EXPECT_EQ(f.TextWidth(line, -1), 88);      // delimiter has no width while hidden
    // Cached widths of the current font are taken as they stand.
    for (const auto& s : line.words()) {
        s->Width = 100;
        s->lastFont = f.TextFont();
        s->lastSize = f.FontSize();
    }
    EXPECT_EQ(f.TextWidth(line, 5), 100);      // the whole first word, from its cache
    EXPECT_EQ(f.TextWidth(line, 3), 24);       // inside a word: measured, the cache unused
    f.setFontSize(14);
    EXPECT_EQ(f.TextWidth(line, 5), 40);       // another size: measured again
    EXPECT_EQ(line.words().front()->Width, -1);
    f.setDisplayInvisibleCharacters(true);
    EXPECT_EQ(f.TextWidth(line, -1), 96);      // a shown delimiter is one space wide
    f.setText(QStringLiteral("\tab"));
    EXPECT_EQ(f.TextWidth(f.lines().getLine(0), 1), 32);   // a tab is TabWidth spaces
}

TEST(EditorView, HitTestingFindsTheNearerEdgeOfACharacter)
{
    FixedWidthField f;
    f.resize(300, 200);
    f.setText(QStringLiteral("abc\r\nxy\r\n{#name#} z\n"));
    const TextLine first = f.lines().getLine(0);
    // 8-pixel characters: the third ends at 24; its middle is 20.
    struct Case {
        double advance;
        qint64 x, expected;
    } cases[] = {
        {8, -5, 0}, {8, 0, 0}, {8, 19, 2}, {8, 20, 3}, {8, 500, 3},
        {7, 17, 2}, {7, 18, 3},   // 7-pixel characters: right edge 21, half 3.5
    };
    for (const Case& c : cases) {
        f.advance = c.advance;
        f.setFontSize(c.advance == 8 ? 12 : 13);   // drops the widths cached for the other advance
        EXPECT_EQ(f.offsetForXPos(first, c.x), c.expected) << c.advance << " px at " << c.x;
    }
    f.advance = 8;
    f.setFontSize(12);
    // Beyond a CR LF line: before the delimiter; empty last line: its offset.
    EXPECT_EQ(f.offsetForXPos(f.lines().getLine(1), 900), 7);
    const TextLine last = f.lines().getLine(3);
    EXPECT_EQ(f.offsetForXPos(last, 50), last.Offset());

    // A placeholder of 8 characters showing "name" (4 + 4 spaces = 64 px) at line offset 0.
    f.setSyntaxDefinition(lightDefinition());
    const TextLine third = f.lines().getLine(2);
    const qint64 start = third.Offset();
    EXPECT_EQ(f.offsetForXPos(third, 10), start + 4);
    EXPECT_EQ(f.offsetForXPos(third, 60), start + 4);
    f.Dragging = true;
    EXPECT_EQ(f.offsetForXPos(third, 31), start);
    EXPECT_EQ(f.offsetForXPos(third, 32), start + 8);
    f.Dragging = false;
    EXPECT_EQ(f.offsetForXPos(third, 64 + 8 + 5), start + 10);   // on "z", right half
}

TEST(EditorView, FoldedRowsMapToTheirLinesAndTheMapFollowsALineCountChange)
{
    FixedWidthField f;
    f.resize(300, 400);
    QString text;
    for (int i = 0; i < 60; ++i)
        text += i == 19 ? QStringLiteral("<b>\n") : i == 22 ? QStringLiteral("<c>\n") : i == 24 ? QStringLiteral("</c>\n")
                : i == 29 ? QStringLiteral("</b>\n") : QStringLiteral("line%1\n").arg(i);
    f.setSyntaxDefinition(lightDefinition());
    f.setText(text);
    f.setEnableLineFoldings(true);
    waitForColouring(f);
    EXPECT_EQ(f.lines().nextBlockEndLine(19, false), 29);   // over the nested block
    EXPECT_EQ(f.lines().previousBlockStartLine(24, false), 22);
    f.ToggleLineFold(22);
    f.ToggleLineFold(29);   // from its end line
    EXPECT_EQ(f.invisibleLines(), 10);   // 10 hidden lines above line 30
    EXPECT_EQ(f.rowOfLine(30), 20);
    EXPECT_EQ(f.rowOfLine(25), 19);   // hidden: the row of the visible line above
    EXPECT_EQ(f.lineOfRow(20), 30);
    double x = -1, y = -1;
    f.XYAtCharPos(f.lines().getLine(30).Offset(), 30, x, y);
    EXPECT_EQ(y, 21 * f.TextHeight());
    // A click on row 20 hits line 30.
    EXPECT_EQ(f.CharPosAtXY(f.LineNumOffset(), qint64(20 * f.TextHeight() + 2)), f.lines().getLine(30).Offset());

    // A line break above the fold: the rows are counted again.
    {
        LinesLock lock(f.lines());
        f.TextStorage().insert(0, QStringLiteral("new\n"));
        f.lines().insert(0, "new\n", false);
    }
    EXPECT_EQ(f.lineOfRow(21), 31);
    EXPECT_EQ(f.rowOfLine(31), 21);
    // Unfolding keeps the nested folded block folded.
    f.ToggleLineFold(20);
    EXPECT_EQ(f.invisibleLines(), 2);
    f.ToggleLineFold(20);

    // Painting visits rows only: the hidden lines add no rows.
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    f.repaint();
    const DataRange visited = f.VisibleLineRange();
    EXPECT_EQ(visited.Offset(), 0);
    EXPECT_LE(visited.Length(), qint64(400 / f.TextHeight()) + 2 + 10);
}

TEST(EditorView, BookmarksStayOnTheirLineNumbers)
{
    ZideruVodeVidaz f;
    f.setText(QStringLiteral("a\nb\nc\nd"));
    EXPECT_TRUE(f.BookmarkList().isEmpty());
    for (qint64 n : {7, 2, 5, 4, 4})
        f.AddBookmark(n);
    EXPECT_EQ(f.BookmarkList(), QList<qint64>({2, 4, 5, 7}));
    f.setReadOnly(false);
    f.Insert(f.lines().getLine(2).Offset(), QStringLiteral("new\n"));
    EXPECT_TRUE(f.LineHasBookmark(2));   // now the inserted line
    EXPECT_FALSE(f.LineHasBookmark(3));
    f.ClearBookmark(2);
    f.ClearBookmark(3);
    EXPECT_EQ(f.BookmarkList(), QList<qint64>({4, 5, 7}));
    f.ClearBookmarks();
    EXPECT_TRUE(f.BookmarkList().isEmpty());
}

TEST(EditorView, ALineIsNamedByItsOwnSymbolOrThatOfItsBlock)
{
    ZideruVodeVidaz f;
    auto d = lightDefinition();
    d->addSymbol([] {
        auto s = std::make_shared<SymbolsDefinition>();
        s->Type = QStringLiteral("Tags");
        s->EntryRegex = QStringLiteral("<[a-z]+[^>]*\\sid=\"([^\"]+)\"[^>]*>");
        return s;
    }());
    f.setSyntaxDefinition(d);
    f.setText(QStringLiteral("<a>\n  <div id=\"main\">\n    <p>\n      text\n    </p>\n  </div>\n</a>\n"));
    waitForColouring(f);
    EXPECT_FALSE(f.SymbolAtLine(-1));
    const auto own = f.SymbolAtLine(1);
    ASSERT_TRUE(own);
    const auto stored = f.lines().getLine(1).LineSymbols();
    ASSERT_TRUE(stored);
    EXPECT_EQ(own->Name, stored->begin()->Name);
    EXPECT_EQ(own->Offset, 4 + stored->begin()->Offset);   // from the text's start
    EXPECT_EQ(f.SymbolAtLine(3)->Name, own->Name);   // through the enclosing blocks
    EXPECT_FALSE(f.SymbolAtLine(0));
    EXPECT_FALSE(f.SymbolAtLine(f.lines().Count()));   // past the last line: none, no failure
    EXPECT_EQ(f.SymbolCount(), 1);
}

TEST(EditorView, TenRedrawRequestsFromAnotherThreadGiveOneRepaint)
{
    ZideruVodeVidaz f;
    f.resize(200, 100);
    f.setText(QStringLiteral("abc"));
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    const int paints = paintsOf(f, [&] {
        std::thread worker([&] {
            for (int i = 0; i < 10; ++i)
                f.Redraw(false);
        });
        worker.join();
    });
    EXPECT_EQ(paints, 1);
}

TEST(EditorView, OnlyTheBlinkTimerShowsOrHidesTheCaret)
{
    ZideruVodeVidaz f;
    f.resize(200, 100);
    f.setText(QStringLiteral("abc\ndef"));
    f.setIgnoreRepaint(false);
    f.show();
    f.activateWindow();
    f.setFocus();
    QApplication::processEvents();
    // Focus was taken or not (offscreen); start the blinker as focus does.
    f.enableBlinker(true);
    EXPECT_TRUE(f.CaretState());
    for (int i = 0; i < 3; ++i)
        f.repaint();
    EXPECT_TRUE(f.CaretState());   // painting does not flip the phase
    QEventLoop loop;
    QTimer::singleShot(560, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(f.CaretState());  // one tick of the blinker
    f.setReadOnly(true);
    EXPECT_FALSE(f.blinkerRunning());
}

TEST(EditorView, ScrollValuesAreClampedAndDriveTheHostsBars)
{
    FixedWidthField f;
    f.resize(300, 10 * 17);
    QScrollBar h(Qt::Horizontal), v(Qt::Vertical);
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QString(i == 50 ? 200 : 10, QLatin1Char('a')) + QLatin1Char('\n');
    f.setText(text);
    f.SetScrollbars(&h, &v);
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    const qint64 rows = f.MaxVisibleLines();
    EXPECT_EQ(v.maximum(), 101 - rows);
    EXPECT_EQ(h.maximum(), 1600 + 150 - 300);
    f.changeScrollValues(-20, 1000);
    EXPECT_EQ(f.ScrollPosition(), 101 - rows);
    EXPECT_EQ(f.ScrollPositionX(), 0);
    EXPECT_EQ(v.value(), 101 - rows);
    h.setValue(40);
    EXPECT_EQ(f.ScrollPositionX(), 40);
    // A position right of the field comes to lie 150 pixels left of its right edge.
    f.ViewToCharPos(50, f.lines().getLine(50).Offset() + 100);
    EXPECT_EQ(f.ScrollPosition(), 50);   // above the top row: it becomes the top row
    double x = 0, y = 0;
    f.XYAtCharPos(f.lines().getLine(50).Offset() + 100, 50, x, y);
    EXPECT_EQ(x, 300 - 150);
}

TEST(EditorView, AReportOnScreenInLightAndDarkAppearance)
{
    // With RACESHEET_EDITOR_SHOTS set the pictures are also written into that folder.
    const QString shots = qEnvironmentVariable("RACESHEET_EDITOR_SHOTS");
    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->LoadFromXml(QString::fromUtf8(kLightXml)));
    const QString report = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zevresults>\n  <!-- timing of run 1 -->\n"
        "  <Event codex=\"{#codex#}\">\n    <Times Run=\"1\">\n\t<Start System=\"A\">10:00:01.123</Start>\n"
        "      <Finish System=\"A\">10:01:02.456</Finish>\n      <Net>1:01.333</Net>\n    </Times>\n"
        "    <Comment>Run 1 without incidents; bib 17 timed by system A, hand backup ok, photo finish checked and synchronised with the start clock</Comment>\n"
        "  </Event>\n</Zevresults>\n");
    auto take = [&](const char* name, const std::function<void(ZideruVodeVidaz&)>& state) {
        ZideruVodeVidaz f;
        setUpAsViewer(f);
        f.setReadOnly(false);
        f.setSyntaxDefinition(definition);
        f.setText(report);
        f.resize(560, 260);
        f.show();
        QApplication::processEvents();
        waitForColouring(f);
        state(f);
        QApplication::processEvents();
        const QImage img = f.grab().toImage();
        if (!shots.isEmpty())
            img.save(QDir(shots).filePath(QLatin1String(name) + QStringLiteral(".png")));
        return img;
    };
    const auto caretAt = [](qint64 line, qint64 column) {
        return [=](ZideruVodeVidaz& f) {
            QApplication::setActiveWindow(&f);
            f.setFocus();
            QApplication::processEvents();
            f.setCaretPos(f.lines().getLine(line).Offset() + column);
        };
    };
    {
        LightAppearance light;
        const QImage plain = take("editor-light", caretAt(5, 4));
        // The gutter in its colour, the caret line's cell darker, the text area white.
        EXPECT_EQ(plain.pixelColor(2, 2 + 0 * 17).rgb() & 0xFFFFFF, 0xEEEEEEu);
        EXPECT_EQ(plain.pixelColor(400, 250).rgb() & 0xFFFFFF, 0xFFFFFFu);
        take("editor-light-selection", [](ZideruVodeVidaz& f) { f.setSelection(f.lines().getLine(4).Offset() + 4, 70); });
        take("editor-light-word", [](ZideruVodeVidaz& f) {
            double x = 0, y = 0;
            f.XYAtCharPos(f.lines().getLine(9).Offset() + 22, 9, x, y);
            QTest::mouseDClick(&f, Qt::LeftButton, {}, QPoint(int(x), int(y - f.TextHeight() / 2)));
        });
        take("editor-light-invisibles", [](ZideruVodeVidaz& f) { f.setDisplayInvisibleCharacters(true); });
        take("editor-light-folded", [](ZideruVodeVidaz& f) {
            f.setEnableLineFoldings(true);
            f.ToggleLineFold(4);
            f.AddBookmark(2);
        });
        // Host ranges (one rounded over two lines) and a host mark drawn above line 7's text.
        const auto ranges = [](ZideruVodeVidaz& f) {
            f.HighlightCharacterRange(f.lines().getLine(5).Offset() + 6, 28, 0xFFE08A, false);
            f.HighlightCharacterRange(f.lines().getLine(6).Offset() + 26, 40, 0xC8E6C9, true);
            QObject::connect(&f, &ZideruVodeVidaz::PaintAboveLine, [](qint64 line, QPainter* g, qint64 x, qint64 y, qint64, qint64 h) {
                if (line == 7)
                    g->fillRect(QRect(int(x) + 30, int(y + h) - 3, 120, 2), QColor(0xD0, 0x30, 0x30));
            });
            f.Redraw(false);
        };
        const QImage marked = take("editor-light-ranges", ranges);
        int yellow = 0, mark = 0;
        for (int y = 0; y < marked.height(); ++y) {
            for (int x = 0; x < marked.width(); ++x) {
                const QRgb c = marked.pixel(x, y) & 0xFFFFFF;
                yellow += c == 0xFFE08A;
                mark += c == 0xD03030;
            }
        }
        EXPECT_GT(yellow, 200);
        EXPECT_EQ(mark, 240);   // 120 x 2, over the text
        take("editor-light-scrolled", [](ZideruVodeVidaz& f) {
            QScrollBar* h = new QScrollBar(Qt::Horizontal, &f);
            f.SetScrollbars(h, nullptr);
            f.setScrollPositionX(300);
            f.setDisplayRightMarginMarker(true);
        });
    }
    DarkAppearance dark;
    const QImage night = take("editor-dark", caretAt(3, 10));
    const QColor back = night.pixelColor(400, 250);
    EXPECT_LT(back.lightness(), 80);
    take("editor-dark-ranges", [](ZideruVodeVidaz& f) {
        f.HighlightCharacterRange(f.lines().getLine(5).Offset() + 6, 28, 0xFFE08A, false);
        f.HighlightCharacterRange(f.lines().getLine(6).Offset() + 26, 40, 0xC8E6C9, true);
        f.Redraw(false);
    });
    take("editor-dark-folded", [](ZideruVodeVidaz& f) {
        f.setEnableLineFoldings(true);
        f.ToggleLineFold(4);
        f.setDisplayInvisibleCharacters(true);
    });
}

namespace {

void press(QWidget& w, Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(EditorView, VerticalMovesKeepTheColumnThroughShorterLines)
{
    FixedWidthField f;
    f.resize(400, 300);
    f.setText(QStringLiteral("abcdefghij\nab\n\nabcdefghij\nxyz"));
    auto lineStart = [&](qint64 n) { return f.lines().getLine(n).Offset(); };
    f.setCaretPos(lineStart(0) + 7);
    press(f, Qt::Key_Right);   // a horizontal move sets the column: 8 characters, 64 px
    EXPECT_EQ(f.caretDesiredColumn(), 64);
    struct Step {
        Qt::Key key;
        qint64 line, column;
    } steps[] = {
        {Qt::Key_Down, 1, 2},    // behind the short line's text
        {Qt::Key_Down, 2, 0},    // an empty line
        {Qt::Key_Down, 3, 8},    // back at the column
        {Qt::Key_Down, 4, 3},    // the last line, shorter
        {Qt::Key_Down, 4, 3},    // past the last line: the end of the text
        {Qt::Key_Up, 3, 8},      // the column again
        {Qt::Key_Up, 2, 0}, {Qt::Key_Up, 1, 2}, {Qt::Key_Up, 0, 8},
        {Qt::Key_Up, 0, 0},      // past the first line: the start of the text
        {Qt::Key_Down, 1, 2},    // and still the column after that
        {Qt::Key_Down, 2, 0}, {Qt::Key_Down, 3, 8},
    };
    for (const Step& s : steps) {
        press(f, s.key);
        EXPECT_EQ(f.CaretPos(), lineStart(s.line) + s.column) << "to line " << s.line;
    }
    EXPECT_EQ(f.caretDesiredColumn(), 64);   // vertical moves never changed it

    // Gutter, margin and horizontal scroll do not move the column.
    f.setLeftMarginOffset(4);
    f.updateDesiredColumn(lineStart(3) + 5);
    EXPECT_EQ(f.caretDesiredColumn(), 40);
    f.setDisplayLineNumbers(true);   // takes the caret's offset as the column
    EXPECT_EQ(f.desiredColumnPosition(), f.CaretPos());
    EXPECT_EQ(f.caretDesiredColumn(), 64);
    f.setScrollPositionX(20);
    EXPECT_EQ(f.caretDesiredColumn(), 64);

    // Typing takes the new caret place as the column; so does a caret placed by the host.
    f.setCaretPos(lineStart(3) + 2);
    f.setReadOnly(false);
    press(f, Qt::Key_X, {}, QStringLiteral("x"));
    press(f, Qt::Key_Up);
    EXPECT_EQ(f.CaretPos(), lineStart(2));
    press(f, Qt::Key_Up);
    EXPECT_EQ(f.CaretPos(), lineStart(1) + 2);
    f.setCaretPos(lineStart(0) + 1);
    press(f, Qt::Key_Down);
    EXPECT_EQ(f.CaretPos(), lineStart(1) + 1);

    // No line table yet: nothing is recorded.
    ZideruVodeVidaz fresh;
    fresh.updateDesiredColumn(5);
    EXPECT_EQ(fresh.desiredColumnPosition(), 0);
}

TEST(EditorView, HostRangesAreCutToTheTextMergedAndClearedByEdits)
{
    FixedWidthField f;
    f.resize(300, 200);
    f.setText(QStringLiteral("abcd\nefgh\nijk"));   // 13 characters, lines at 0, 5, 10
    f.setReadOnly(false);
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(paintsOf(f, [&] { f.HighlightCharacterRange(7, 20, 0xFF0000, false); }), 0);   // no repaint asked
    ASSERT_EQ(f.HighlightedRanges().SelectionCount(), 1);
    const auto& first = *f.HighlightedRanges().Selections()[0];
    EXPECT_EQ(first.Offset(), 7);
    EXPECT_EQ(first.Length(), 6);   // to the end of the text
    EXPECT_EQ(first.StartLine, 1);
    EXPECT_EQ(first.EndLine, 2);
    EXPECT_FALSE(first.LosesFocus);
    for (auto [offset, length] : {std::pair{13, 2}, {3, 0}, {-1, 2}, {2, -2}})
        f.HighlightCharacterRange(offset, length, 0x00FF00, false);
    EXPECT_EQ(f.HighlightedRanges().SelectionCount(), 1);   // none of those stored
    // Same colour, overlapping: one range over both.
    f.HighlightCharacterRange(2, 6, 0xFF0000, true);
    ASSERT_EQ(f.HighlightedRanges().SelectionCount(), 1);
    EXPECT_EQ(f.HighlightedRanges().Selections()[0]->Offset(), 2);
    EXPECT_EQ(f.HighlightedRanges().Selections()[0]->StartLine, 0);
    EXPECT_EQ(f.HighlightedRanges().SelectionsForLine(0).size(), 1u);

    // Kept over an edit when asked to, at their offsets; else every edit drops them.
    f.ClearHighlightedRangesOnTextChange = false;
    f.Insert(0, QStringLiteral("zz"));
    EXPECT_EQ(f.HighlightedRanges().SelectionCount(), 1);
    EXPECT_EQ(f.HighlightedRanges().Selections()[0]->Offset(), 2);
    f.ClearHighlightedRangesOnTextChange = true;
    EXPECT_EQ(paintsOf(f, [&] { f.Insert(0, QStringLiteral("y")); }), 1);
    EXPECT_EQ(f.HighlightedRanges().SelectionCount(), 0);
    EXPECT_EQ(paintsOf(f, [&] { f.ClearHighlightedCharacterRanges(); }), 0);   // nothing to clear
    f.HighlightCharacterRange(0, 2, 0xFF0000, false);
    EXPECT_EQ(paintsOf(f, [&] { f.ClearHighlightedCharacterRanges(); }), 1);

    // A host may hand over its own manager.
    auto own = std::make_shared<CharSelectionManager>();
    f.setHighlightedRanges(own);
    EXPECT_EQ(&f.HighlightedRanges(), own.get());
    f.setHighlightedRanges(nullptr);
    EXPECT_EQ(f.HighlightedRanges().SelectionCount(), 0);   // a new, empty one
}

TEST(EditorView, RangesPaintUnderTheTextAndTheHostPaintsAroundEachLine)
{
    LightAppearance light;
    FixedWidthField f;
    f.resize(300, 120);
    f.setBackColor(0xFFFFFF);
    f.setTextColor(0x000000);
    f.setTextSelectionColor(0x3060C0);
    f.setText(QStringLiteral("aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc\ndddddddddd"));
    f.setIgnoreRepaint(false);
    f.show();
    QApplication::processEvents();
    f.setTextHeight(19);   // rows 20 px apart
    f.clearFocus();
    f.HighlightCharacterRange(2, 3, 0x00C000, false);         // line 0, x 16..40, keeps its colour
    f.HighlightCharacterRange(12, 3, 0xC00000, false);        // line 1, x 8..32, under the selection
    f.changeSelection(13, 3, false);                           // line 1, x 16..40
    std::vector<std::array<qint64, 6>> below;
    QStringList order;
    QObject::connect(&f, &ZideruVodeVidaz::PaintBelowLine, [&](qint64 line, QPainter* g, qint64 x, qint64 y, qint64 w, qint64 h) {
        below.push_back({line, x, y, w, h, 0});
        order << QStringLiteral("below %1").arg(line);
        g->setPen(Qt::red);   // a host's painter state does not leak into the text
    });
    QObject::connect(&f, &ZideruVodeVidaz::PaintAboveLine, [&](qint64 line, QPainter* g, qint64 x, qint64 y, qint64, qint64 h) {
        order << QStringLiteral("above %1").arg(line);
        if (line == 3)
            g->fillRect(QRect(int(x) + 200, int(y), 10, int(h)), QColor(0x10, 0x20, 0x30));
    });
    const QImage img = f.grab().toImage();
    auto at = [&](int x, int y) { return img.pixelColor(x, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(at(20, 1), 0x00C000u);
    EXPECT_EQ(at(45, 1), 0xFFFFFFu);
    EXPECT_EQ(at(10, 21), 0xC00000u);                        // the host range left of the selection
    // Without the focus the selection is neutral: the background 30 darker.
    EXPECT_EQ(at(30, 21), G::DarkerColor(0xFFFFFF, 30, true));
    EXPECT_EQ(at(205, 61), 0x102030u);                       // drawn above line 3
    ASSERT_EQ(below.size(), 4u);
    for (qint64 i = 0; i < 4; ++i)
        EXPECT_EQ(below[std::size_t(i)], (std::array<qint64, 6>{i, 0, i * 20, 300 - 0 - 1, 20, 0})) << i;
    EXPECT_EQ(order.mid(0, 4), (QStringList{"below 0", "above 0", "below 1", "above 1"}));
    // With the focus the selection has its own colour.
    QApplication::setActiveWindow(&f);
    f.setFocus();
    QApplication::processEvents();
    if (f.QWidget::hasFocus()) {
        EXPECT_EQ(f.grab().toImage().pixelColor(30, 21).rgb() & 0xFFFFFF, 0x3060C0u);
    }
}

TEST(EditorView, AnAppearanceChangeRecoloursEveryLiveField)
{
    std::optional<LightAppearance> light(std::in_place);
    // One field a window of its own, one inside a window.
    QWidget window;
    FixedWidthField a, b;
    b.setParent(&window);
    window.resize(220, 100);
    for (FixedWidthField* f : {&a, &b}) {
        f->resize(200, 80);
        f->setText(QStringLiteral("text"));
        f->setTextColor(0x000000);
        f->setGutterBackgroundColor(0xEEEEEE);
        f->setIgnoreRepaint(false);
        f->show();
    }
    window.show();
    QApplication::processEvents();
    light.reset();
    DarkAppearance dark;
    EXPECT_EQ(a.TextColor(), 0xE0E0E0u);   // derived from the desktop's text colour
    a.setBackColor(0xFFFFFF);              // set while dark: fixed
    EXPECT_EQ(b.TextColor(), 0xE0E0E0u);
    // Another dark palette: both fields derive again from its colours and repaint.
    QPalette other = QApplication::palette();
    other.setColor(QPalette::WindowText, QColor(0xC8, 0xC8, 0xC8));
    int paintsA = 0, paintsB = 0;
    paintsA = paintsOf(a, [&] { paintsB = paintsOf(b, [&] { QApplication::setPalette(other); }); });
    EXPECT_GE(paintsA, 1);
    EXPECT_GE(paintsB, 1);
    EXPECT_EQ(a.TextColor(), 0xC8C8C8u);
    EXPECT_EQ(b.TextColor(), 0xC8C8C8u);
    EXPECT_EQ(a.BackColor(), 0x171717u);
    EXPECT_EQ(a.GutterBackgroundColor(), G::InvertedModeColor(0xEEEEEE));
    const QImage img = a.grab().toImage();
    EXPECT_EQ(img.pixelColor(150, 70).rgb() & 0xFFFFFF, 0x171717u);
}

TEST(EditorView, EditStateAndGeometrySettersFollowTheirRules)
{
    FixedWidthField f;
    f.setText(QStringLiteral("0123456789abcdef"));
    for (auto [given, kept] : {std::pair{0, 1}, {-3, 1}, {8, 8}}) {
        f.setTabWidth(given);
        EXPECT_EQ(f.TabWidth(), kept);
        EXPECT_EQ(f.lines().TabWidth(), kept);
    }
    {
        // Set before the text: the line table made with the text takes it.
        FixedWidthField early;
        early.setTabWidth(8);
        early.setText(QStringLiteral("\tab"));
        EXPECT_EQ(early.lines().TabWidth(), 8);
    }
    f.changeSelection(4, 3, false);
    f.setCaretPos(f.CaretPos());   // the same offset keeps the selection
    EXPECT_EQ(f.SelLength(), 3);
    f.setCaretPos(9);
    EXPECT_EQ(f.SelStart(), 9);
    EXPECT_EQ(f.SelLength(), 0);
    f.changeSelection(2, 5, false);
    f.setSelStart(6);
    EXPECT_EQ(std::pair(f.SelStart(), f.SelLength()), std::pair(6ll, 0ll));
    f.setSelStart(10);
    f.setSelLength(-3);
    EXPECT_EQ(std::pair(f.SelStart(), f.SelLength()), std::pair(7ll, 3ll));
    f.setSelLength(100);
    EXPECT_EQ(f.SelStart() + f.SelLength(), 16);

    f.setDisplayLineNumbers(true);
    const qint64 gutter = f.LineNumOffset();
    f.setLineNumOffset(57);
    EXPECT_EQ(f.LineNumOffset(), gutter);   // measured again, not 57
    // The margin's default is the page's width; 0 brings it back.
    EXPECT_TRUE(f.RightMarginAtPixel() == 595 || f.RightMarginAtPixel() == 612) << f.RightMarginAtPixel();
    f.setRightMarginAtPixel(400);
    EXPECT_EQ(f.RightMarginAtPixel(), 400);
    f.setRightMarginAtPixel(0);
    EXPECT_GT(f.RightMarginAtPixel(), 500);
    const QImage marker = ZideruVodeVidaz::RightMarginLineImage();
    EXPECT_EQ(marker.size(), QSize(1, 1));
    EXPECT_EQ(marker.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);

    f.UndoMgr();
    f.Insert(0, QStringLiteral("x"));
    EXPECT_TRUE(f.CanUndo());
    f.setUndoMgr(nullptr);
    EXPECT_FALSE(f.CanUndo());   // a new, empty history

    // Unchanged font settings do nothing; others repaint.
    f.resize(200, 80);
    f.setIgnoreRepaint(false);
    f.setFontSize(12);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(paintsOf(f, [&] {
                  f.setFontSize(12);
                  f.setTextFont(f.TextFont());
              }),
              0);
    EXPECT_EQ(paintsOf(f, [&] { f.setLeftMarginOffset(f.LeftMarginOffset()); }), 1);
}

TEST(EditorView, TheFieldsScreenPlaceAddsItsHolders)
{
    QWidget window;
    QWidget container(&window);
    ZideruVodeVidaz f(&container);
    window.resize(400, 300);
    container.setGeometry(100, 50, 250, 200);
    f.setGeometry(20, 30, 100, 80);
    window.move(400, 200);
    window.show();
    QApplication::processEvents();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    double x = 0, y = 0;
    f.getFieldXY(x, y);
    EXPECT_EQ(x, origin.x() + 120);
    EXPECT_EQ(y, origin.y() + 80);
}

TEST(EditorView, LoadingALargeTextAfterAFoldLeavesEveryLineShown)
{
    ZideruVodeVidaz f;
    f.setEnableLineFoldings(true);
    f.setSyntaxDefinition(lightDefinition());
    f.setText(QStringLiteral("<a>\n<b>\n</b>\n</a>\n"));
    waitForColouring(f);
    f.ToggleLineFold(0);
    ASSERT_FALSE(f.lines().getLine(1).visible());
    f.setText(QString(QStringLiteral("x\n")).repeated(15001));
    EXPECT_FALSE(f.EnableLineFoldings());
    qint64 hidden = 0;
    for (qint64 i = 0; i < f.lines().Count(); ++i)
        hidden += !f.lines().getLine(i).visible();
    EXPECT_EQ(hidden, 0);
    f.setText(QStringLiteral("a\nb\n"));
    EXPECT_TRUE(f.EnableLineFoldings());
    EXPECT_TRUE(f.lines().getLine(1).visible());
}

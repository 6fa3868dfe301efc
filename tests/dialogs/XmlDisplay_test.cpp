// The XML display window: placement, resizing, saving, closing, the view's definitions,
// colours and Edit-menu routes.
#include "XmlViewerSupport.h"

#include "app/MenuBar_Racesheet.h"
#include "dialogs/win_XML_display.h"
#include "dialogs/XmlView.h"
#include "editor/HighlightDefinition.h"
#include "editor/PrintGraphics.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"
#include "services/Paths.h"
#include "widgets/Controls.h"
#include "xml/XMLOperation.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

// The viewers are built over the main window they serve, never over an installed one.
static_assert(!std::is_default_constructible_v<win_XML_display>);
static_assert(!std::is_default_constructible_v<win_attachement_review>);
static_assert(!std::is_default_constructible_v<XmlDisplayPreview>);

// The light definition as its document reads, written out by hand.
const char kLight[] = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
<name>XML-XHTML</name>
<blockStartMarker indent="1">^\s*(&lt;[^!?%/](?!.+?(/&gt;|&lt;/.+?&gt;))|&lt;[!%]--(?!.+?--%?&gt;)|&lt;%[!]?(?!.+?%&gt;))</blockStartMarker>
<blockEndMarker>^\s*(&lt;/[^&gt;]+&gt;|[/%]&gt;|--&gt;)\s*$</blockEndMarker>
<symbols>
		<symbol type="Tags">
			<entryRegEx>&lt;\w+\s+[^&gt;]*id *= *"([^"]*)"[^&gt;]*&gt;</entryRegEx>
		</symbol>
</symbols>
<placeholders highlightColor="#3399FF" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
<contexts defaultColor="#000000" caseSensitive="no">
		<highlightContext name="Comment" highlightColor="#236E25">
			<startRegEx>&lt;!--</startRegEx>
			<endRegEx>--&gt;</endRegEx>
			<highlightContext name="todos" highlightColor="#FF0000" backgroundColor="#FFFF00">
				<keywords>
					<string>TODO</string>
					<string>HACK</string>
				</keywords>
			</highlightContext>
		</highlightContext>
		<highlightContext name="CDATA" highlightColor="#FF0000">
			<startRegEx>&lt;!\s*\[CDATA\s*\[</startRegEx>
			<endRegEx>\]\s*\]\s*&gt;</endRegEx>
		</highlightContext>
		<highlightContext name="Doctype" highlightColor="#236E25">
			<startRegEx>&lt;!</startRegEx>
			<endRegEx>&gt;</endRegEx>
		</highlightContext>
		<highlightContext name="Escape" highlightColor="#236E25">
			<startRegEx>&lt;\?</startRegEx>
			<endRegEx>\?&gt;</endRegEx>
		</highlightContext>
		<highlightContext name="Tags" highlightColor="#0000FF">
			<entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx>
			<highlightContext name="Strings in Tags" highlightColor="#000000">
				<entryRegEx>("[^"&gt;&lt;]*")</entryRegEx>
			</highlightContext>
			<highlightContext name="Single Strings in Tags" highlightColor="#000000">
				<entryRegEx>('[^'&gt;&lt;]*')</entryRegEx>
			</highlightContext>
			<highlightContext name="Attributes in Tags" highlightColor="#FF0000">
				<entryRegEx>([\w-]*)[ \t]*=(?=[ \t]*"[^"&gt;&lt;]*")</entryRegEx>
			</highlightContext>
		</highlightContext>
		<highlightContext name="Entities" highlightColor="#881280" backgroundColor="#FFFF00">
			<entryRegEx>(&amp;\w{1,8};)</entryRegEx>
		</highlightContext>
</contexts>
</highlightDefinition>)def";

// The dark one differs in six values and indents the root's children by one tab.
QByteArray darkFromLight()
{
    // Five replacements make the six differences: the pattern for "Strings in Tags" has no opening
    // quote, so it also matches "Single Strings in Tags". The pattern for "Tags" does include the
    // quote, which keeps it to the outer context.
    QString t = QString::fromUtf8(kLight);
    t.replace(QStringLiteral("<name>XML-XHTML</name>"), QStringLiteral("<name>XML/XHTML</name>"));
    t.replace(QStringLiteral("placeholders highlightColor=\"#3399FF\""), QStringLiteral("placeholders highlightColor=\"#304F78\""));
    t.replace(QStringLiteral("\"Tags\" highlightColor=\"#0000FF\""), QStringLiteral("\"Tags\" highlightColor=\"#881280\""));
    t.replace(QStringLiteral("Strings in Tags\" highlightColor=\"#000000\""), QStringLiteral("Strings in Tags\" highlightColor=\"#1A1AA6\""));
    t.replace(QStringLiteral("Attributes in Tags\" highlightColor=\"#FF0000\""), QStringLiteral("Attributes in Tags\" highlightColor=\"#994500\""));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Starts at 2 and stops before the last line, so the XML declaration, the root's opening tag
    // and its closing tag stay at the margin. Lines that already begin with a tab are left alone;
    // a line such as <symbols> gets one.
    for (int i = 2; i < lines.size() - 1; ++i)
        if (!lines[i].startsWith(QLatin1Char('\t')))
            lines[i].prepend(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// Reads a resource without text translation, so a changed line ending shows up in the comparison.
// A file that cannot be opened gives an empty array, which differs from both expected definitions
// and fails the test instead of stopping it.
QByteArray resourceBytes(const char* name)
{
    QFile f(Paths::resource(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A report with a comment, nested elements and attributes.
const char kReport[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Zevresults>\n"
                       "  <!-- TODO check the start clock -->\n"
                       "  <Raceheader Sector=\"AL\" Gender=\"M\">\n"
                       "    <Season>2026</Season>\n"
                       "    <Codex>1234</Codex>\n"
                       "  </Raceheader>\n"
                       "</Zevresults>\n";

// Each test gets its own log, host, preview and XML module. The member order matters: run puts its
// log into appState().Log, which the initializer of preview reads, and xml is built over preview.
// Destruction goes the other way, so the log is still there while the preview and the module go
// away.
class XmlDisplay : public ::testing::Test {
protected:
    // ViewerXml leaves its sources empty, so the log and the scripted dialogs are filled in here;
    // saving then asks dialogs.answer instead of opening a real file dialog. The view flag belongs
    // to a module over the shared session and is put into a known state first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        xml.sources.log = run.log.get();
        xml.sources.dialogs = &dialogs;
        xml.module.setView(false);
    }
    void TearDown() override
    {
        // The window goes first, and settle() runs its deferred deletion while host, dialogs and
        // xml still exist. Without that, a deletion left pending would run after the members it
        // may use are gone.
        preview.close();
        settle();
        xml.module.setView(false);
    }
    // The window as the preview opens it, shown without waiting.
    win_XML_display* open(const QString& text)
    {
        // The flag is raised by hand because the test bypasses the normal preview call. The saving
        // and closing tests later check that ending the preview lowers it again.
        xml.module.setView(true);
        win_XML_display* w = preview.window(xml.module);
        w->show();
        w->can_xml()->setText(text);
        waitForColouring(*w->can_xml());
        // Laid out again after colouring, when the scroll bars have the ranges of the new text;
        // the size checks of the callers count on that state.
        w->Event_Resized();
        return w;
    }

    QTemporaryDir dir;
    ViewerRun run;
    FakeXmlViewerHost host;
    // Takes the value of appState().Log at construction, so run has to be declared above it.
    XmlDisplayPreview preview{host, appState().Log};
    ScriptedUserDialogs dialogs;
    ViewerXml xml{preview};
};

TEST_F(XmlDisplay, LaidOutWithItsFiveControlsAndOneInstance)
{
    win_XML_display* w = preview.window(xml.module);
    // A second request while the window exists must return the same object, not a second window.
    EXPECT_EQ(preview.window(xml.module), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("XML view[*]"));
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(w->minimumSize(), QSize(640, 480));
    EXPECT_EQ(w->maximumSize(), QSize(1900, 1200));
    // The right edge is 686 + 100 - 1 = 785 and the bottom edge 567 + 20 - 1 = 586, which is 15
    // and 14 less than the window's 800 by 600. The resizing test uses the same two distances.
    EXPECT_EQ(w->btn_XML_save()->geometry(), QRect(686, 567, 100, 20));
    EXPECT_EQ(w->btn_XML_cancel()->geometry(), QRect(570, 567, 100, 20));
    EXPECT_EQ(w->verticalSB()->geometry(), QRect(784, 0, 16, 545));
    // 780 is the width before the first layout. After Event_Resized() the bar is as wide as the
    // view, 784 at this window size.
    EXPECT_EQ(w->horizontalSB()->geometry(), QRect(0, 545, 780, 16));
    EXPECT_EQ(w->can_xml()->geometry(), QRect(0, 0, 784, 545));
    EXPECT_TRUE(w->btn_XML_save()->isDefault());
    EXPECT_FALSE(w->btn_XML_cancel()->isDefault());
    EXPECT_TRUE(w->can_xml()->ReadOnly());
    EXPECT_TRUE(w->can_xml()->Text().isEmpty());
    EXPECT_EQ(w->btn_XML_save()->nextInFocusChain(), w->btn_XML_cancel());
    EXPECT_EQ(w->btn_XML_cancel()->nextInFocusChain(), w->can_xml());
    // Tab goes from Save to Close to the text and must not stop at the scroll bar.
    EXPECT_FALSE(w->verticalSB()->focusPolicy() & Qt::TabFocus);
}

TEST_F(XmlDisplay, CentresItselfOverTheMainWindowTruncatingTowardZero)
{
    // With a window of 800 by 600 the first case gives 100 + (1201 - 800) / 2 = 300.5, so 300, and
    // 80 + (900 - 600) / 2 = 230. The second is narrower than the window: (641 - 800) / 2 = -79.5
    // must become -79, where rounding down would give -80.
    struct Case {
        QRect main;
        QPoint corner;
    } cases[] = {{{100, 80, 1201, 900}, {300, 230}}, {{0, 80, 641, 900}, {-79, 230}}};
    for (const Case& c : cases) {
        host.frame = c.main;
        win_XML_display* w = preview.window(xml.module);
        w->show();
        EXPECT_EQ(w->geometry().topLeft(), c.corner) << c.main.width();
        // Closed and deleted before the next case, since window() would otherwise hand back the
        // same window, placed over the previous frame.
        w->close();
        settle();
    }
}

TEST_F(XmlDisplay, ResizingShowsTheBarsThatHaveARangeAndSizesTheViewAfterThem)
{
    // Expected view sizes: the full width less 16 for a vertical bar, and the height less 39 for
    // the button row, less 16 more for a horizontal bar. At 800 by 600 that is 784 by 545 with
    // both bars and 800 by 561 with none; at 640 by 480 with both it is 624 by 425.
    struct Case {
        const char* what;
        QString text;
        QSize window;
        bool vertical, horizontal;
        QSize view;
    } cases[] = {
        {"both", bigText(200, 400), {800, 600}, true, true, {784, 545}},
        {"only horizontal", bigText(3, 400), {800, 600}, false, true, {800, 545}},
        {"only vertical", bigText(200, 0), {800, 600}, true, false, {784, 561}},
        {"smallest", bigText(200, 400), {640, 480}, true, true, {624, 425}},
    };
    for (const Case& c : cases) {
        win_XML_display* w = open(c.text);
        w->resize(c.window);
        w->Event_Resized(); // once more, with the ranges of the new size
        // isHidden() reads the bar's own state, so the result does not depend on whether its
        // parent is on screen.
        EXPECT_EQ(!w->verticalSB()->isHidden(), c.vertical) << c.what;
        EXPECT_EQ(w->verticalSB()->isEnabled(), c.vertical) << c.what;
        EXPECT_EQ(!w->horizontalSB()->isHidden(), c.horizontal) << c.what;
        EXPECT_EQ(w->can_xml()->size(), c.view) << c.what;
        EXPECT_EQ(w->horizontalSB()->width(), c.view.width()) << c.what;
        EXPECT_EQ(w->verticalSB()->height(), c.view.height()) << c.what;
        // QRect::bottomRight() is left + width - 1 and top + height - 1, hence 785 and 586 for a
        // window of 800 by 600.
        EXPECT_EQ(w->btn_XML_save()->geometry().bottomRight(), QPoint(c.window.width() - 15, c.window.height() - 14)) << c.what;
        w->close();
        settle();
    }
}

// As the writer's preview opens the window: text, layout, then the showing, which hands the bars
// their ranges only after that layout. The bars follow their ranges without a further resize.
// With RACESHEET_SHOTS set the window with both bars is saved there, light and dark.
TEST_F(XmlDisplay, BarsFollowTheirRangesAfterTheWindowIsShown)
{
    const QString shots = qEnvironmentVariable("RACESHEET_SHOTS");
    // Differs from open() in its order: text and layout come before show(), and no Event_Resized()
    // follows. The bars therefore have to react to their ranges by themselves, which is what this
    // test checks.
    auto openLikeThePreview = [this] {
        xml.module.setView(true);
        win_XML_display* w = preview.window(xml.module);
        w->can_xml()->setText(bigText(200, 400));
        w->Event_Resized();
        w->show();
        waitForColouring(*w->can_xml());
        settle();
        return w;
    };
    if (!shots.isEmpty()) {
        for (const bool dark : {false, true}) {
            ViewerAppearance appearance(dark);
            win_XML_display* w = openLikeThePreview();
            w->grab().save(QDir(shots).filePath(QStringLiteral("dlg-xml-display-long-%1.png").arg(dark ? "dark" : "light")));
            w->close();
            settle();
        }
    }
    win_XML_display* w = openLikeThePreview();
    EXPECT_GT(w->verticalSB()->maximum(), 0);
    EXPECT_GT(w->horizontalSB()->maximum(), 0);
    EXPECT_FALSE(w->verticalSB()->isHidden());
    EXPECT_FALSE(w->horizontalSB()->isHidden());
    EXPECT_TRUE(w->verticalSB()->isEnabled() && w->horizontalSB()->isEnabled());
    EXPECT_EQ(w->can_xml()->size(), QSize(784, 545));
    EXPECT_EQ(w->horizontalSB()->width(), 784);
    EXPECT_EQ(w->verticalSB()->height(), 545);
    // The last lines and the end of the long line can be reached.
    w->verticalSB()->setValue(w->verticalSB()->maximum());
    EXPECT_EQ(w->can_xml()->ScrollPosition(), w->verticalSB()->maximum());

    // A short text gives the room back.
    w->can_xml()->setText(QStringLiteral("<a/>"));
    // Only the text has changed and nobody calls Event_Resized(). Both bars must still vanish and
    // the view grow by 16 each way, from 784 by 545 to 800 by 561.
    waitForColouring(*w->can_xml());
    settle();
    EXPECT_TRUE(w->verticalSB()->isHidden());
    EXPECT_TRUE(w->horizontalSB()->isHidden());
    EXPECT_EQ(w->can_xml()->size(), QSize(800, 561));
}

TEST_F(XmlDisplay, SavingFollowsTheOpenIssuesAndTheUsersAnswers)
{
    // The window stays open in one case: no issues and a cancelled file dialog. Once the user has
    // answered the question about open issues, the preview ends whatever follows, even when
    // Continue leads to a cancelled file dialog. Cancel and Check data also brings up the event
    // data page.
    struct Case {
        const char* what;
        qint64 issues;
        QList<bool> answers;
        bool chooseFile;
        bool written, stillOpen, asked, eventDataPage;
    } cases[] = {
        {"no issues, file chosen", 0, {}, true, true, false, false, false},
        {"no issues, dialog cancelled", 0, {}, false, false, true, false, false},
        {"issues, Continue, file chosen", 2, {true}, true, true, false, true, false},
        {"issues, Continue, dialog cancelled", 2, {true}, false, false, false, true, false},
        {"issues, Cancel and Check data", 1, {false}, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("report.xml"));
        // Removes the file of the previous case, so that its existence below is the result of this
        // click.
        QFile::remove(file);
        host.issues = c.issues;
        // The host hands out these answers one at a time and returns false, the cancel button,
        // when none is left. The cases without issues need none because no question may be asked.
        host.answers = c.answers;
        host.asked.clear();
        host.calls.clear();
        // An empty name is how the scripted dialog reports that the user cancelled.
        dialogs.answer = c.chooseFile ? file : QString();
        win_XML_display* w = open(QString::fromUtf8(kReport));
        w->btn_XML_save()->click();
        settle();
        EXPECT_EQ(QFile::exists(file), c.written) << c.what;
        if (c.written) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file must hold the displayed text unchanged, including its indentation and final
            // line break.
            EXPECT_EQ(QString::fromUtf8(f.readAll()), QString::fromUtf8(kReport)) << c.what;
        }
        EXPECT_EQ(preview.find() != nullptr, c.stillOpen) << c.what;
        EXPECT_EQ(xml.module.view(), c.stillOpen) << c.what;
        EXPECT_EQ(host.asked.size(), c.asked ? 1 : 0) << c.what;
        if (c.asked) {
            // The fake host records message, action button and cancel button joined by "|", so one
            // comparison covers the wording and both captions.
            EXPECT_EQ(host.asked[0], QStringLiteral("There are still open data issues in the Racesheet which does not "
                                                    "allow to generate a valid RS report XML. Please review and check "
                                                    "the data in the racesheet first.|Continue|Cancel and Check data"));
        }
        EXPECT_EQ(host.calls.contains(QStringLiteral("page 0")), c.eventDataPage) << c.what;
        EXPECT_EQ(host.calls.contains(QStringLiteral("show main")), !c.stillOpen) << c.what;
        // Ends the window that the cancelled dialog left open, so the next case starts with a new
        // one.
        preview.close();
        settle();
    }
}

TEST_F(XmlDisplay, CloseButtonCloseBoxAndEscapeEndThePreviewAlike)
{
    const std::function<void(win_XML_display*)> ways[] = {
        [](win_XML_display* w) { w->btn_XML_cancel()->click(); },
        [](win_XML_display* w) { w->close(); },
        [](win_XML_display* w) {
            // Sent straight to the window, so the key does not depend on which widget has the
            // focus or on whether the window is active.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
        },
    };
    int n = 0;
    for (const auto& way : ways) {
        host.calls.clear();
        way(open(QString::fromUtf8(kReport)));
        settle();
        EXPECT_EQ(preview.find(), nullptr) << n;
        EXPECT_FALSE(xml.module.view()) << n;
        EXPECT_TRUE(host.calls.contains(QStringLiteral("show main"))) << n;
        // The counter is not reset between the ways, so zero here means none of the closings so
        // far has asked for a file name.
        EXPECT_EQ(dialogs.saveAsked, 0) << n;
        ++n;
    }
    // A new request builds a new, empty window.
    win_XML_display* again = preview.window(xml.module);
    EXPECT_TRUE(again->can_xml()->Text().isEmpty());
    // Requesting the window does not load the definition yet; after open(), which also shows the
    // window, it is set.
    EXPECT_FALSE(again->SyntaxDefinition);
}

TEST_F(XmlDisplay, DefinitionsAreTheResourceFilesByteForByte)
{
    // The array is built up to the terminating null of the literal, so a missing or additional
    // line break at the end of the resource also fails.
    EXPECT_EQ(resourceBytes("XML_Highlight_Light.xml"), QByteArray(kLight));
    EXPECT_EQ(resourceBytes("XML_Highlight_Dark.xml"), darkFromLight());
}

TEST_F(XmlDisplay, TheViewGetsTheDefinitionOfTheAppearanceWithFolding)
{
    struct Case {
        bool dark;
        const char* name;
        QRgb tag;
    } cases[] = {{false, "XML-XHTML", 0x0000FF}, {true, "XML/XHTML", 0x881280}};
    for (const Case& c : cases) {
        // Set before the window is opened, because the definition is chosen from the palette in
        // force then. The destructor restores the old palette at the end of each round.
        ViewerAppearance appearance(c.dark);
        win_XML_display* w = open(QString::fromUtf8(kReport));
        XmlView* view = w->can_xml();
        ASSERT_TRUE(w->SyntaxDefinition) << c.name;
        EXPECT_EQ(w->SyntaxDefinition->Name(), QLatin1String(c.name));
        EXPECT_EQ(view->SyntaxDefinition(), w->SyntaxDefinition);
        EXPECT_TRUE(view->EnableLineFoldings()) << c.name;
        EXPECT_FALSE(w->isWindowModified()) << c.name;
        // Block starts and ends of the report, found by the definition while colouring.
        EXPECT_FALSE(view->lines().getLine(0).isBlockStart()) << c.name; // the declaration
        // Line indexes start at 0: 1 is <Zevresults> and 3 is <Raceheader ...>. Neither has a
        // closing tag on its own line, which is what the start marker's lookahead asks for.
        EXPECT_TRUE(view->lines().getLine(1).isBlockStart()) << c.name;
        EXPECT_TRUE(view->lines().getLine(3).isBlockStart()) << c.name;
        // <Season>2026</Season> closes on the same line, so the lookahead rejects it and there is
        // nothing to fold.
        EXPECT_FALSE(view->lines().getLine(4).isBlockStart()) << c.name;
        EXPECT_TRUE(view->lines().getLine(6).isBlockEnd()) << c.name;

        // A tag's colour and the TODO band of the comment on screen.
        const QImage img = view->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("RACESHEET_XMLVIEW_SHOTS"))
            img.save(QDir(qEnvironmentVariable("RACESHEET_XMLVIEW_SHOTS")).filePath(QStringLiteral("view-%1.png").arg(c.dark ? "dark" : "light")));
        const double h = view->TextHeight();
        auto rowHas = [&](int line, QRgb colour) {
            for (int y = int(line * h); y < int((line + 1) * h); ++y)
                for (int x = int(view->GutterWidth()); x < img.width(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) == colour)
                        return true;
            return false;
        };
        // The definition keeps the colour of its file in both appearances; the lightening in the
        // dark one happens only in drawing, so it is checked on the pixels below.
        for (const auto& context : w->SyntaxDefinition->Contexts()) {
            if (context->Name == QLatin1String("Tags")) {
                EXPECT_EQ(context->HighlightColor, c.tag) << c.name;
            }
        }
        // Light: the colour as given; dark: the control's lighter variant of the same purple.
        if (c.dark) {
            bool purple = false;
            for (int y = int(h); y < int(2 * h); ++y)
                for (int x = int(view->GutterWidth()) + 4; x < 60; ++x) {
                    const QColor p = img.pixelColor(x, y);
                    // No exact value is expected, just a purple: red and blue must each exceed
                    // green by more than 40. The file's own 0x881280 would pass with 136 and 128
                    // against 18, while grey text has three nearly equal parts and fails.
                    purple = purple || (p.red() > p.green() + 40 && p.blue() > p.green() + 40);
                }
            EXPECT_TRUE(purple);
        } else {
            EXPECT_TRUE(rowHas(1, c.tag)) << c.name;
        }
        EXPECT_TRUE(rowHas(2, 0xFFFF00)) << c.name;
        // The caret line: its band right of the text, its top edge line.
        EXPECT_EQ(img.pixel(img.width() - 10, int(h / 2)) & 0xFFFFFF, XmlView::caretBandColour(c.dark)) << c.name;
        EXPECT_EQ(img.pixel(img.width() - 10, 0) & 0xFFFFFF, XmlView::caretEdgeColour(c.dark)) << c.name;
        EXPECT_NE(img.pixel(img.width() - 10, int(h * 2.5)) & 0xFFFFFF, XmlView::caretBandColour(c.dark)) << c.name;
        w->close();
        settle();
    }
}

TEST_F(XmlDisplay, ADefinitionThatDoesNotLoadLeavesThePlainViewAndOneErrorLine)
{
    QTemporaryDir empty;
    const QByteArray old = qgetenv("RACESHEET_RESOURCES");
    qputenv("RACESHEET_RESOURCES", empty.path().toUtf8());
    // Remembers the current end of the log file, so it must be created before open(); lines from
    // earlier tests are then not counted.
    LogReader logged;
    win_XML_display* w = open(QString::fromUtf8(kReport));
    // Can be put back at once because the attempt to load the definition took place within open().
    qputenv("RACESHEET_RESOURCES", old);
    // Comparing the whole list also proves that the failure is logged once and not again with each
    // layout or colouring.
    EXPECT_EQ(logged.lines(QStringLiteral("win_XML_display.can_xml.Opening")),
              QStringList{QStringLiteral("[ERROR] | win_XML_display.can_xml.Opening || Syntax highlight definition "
                                         "could not be loaded.")});
    EXPECT_FALSE(w->can_xml()->SyntaxDefinition());
    EXPECT_FALSE(w->can_xml()->EnableLineFoldings());
    EXPECT_EQ(w->can_xml()->Text(), QString::fromUtf8(kReport));
}

TEST_F(XmlDisplay, EditMenuReachesTheViewButChangesNothing)
{
    win_XML_display* w = open(QString::fromUtf8(kReport));
    XmlView* view = w->can_xml();
    // A marker text: if a copy without a selection cleared or replaced the clipboard, the check
    // after EditCopy would see it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(MenuBar_Racesheet::answersEditCommand(QStringLiteral("EditUndo"), view));
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditCopy"), view));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")); // nothing selected
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditSelectall"), view));
    EXPECT_EQ(view->SelLength(), view->TextLength());
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditCopy"), view));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(kReport));
    // Start 1, length 4: in "<?xml version..." this skips the "<" and selects "?xml".
    view->setSelection(1, 4);
    // Cut is accepted and fills the clipboard, but the text must stay. The comparison at the end
    // covers this cut and the paste and clear after it together.
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditCut"), view));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("?xml"));
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditPaste"), view));
    EXPECT_TRUE(MenuBar_Racesheet::runEditCommand(QStringLiteral("EditClear"), view));
    EXPECT_EQ(view->Text(), QString::fromUtf8(kReport));
}

} // namespace

namespace {

TEST_F(XmlDisplay, AWrittenReportShowsWholeInBothAppearancesAndAfterAResize)
{
    // With RACESHEET_XMLVIEW_SHOTS set the window's pictures are also saved there.
    const QString shots = qEnvironmentVariable("RACESHEET_XMLVIEW_SHOTS");
    QFile f(QStringLiteral(RACESHEET_TEST_FIXTURES "/xml/al_two_runs.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(f.readAll());
    for (const bool dark : {false, true}) {
        ViewerAppearance appearance(dark);
        win_XML_display* w = open(report);
        EXPECT_EQ(w->can_xml()->Text(), report);
        // A final line break opens one more, empty line, so the count is the number of breaks plus
        // one; kReport with its 8 breaks would have 9 lines.
        EXPECT_EQ(w->can_xml()->lines().Count(), report.count(QLatin1Char('\n')) + 1);
        EXPECT_TRUE(w->verticalSB()->isVisible()); // a report is longer than the window
        EXPECT_GT(w->verticalSB()->maximum(), 0);
        w->verticalSB()->setValue(10);
        EXPECT_EQ(w->can_xml()->ScrollPosition(), 10);
        const QString name = dark ? QStringLiteral("xml-display-dark") : QStringLiteral("xml-display-light");
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        w->resize(1000, 700);
        w->Event_Resized();
        // The button keeps its distance to the lower right corner: 200 wider and 100 higher moves
        // it from (686, 567) to (886, 667).
        EXPECT_EQ(w->btn_XML_save()->geometry().topLeft(), QPoint(886, 667));
        // 700 - 39 = 661, or 645 with a horizontal bar. Whether there is one depends on how wide
        // the report's lines are drawn, so both are accepted as long as bar and height agree.
        EXPECT_EQ(w->can_xml()->height(), w->horizontalSB()->isHidden() ? 661 : 645);
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + QStringLiteral("-resized.png")));
        w->close();
        settle();
    }
}

// Runs a poppler tool on a file and returns its output.
QString poppler(const QString& tool, const QStringList& args)
{
    // The tool must be found on the search path. If it does not start, the output is empty, so
    // pdfPages() returns -1 and a search for page text finds nothing; the test fails without a
    // crash.
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from the "Pages:" line of pdfinfo, or returns -1, which no expected page count
// equals.
int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(poppler(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageText(const QString& pdf, int page)
{
    // The same number as first and last page limits the output to that page; the final "-" sends
    // it to standard output, where poppler() reads it.
    const QString n = QString::number(page);
    // Ligatures ("ff" drawn as one glyph) read back as their letters.
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// The window's printout into an A4 PDF file, as after the print dialog.
QString printToPdf(win_XML_display* w, const QString& pdf)
{
    QPrinter printer;
    XmlView::preparePrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    w->can_xml()->printPages(printer);
    return pdf;
}

QString numberedLines(int count)
{
    // No break after the last line, so the text has exactly count lines; an extra empty one would
    // shift the page counts worked out from it.
    QString t;
    for (int i = 1; i <= count; ++i)
        t += QStringLiteral("<Line n=\"%1\"/>").arg(i) + (i < count ? QStringLiteral("\n") : QString());
    return t;
}

TEST_F(XmlDisplay, PrintingMakesTwoPassesOfBlocksWithTheHeadingBeforeTheSecond)
{
    win_XML_display* w = open(QStringLiteral("x"));
    // Lines in one 400 by 400 block, found from the view's printing font.
    QPrinter probe;
    // The probe gets the same preparation as the real printout, so its text height and page height
    // are in the same units.
    XmlView::preparePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
    QPainter painter(&probe);
    editor::PainterGraphics g(painter, &probe);
    w->can_xml()->ZideruVodeVidazPrinter(&g);
    const double step = std::floor(g.TextHeight()), ascent = std::trunc(g.TextAscent());
    // The first baseline lies at the ascent and each further one a step below, as long as it is
    // within 400. With a step of 14 and an ascent of 11, 389 / 14 gives 27 whole steps, so 28
    // lines.
    const int perBlock = int(std::floor((400 - ascent) / step)) + 1;
    const int perPage = int(std::floor((g.Height() - ascent) / step)) + 1;
    // Ends the probe's print job before the cases print with printers of their own.
    painter.end();
    // Case 3 needs a text that fits on one full page and still takes three blocks; on a smaller
    // page its expected count would not hold.
    ASSERT_GE(perPage, 2 * perBlock + 1);

    // The total is the pages of the first pass plus one page for each block of the second. The
    // last case has one line too many for a page, so the first pass takes 2, and its block count
    // is rounded up: 61 lines at 28 per block give (61 + 27) / 28 = 3 blocks, 5 pages in all.
    struct Case {
        QString text;
        int firstPass, pages;
    } cases[] = {
        {QStringLiteral("<Report/>"), 1, 2},              // the full page, then the heading and one block
        {QString(), 1, 2},                                // frames only
        {numberedLines(2 * perBlock + 1), 1, 4},          // one full page, three centred blocks
        {numberedLines(perPage + 1), 2, 2 + (perPage + 1 + perBlock - 1) / perBlock},
    };
    int n = 0;
    for (const Case& c : cases) {
        w->can_xml()->setText(c.text);
        const QString pdf = printToPdf(w, dir.filePath(QStringLiteral("print%1.pdf").arg(++n)));
        const int pages = pdfPages(pdf);
        EXPECT_EQ(pages, c.pages) << "case " << n;
        // The heading once, on the first page of the second pass.
        const int second = c.firstPass + 1;
        // Checked on each page, so a heading that is missing, repeated or printed in the first
        // pass fails.
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(pdfPageText(pdf, p).contains(QStringLiteral("Now, with different block settings....")), p == second)
                << "case " << n << " page " << p;
        if (n == 3) {
            // Numbers start again at 1 in the second pass.
            EXPECT_TRUE(pdfPageText(pdf, 2).contains(QRegularExpression(QStringLiteral("\\b1\\s+<Line n=\"1\"/>"))));
            const QString shots = qEnvironmentVariable("RACESHEET_XMLVIEW_SHOTS");
            if (!shots.isEmpty()) {
                poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                                     QDir(shots).filePath(QStringLiteral("xml-display-print"))});
            }
        }
    }
}

TEST_F(XmlDisplay, CancellingThePrintDialogPrintsNothing)
{
    win_XML_display* w = open(QStringLiteral("<Report/>"));
    bool asked = false;
    // print() blocks in the dialog's own event loop, so the closing has to be queued beforehand.
    // The timer fires once that loop runs and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            // Makes sure that what gets closed is a dialog and not the XML window itself.
            asked = d != w;
            d->close();
        }
    });
    w->print();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(XmlDisplay, AWrappedFiveMegabyteLineIsCountedBelowThePageNotDrawn)
{
    QString text = QStringLiteral("<Report>");
    // The 32 spare characters cover the last "word ", which can pass the limit by up to 4, and the
    // 9 of the closing tag, so the text is not reallocated while it grows.
    text.reserve(5 * 1024 * 1024 + 32);
    while (text.size() < 5 * 1024 * 1024)
        text += QStringLiteral("word ");
    text += QStringLiteral("</Report>");
    win_XML_display* w = open(text);
    // One line: one page per pass, each with the rows that fit on it.
    const QString pdf = printToPdf(w, dir.filePath(QStringLiteral("long.pdf")));
    // A line too long for the page must not continue on further pages, which would give a huge
    // count here; what does not fit is left out.
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_TRUE(pdfPageText(pdf, 1).contains(QStringLiteral("<Report>word word")));
    if (const QString shots = qEnvironmentVariable("RACESHEET_XMLVIEW_SHOTS"); !shots.isEmpty())
        poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                             QDir(shots).filePath(QStringLiteral("xml-display-print-long"))});
}

} // namespace

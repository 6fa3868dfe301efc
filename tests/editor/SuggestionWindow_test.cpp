// The completion list's messages to the editor, and the editor completing a word.
#include "editor/Message.h"
#include "editor/SuggestionWindow.h"
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Stands in for the editor: answers option requests and records every message.
struct Editor : MessageReceiver {
    explicit Editor(SuggestionWindow* w) : window(w) { MessageCenter::registerForMessage(this, w); }
    ~Editor() override { MessageCenter::unregisterForMessage(this, window); }
    void receiveMessage(Message& m) override
    {
        // Info(1) holds the kind of message, Info(2) its payload, and Info(3) takes the answer.
        // Each message is logged as kind:payload, so a submitted Printer reads 4:Printer, and an
        // empty payload leaves 2: alone.
        const qint64 kind = m.Info(1).toLongLong();
        log << QStringLiteral("%1:%2").arg(kind).arg(m.Info(2).toString());
        // The callback runs while the key's message is being delivered, so a test can swap the
        // options before the window asks for them again.
        if (kind == SuggestionWindow::SuggestionKeyForwarded && onKey)
            onKey(m.Info(2).toString());
        if (kind == SuggestionWindow::SuggestionOptionsRequested && options)
            m.AddInfo(3, QVariant::fromValue(options));
    }
    // Kept as a bare address because it serves only as the key for unregistering: Open deletes the
    // window first and destroys this receiver after it, so the pointer must not be dereferenced in
    // the destructor.
    const void* window;
    std::shared_ptr<AutocompleteOptions> options = std::make_shared<AutocompleteOptions>();
    std::function<void(const QString&)> onKey;
    QStringList log;
};

// Opens a list with the given options. w must stay declared before editor, whose initialiser reads
// it, and the receiver has to be registered before show(), which sends the first options request,
// the 2: that begins each expected log.
struct Open {
    QPointer<SuggestionWindow> w = new SuggestionWindow;
    Editor editor{w.data()};
    explicit Open(const QStringList& options)
    {
        editor.options->Options = options;
        w->show(10, 10);
    }
    // The window may have deleted itself already; the QPointer is then null and the delete does
    // nothing.
    ~Open() { delete w.data(); }
};

} // namespace

TEST(SuggestionWindow, KeysCancelOrSubmitOnceAndTheWindowCloses)
{
    struct Case {
        Qt::Key key;
        QString expected;
    };
    const Case cases[] = {
        {Qt::Key_Escape, "1:true"}, {Qt::Key_Backspace, "1:true"}, {Qt::Key_Delete, "1:true"},
        {Qt::Key_Tab, "4:Printer"}, {Qt::Key_Return, "4:Printer"}, {Qt::Key_Enter, "4:Printer"},
        {Qt::Key_Space, "4:Printer"},
    };
    // The list starts on Print at row 0, so one Down makes Printer the choice. Down is handled by
    // the list: no 3: entry for it appears in the expected log.
    for (const Case& c : cases) {
        Open o({"Print", "Printer"});
        QTest::keyClick(o.w->optionList(), Qt::Key_Down);
        QTest::keyClick(o.w->optionList(), c.key);
        QTest::keyClick(o.w->optionList(), Qt::Key_Escape);   // after the outcome: nothing more
        EXPECT_EQ(o.editor.log, (QStringList{"2:", c.expected})) << c.key;
        // Deletion comes later than the outcome: the Escape above still goes through o.w, so the
        // window must outlive the key handler and disappear only during this wait, which processes
        // events.
        EXPECT_TRUE(QTest::qWaitFor([&] { return o.w.isNull(); }, 1000)) << c.key;
    }
}

TEST(SuggestionWindow, TypingForwardsTheKeyAndReloadsOrCancelsWhenNoOptionsAreLeft)
{
    Open o({"Print", "Printer", "Private"});
    ASSERT_EQ(o.w->optionList()->count(), 3);
    o.editor.onKey = [&](const QString& key) {
        o.editor.options->Options = key == "n" ? QStringList{"Print", "Printer"} : QStringList{};
    };
    QTest::keyClick(o.w->optionList(), Qt::Key_N);
    EXPECT_EQ(o.w->optionList()->count(), 2);
    EXPECT_EQ(o.w->optionList()->currentRow(), 0);
    QTest::keyClick(o.w->optionList(), Qt::Key_X);
    // Each typed key is sent on as 3: before the options are asked for again as 2:. The empty
    // answer after x then ends in the same 1:true that Escape produces.
    EXPECT_EQ(o.editor.log, (QStringList{"2:", "3:n", "2:", "3:x", "2:", "1:true"}));
}

TEST(SuggestionWindow, NoOptionsObjectShowsNothingAndAClickSubmitsItsRow)
{
    {
        QPointer<SuggestionWindow> w = new SuggestionWindow;
        Editor editor(w.data());
        editor.options.reset();
        w->show(0, 0);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->optionList()->count(), 0);
        delete w.data();
    }
    Open o({"alpha", "beta", "gamma"});
    QListWidget* list = o.w->optionList();
    // visualItemRect() gives viewport coordinates, so the click must be sent to the viewport and
    // not to the list widget.
    const QRect row = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(o.editor.log, (QStringList{"2:", "4:gamma"}));
}

TEST(SuggestionWindow, WidensForLongOptionsAndKeepsTheWidth)
{
    const QString wide(60, u'W');
    Open o({wide});
    const int measured = QFontMetrics(QApplication::font()).horizontalAdvance(wide);
    ASSERT_GT(measured, 120);
    EXPECT_EQ(o.w->width(), measured + 10);
    EXPECT_EQ(o.w->height(), 64);   // one row (20) raised to the minimum height
    o.editor.onKey = [&](const QString&) { o.editor.options->Options = {"a", "b", "c", "d", "e"}; };
    QTest::keyClick(o.w->optionList(), Qt::Key_A);
    // The five new options are one letter long, yet the width stays at its earlier value; only the
    // height follows the row count, here 5 * 20 + 4 = 104, which is above the 64 minimum.
    EXPECT_EQ(o.w->width(), measured + 10);
    EXPECT_EQ(o.w->height(), 5 * SuggestionWindow::kRowHeight + 4);
}

TEST(EditorCompletion, ChosenOptionCompletesTheTypedComponent)
{
    struct Case {
        bool standardCase;
        QString expected;
    };
    // With standard case the typed pri is respelt as the option has it, giving Print; without it
    // the typed letters stay and only nt is added, giving print.
    for (const Case& c : {Case{true, "x obj.Print y"}, Case{false, "x obj.print y"}}) {
        ZideruVodeVidaz f;
        f.setText("x obj.pri y");
        f.AutocompleteAppliesStandardCase = c.standardCase;
        QStringList asked;
        f.AutocompleteOptionsForPrefix = [&](const QString& prefix) {
            asked << prefix;
            auto o = std::make_shared<AutocompleteOptions>();
            o->Options = {"Print", "Private"};
            o->LongestCommonPrefix = "Pri";
            return o;
        };
        // Caret 9 stands right after pri: x and the space take 0 and 1, obj and the dot take 2 to
        // 5, pri takes 6 to 8. The prefix reaches back to the space, hence obj.pri, while only the
        // part after the last dot is completed.
        f.setCaretPos(9);
        ASSERT_TRUE(f.fetchAutocompleteOptions());
        EXPECT_EQ(asked, QStringList{"obj.pri"});
        EXPECT_EQ(f.CurrentAutocompleteOptions()->CurrentPathComponent, "pri");
        f.AutocompleteOptionSelected("Print");
        EXPECT_EQ(f.Text(), c.expected);
        EXPECT_EQ(f.CaretPos(), 11);
    }
}

TEST(EditorCompletion, NoQueryNoWordOrNoChoiceInsertsNothing)
{
    ZideruVodeVidaz f;
    f.setText("obj.pri x");
    f.setCaretPos(7);
    f.AutocompleteOptionSelected("Print");   // no options were ever asked for
    EXPECT_EQ(f.Text(), "obj.pri x");

    f.AutocompleteOptionsForPrefix = [](const QString&) {
        auto o = std::make_shared<AutocompleteOptions>();
        o->Options = {"Print"};
        return o;
    };
    ASSERT_TRUE(f.fetchAutocompleteOptions());
    f.AutocompleteOptionSelected("");
    EXPECT_EQ(f.Text(), "obj.pri x");

    f.setCaretPos(0);   // at the start of a word: nothing before the caret to complete
    EXPECT_FALSE(f.fetchAutocompleteOptions());
    f.setCaretPos(8);   // right after a space
    EXPECT_FALSE(f.fetchAutocompleteOptions());
    // A failed fetch also drops the options of the earlier successful one, so a later choice
    // cannot apply to a word the caret has left.
    EXPECT_EQ(f.CurrentAutocompleteOptions(), nullptr);
}

TEST(EditorCompletion, TheListOpensAtTheCaretFollowsTypingAndInsertsThePick)
{
    ZideruVodeVidaz f;
    f.resize(400, 200);
    f.show();
    f.setText("obj.pr");
    f.setCaretPos(6);
    const QStringList words{"Print", "Printer", "Private"};
    f.AutocompleteOptionsForPrefix = [&](const QString& prefix) {
        auto o = std::make_shared<AutocompleteOptions>();
        const QString typed = prefix.section(u'.', -1);
        for (const QString& w : words)
            if (w.startsWith(typed, Qt::CaseInsensitive))
                o->Options << w;
        return o;
    };
    f.AutocompleteManual();
    QPointer<SuggestionWindow> w = qobject_cast<SuggestionWindow*>(f.suggestionWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->optionList()->count(), 3);

    // The key goes to the list, not to the editor; it reaches the text because the window forwards
    // it. All three words still begin with pri, and the following n drops Private.
    QTest::keyClick(w->optionList(), Qt::Key_I);
    EXPECT_EQ(f.Text(), "obj.pri");
    EXPECT_EQ(w->optionList()->count(), 3);
    QTest::keyClick(w->optionList(), Qt::Key_N);
    EXPECT_EQ(w->optionList()->count(), 2);
    QTest::keyClick(w->optionList(), Qt::Key_Down);
    QTest::keyClick(w->optionList(), Qt::Key_Return);
    EXPECT_EQ(f.Text(), "obj.Printer");
    EXPECT_EQ(f.suggestionWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 1000));
}

namespace {

// A host completing the last path component from a word list, with the words' common prefix.
std::shared_ptr<AutocompleteOptions> optionsFrom(const QStringList& words, const QString& prefix)
{
    auto o = std::make_shared<AutocompleteOptions>();
    const QString typed = prefix.section(u'.', -1);
    for (const QString& w : words) {
        if (w.startsWith(typed, Qt::CaseInsensitive))
            o->Options << w;
    }
    for (const QString& w : o->Options) {
        if (o->LongestCommonPrefix.isEmpty() || w == o->Options.first()) {
            o->LongestCommonPrefix = w;
            continue;
        }
        // Counts the leading letters two words share, ignoring case, and keeps the first word's
        // spelling: Print and Private agree on three letters, which leaves Pri.
        qsizetype n = 0;
        while (n < w.size() && n < o->LongestCommonPrefix.size() && w[n].toLower() == o->LongestCommonPrefix[n].toLower())
            ++n;
        o->LongestCommonPrefix.truncate(n);
    }
    return o;
}

} // namespace

TEST(EditorCompletion, TheTrailingSuggestionShowsTheRestOfTheLikelyWord)
{
    struct Case {
        QStringList words;
        const char* suggestion;
        const char* option;
    } cases[] = {
        {{"Print", "Printer"}, "nt\u2026", "Print"},
        {{"Print", "Private"}, "\u2026", "Pri"},   // the common prefix is no longer than what was typed
        {{"Print"}, "nt", "Print"},
        {{"Pri"}, "", "Pri"},                      // already spelled in full
        {{"Other"}, "", ""},                       // no options
    };
    for (const Case& c : cases) {
        ZideruVodeVidaz f;
        f.setText("x obj.pri\nnext");
        f.setEnableAutocomplete(true);
        f.AutocompleteOptionsForPrefix = [&](const QString& prefix) { return optionsFrom(c.words, prefix); };
        // Setting the caret triggers the lookup, so the switch and the callback have to be in
        // place before it. With pri typed, the common prefix Print leaves nt; the ellipsis is
        // added when more than one option matches.
        f.setCaretPos(9);   // at the end of the first line
        EXPECT_EQ(f.trailingSuggestion, QString::fromUtf8(c.suggestion)) << c.words.join(',').toStdString();
        EXPECT_EQ(f.OptionForTrailingSuggestion, QString::fromUtf8(c.option));
        if (!f.trailingSuggestion.isEmpty()) {
            double x = 0, y = 0;
            f.XYAtCharPos(9, 0, x, y);
            EXPECT_EQ(f.AutocompleteSuggestionInsertionX, x);
        }
        f.setCaretPos(7);   // inside the word: not at the line's end
        EXPECT_EQ(f.trailingSuggestion, QString());
    }
    // Off unless the host switches it on; a selection keeps it (hidden).
    ZideruVodeVidaz f;
    f.setText("obj.pri");
    f.AutocompleteOptionsForPrefix = [](const QString& prefix) { return optionsFrom({"Print"}, prefix); };
    f.setCaretPos(7);
    EXPECT_EQ(f.trailingSuggestion, QString());
    f.setEnableAutocomplete(true);
    // The suggestion is worked out when the caret moves, so the caret steps away and back to have
    // it computed with completion on.
    f.setCaretPos(6);
    f.setCaretPos(7);
    EXPECT_EQ(f.trailingSuggestion, "nt");
    f.setSelection(0, 3);
    EXPECT_EQ(f.trailingSuggestion, "nt");
}

TEST(EditorCompletion, TheHostsTriggerKeyCompletesOrOpensTheListAndIsNotTyped)
{
    ZideruVodeVidaz f;
    f.resize(400, 200);
    f.show();
    f.setText("x obj.pri");
    f.setEnableAutocomplete(true);
    QStringList words{"Print", "Printer"};
    f.AutocompleteOptionsForPrefix = [&](const QString& prefix) { return optionsFrom(words, prefix); };
    QStringList offered;
    // Logs each key offered with + or - for whether options exist at the caret, and claims Tab
    // alone.
    f.ShouldTriggerAutocomplete = [&](const QString& key, bool hasOptions) {
        offered << key + (hasOptions ? "+" : "-");
        return key == "\t";
    };
    f.setCaretPos(9);
    // A definite suggestion is taken as it stands: no list.
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(f.Text(), "x obj.Print");
    EXPECT_EQ(f.CaretPos(), 11);
    EXPECT_EQ(f.suggestionWindow(), nullptr);
    EXPECT_EQ(offered, QStringList{"\t+"});
    // Other keys take their course; deletions and arrows are not offered.
    QTest::keyClick(&f, Qt::Key_Backspace);
    QTest::keyClick(&f, Qt::Key_Left);
    QTest::keyClick(&f, Qt::Key_Right);
    // The space is offered before it is typed: Prin still stands before the caret then, hence the
    // +.
    QTest::keyClick(&f, Qt::Key_Space);
    EXPECT_EQ(f.Text(), "x obj.Prin ");
    EXPECT_EQ(offered, (QStringList{"\t+", " +"}));
    QTest::keyClick(&f, Qt::Key_Tab);   // after a space: no word, the trigger learns there are none
    EXPECT_EQ(offered.last(), "\t-");
    EXPECT_EQ(f.Text(), "x obj.Prin ");   // taken by the trigger all the same
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);   // a command, not offered
    EXPECT_EQ(offered.size(), 3);

    // Several options sharing only what was typed: the list opens.
    words = {"Print", "Private"};
    f.setText("obj.pri");
    f.setCaretPos(7);
    EXPECT_EQ(f.trailingSuggestion, "\u2026");
    // The common prefix Pri adds nothing to the typed pri, so Tab has nothing to insert and opens
    // the list, leaving the text as it was.
    QTest::keyClick(&f, Qt::Key_Tab);
    EXPECT_EQ(f.Text(), "obj.pri");
    QPointer<SuggestionWindow> w = qobject_cast<SuggestionWindow*>(f.suggestionWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->optionList()->count(), 2);
    QTest::keyClick(w->optionList(), Qt::Key_Escape);
    EXPECT_EQ(f.suggestionWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 1000));
}

TEST(EditorCompletion, TheTrailingSuggestionIsPaintedInGreyAfterTheCaretInBothAppearances)
{
    // With RACESHEET_EDITOR_SHOTS set the pictures are also written into that folder.
    const QString shots = qEnvironmentVariable("RACESHEET_EDITOR_SHOTS");
    struct Look {
        const char* name;
        QColor window, text;
        int grey;   // the suggestion's colour: AAAAAA, or its dark form 555555 raised by 75
    } looks[] = {{"completion-light", QColor(0xEF, 0xEF, 0xEF), Qt::black, 0xAA},
                 {"completion-dark", QColor(0x20, 0x22, 0x24), QColor(0xE0, 0xE0, 0xE0), 0xA0}};
    const QPalette saved = QApplication::palette();
    for (const Look& look : looks) {
        // Each look starts from the saved palette, so no colour carries over from the look before;
        // the palette is application-wide and is put back at the end.
        QPalette palette = saved;
        palette.setColor(QPalette::Window, look.window);
        palette.setColor(QPalette::WindowText, look.text);
        QApplication::setPalette(palette);
        ZideruVodeVidaz f;
        f.setBackColor(0xFFFFFF);
        f.setTextColor(0x000000);
        f.setDisplayLineNumbers(true);
        f.setGutterBackgroundColor(0xEEEEEE);
        f.setIgnoreRepaint(false);
        f.setText("<Event>\n  obj.pri\n</Event>");
        f.resize(360, 90);
        f.show();
        QApplication::processEvents();
        f.setEnableAutocomplete(true);
        f.AutocompleteOptionsForPrefix = [](const QString& prefix) { return optionsFrom({"Print", "Printer"}, prefix); };
        // Position 17 is the end of row 1: the first line with its break takes 8 characters, the
        // indented obj.pri 9.
        f.setCaretPos(17);
        ASSERT_EQ(f.trailingSuggestion, "nt\u2026");
        const QImage img = f.grab().toImage();
        if (!shots.isEmpty())
            img.save(QDir(shots).filePath(QLatin1String(look.name) + QStringLiteral(".png")));
        // Grey glyph pixels right of the caret on its row: the one farthest from the background
        // has the suggestion's colour.
        double x = 0, y = 0;
        f.XYAtCharPos(17, 1, x, y);
        const int top = int(y - f.TextHeight()), bottom = int(y);
        auto inked = [&](const QImage& picture, int& strongest) {
            int count = 0, far = 0;
            for (int py = top; py < bottom; ++py) {
                // The background is sampled 3 pixels from the right edge of the same pixel row,
                // beyond the reach of the text, so it suits either appearance.
                const int background = picture.pixelColor(picture.width() - 3, py).lightness();
                for (int px = int(x) + 2; px < int(x) + 40; ++px) {
                    const QColor c = picture.pixelColor(px, py);
                    const int d = std::abs(c.lightness() - background);
                    // Antialiased edges blend glyph and background, so the pixel farthest from the
                    // background comes closest to the true colour. Faint differences and tinted
                    // pixels are not counted.
                    if (d > 0x20 && c.red() == c.green() && c.green() == c.blue()) {
                        ++count;
                        if (d > far) {
                            far = d;
                            strongest = c.red();
                        }
                    }
                }
            }
            return count;
        };
        // Stays -1 if no pixel qualifies, which also fails the colour check below.
        int strongest = -1;
        EXPECT_GT(inked(img, strongest), 5) << look.name;
        EXPECT_NEAR(strongest, look.grey, 0x18) << look.name;
        // Characters 9 to 11 lie left of the scanned strip, so the selection's own highlight
        // cannot be counted as suggestion ink.
        f.setSelection(9, 3);   // hidden while text is selected
        int ignored = -1;
        EXPECT_EQ(inked(f.grab().toImage(), ignored), 0) << look.name;
    }
    QApplication::setPalette(saved);
}

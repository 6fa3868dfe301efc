// The completion list's messages to the editor, and the editor completing a word.
#include "editor/Message.h"
#include "editor/SuggestionWindow.h"
#include "editor/ZideruVodeVidaz.h"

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
        const qint64 kind = m.Info(1).toLongLong();
        log << QStringLiteral("%1:%2").arg(kind).arg(m.Info(2).toString());
        if (kind == SuggestionWindow::SuggestionKeyForwarded && onKey)
            onKey(m.Info(2).toString());
        if (kind == SuggestionWindow::SuggestionOptionsRequested && options)
            m.AddInfo(3, QVariant::fromValue(options));
    }
    const void* window;
    std::shared_ptr<AutocompleteOptions> options = std::make_shared<AutocompleteOptions>();
    std::function<void(const QString&)> onKey;
    QStringList log;
};

struct Open {
    QPointer<SuggestionWindow> w = new SuggestionWindow;
    Editor editor{w.data()};
    explicit Open(const QStringList& options)
    {
        editor.options->Options = options;
        w->show(10, 10);
    }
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
    for (const Case& c : cases) {
        Open o({"Print", "Printer"});
        QTest::keyClick(o.w->optionList(), Qt::Key_Down);
        QTest::keyClick(o.w->optionList(), c.key);
        QTest::keyClick(o.w->optionList(), Qt::Key_Escape);   // after the outcome: nothing more
        EXPECT_EQ(o.editor.log, (QStringList{"2:", c.expected})) << c.key;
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
    EXPECT_EQ(o.w->width(), measured + 10);
    EXPECT_EQ(o.w->height(), 5 * SuggestionWindow::kRowHeight + 4);
}

TEST(EditorCompletion, ChosenOptionCompletesTheTypedComponent)
{
    struct Case {
        bool standardCase;
        QString expected;
    };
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

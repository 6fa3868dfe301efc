/*
 * Drives Completion through a scripted view in place of an editor widget. The tests cover fetching
 * options for the word before the caret and choosing one, the suggestion shown after a line's end,
 * and the keys passed to the host's trigger. Completion reads text and caret from the view and
 * sends its edits back to it, where they land in a log; the host's side is played by lambdas that
 * each test sets.
 */
#include "editor/Completion.h"

#include "editor/GapBuffer.h"
#include "editor/SuggestionWindow.h"

#include <QKeyEvent>
#include <QStringList>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// A text with a caret and no widget; edits are made on the buffer and written down.
class ScriptedView : public CompletionView {
public:
    explicit ScriptedView(const QString& text, qint64 caretAt) { load(text, caretAt); }
    // The order counts: select looks up the caret's line in the table, so the table has to be
    // built from the new text before it.
    void load(const QString& text, qint64 caretAt)
    {
        buffer.setText(text);
        table.setText(buffer.Length());
        sel.select(caretAt, 0, table);
    }
    GapBuffer buffer;
    // Declared after buffer because members are initialised in the order of declaration, and the
    // table is built on the buffer.
    LineManager table{buffer, 4};
    CaretSelection sel;
    QStringList log;

    LineManager& lines() override { return table; }
    const CaretSelection& caret() const override { return sel; }
    QString text(qint64 offset, qint64 length) override { return QString::fromUtf8(buffer.getText(offset, length)); }
    qint64 textLength() override { return buffer.Length(); }
    // Ten pixels for each character, so a suggestion after "Wi" is expected at x = 20.
    QPointF caretPoint() override { return {double(sel.caret() * 10), 20}; }
    QPoint screenOrigin() override { return {}; }
    // The replace calls only add to the log; buffer and caret stay as loaded, so a test can fetch
    // options for the same word again after a choice.
    void replaceSelection(const QString& t) override { log << QStringLiteral("selection ") + t; }
    void replaceBeforeCaret(qint64 n, const QString& t) override { log << QStringLiteral("before %1 ").arg(n) + t; }
    void choiceMade() override { log << "chosen"; }
    void takeFocus() override {}
    void typeKey(const QString&) override {}
    void invalidateLine(qint64) override {}
    void redraw() override {}
};

// Prefix and CurrentPathComponent are left unset, since Completion fills them in when it fetches.
std::shared_ptr<AutocompleteOptions> optionsOf(QStringList options, const QString& common = {})
{
    auto o = std::make_shared<AutocompleteOptions>();
    o->Options = std::move(options);
    o->LongestCommonPrefix = common;
    return o;
}

} // namespace

TEST(Completion, TheWordBeforeTheCaretAsksTheHostAndAChoiceCompletesItsLastComponent)
{
    ScriptedView view(QStringLiteral("x = app.Win"), 11);
    Completion c(view);
    QStringList asked;
    c.optionsForPrefix = [&](const QString& prefix) {
        asked << prefix;
        return optionsOf({QStringLiteral("Window"), QStringLiteral("WindowCount")}, QStringLiteral("Window"));
    };
    // A blank ends the word and a dot does not: from the caret at 11 back to offset 4 is
    // "app.Win", 7 characters.
    EXPECT_EQ(c.currentWord(), std::make_pair(qint64(4), qint64(7)));
    ASSERT_TRUE(c.fetchOptions());
    EXPECT_EQ(c.options()->Prefix, QStringLiteral("app.Win"));
    EXPECT_EQ(c.options()->CurrentPathComponent, QStringLiteral("Win"));
    c.optionSelected(QStringLiteral("Window"));
    // Before this, the choice replaced the 3 typed characters of "Win" with the whole option. With
    // the standard case off they stay as typed, and only the rest, "dow", is inserted.
    c.appliesStandardCase = false;
    c.fetchOptions();
    c.optionSelected(QStringLiteral("Window"));
    EXPECT_EQ(view.log, QStringList({"before 3 Window", "chosen", "selection dow", "chosen"}));

    // No word, the caret at the word's start, a lone "." or a host without options: none asked or none kept.
    struct Case {
        const char* text;
        qint64 caret;
    } none[] = {{"a  b", 2}, {"abc", 0}, {"x .", 3}};
    asked.clear();
    for (const Case& k : none) {
        view.load(QString::fromUtf8(k.text), k.caret);
        EXPECT_FALSE(c.fetchOptions()) << k.text;
    }
    EXPECT_TRUE(asked.isEmpty());
    view.load(QStringLiteral("abc"), 3);
    // The host is asked here but answers with an empty list, which counts as no options: the fetch
    // fails and options() is null.
    c.optionsForPrefix = [](const QString&) { return optionsOf({}); };
    EXPECT_FALSE(c.fetchOptions());
    EXPECT_EQ(c.options(), nullptr);
}

TEST(Completion, AtALineEndTheTrailingSuggestionIsTheRestOfTheOneOptionOrOfTheCommonPrefix)
{
    struct Case {
        const char* text;
        QStringList options;
        const char* common;
        const char* trailing;   // "" for none
        const char* option;
    } cases[] = {
        {"Wi", {"Window"}, "", "ndow", "Window"},
        {"wi", {"Window"}, "", "ndow", "Window"},
        {"Wi", {"Window", "Winter"}, "Win", "n\u2026", "Win"},
        {"Win", {"Window", "Winter"}, "Win", "\u2026", "Win"},
        {"window", {"Window"}, "", "", ""},   // the whole text is the option already
    };
    // A single option gives its own rest, matched without regard to case, so "wi" still gets
    // "ndow". With several, only the common prefix is offered: "Wi" gets the "n" of "Win" and an
    // ellipsis, and "Win", which has the whole prefix already, gets the ellipsis alone.
    for (const Case& k : cases) {
        ScriptedView view(QString::fromUtf8(k.text), qint64(strlen(k.text)));
        Completion c(view);
        c.enabled = true;
        c.optionsForPrefix = [&](const QString&) { return optionsOf(k.options, QString::fromUtf8(k.common)); };
        c.selectionChanged();
        EXPECT_EQ(c.trailingSuggestion, QString::fromUtf8(k.trailing)) << k.text;
        EXPECT_EQ(c.optionForTrailingSuggestion, QString::fromUtf8(k.option)) << k.text;
        if (*k.trailing) {
            EXPECT_EQ(c.suggestionInsertionX, double(strlen(k.text) * 10)) << k.text;
        }
    }
    // Not at the line's end, or turned off: nothing.
    ScriptedView view(QStringLiteral("Wi x"), 2);
    Completion c(view);
    c.enabled = true;
    c.optionsForPrefix = [](const QString&) { return optionsOf({QStringLiteral("Window")}); };
    c.selectionChanged();
    EXPECT_TRUE(c.trailingSuggestion.isEmpty());
    view.load(QStringLiteral("Wi"), 2);
    // The caret is at a line's end now, so only the switch keeps the suggestion away.
    c.enabled = false;
    c.selectionChanged();
    EXPECT_TRUE(c.trailingSuggestion.isEmpty());
}

TEST(Completion, TheHostsTriggerHearsTypedKeysAsTheirKeyStringsButNotMovesDeletionsOrEditCommands)
{
    ScriptedView view(QStringLiteral("abc"), 3);
    Completion c(view);
    c.enabled = true;
    QStringList heard;
    c.shouldTrigger = [&](const QString& key, bool hasOptions) {
        heard << key + (hasOptions ? QStringLiteral("+") : QStringLiteral("-"));
        return false;
    };
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    } keys[] = {
        {Qt::Key_A, {}, "a"},         {Qt::Key_Tab, {}, ""},        {Qt::Key_Return, {}, "\r"},
        {Qt::Key_Enter, {}, "\r"},    {Qt::Key_Escape, {}, "\x1b"}, {Qt::Key_Left, {}, ""},
        {Qt::Key_Backspace, {}, "\b"}, {Qt::Key_PageDown, {}, ""},  {Qt::Key_Shift, Qt::ShiftModifier, ""},
        {Qt::Key_C, Qt::ControlModifier, "\x03"},
    };
    // The key decides what is heard, not the event's text: Tab has no text here but is heard as a
    // tab character, and Enter carries "\r" like Return but is heard as character 3. Ctrl+C
    // carries that same character 3 as its text and still stays unheard.
    for (const Case& k : keys)
        EXPECT_FALSE(c.offerKey(QKeyEvent(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text)))) << k.key;
    EXPECT_EQ(heard, QStringList({"a-", "\t-", "\r-", QString(QChar(3)) + "-", QString(QChar(27)) + "-"}));
    c.enabled = false;
    EXPECT_FALSE(c.offerKey(QKeyEvent(QEvent::KeyPress, Qt::Key_B, {}, QStringLiteral("b"))));
    EXPECT_EQ(heard.size(), 5);
}

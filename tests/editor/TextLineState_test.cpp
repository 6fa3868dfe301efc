/*
 * Checks how a line takes its block start, block end and outgoing state from a rule source, when
 * it reports a changed indentation state, and what it keeps when an edit re-makes it. A scripted
 * rule source looks for fixed tags in the text and answers with a rule, an indentation and a new
 * state. The tests take lines from a document's table, feed them a text and an incoming state, and
 * read the results back. Asking for the change flag also clears it, so the order of these calls
 * matters.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using namespace editor_test;

namespace {

// "<a>" starts a block (indent 16) and enters state "a"; "</a>" ends it and leaves the state;
// "<z>" matches a start rule without an indentation change that enters state "z".
class Rules : public BlockRuleSource {
public:
    // The "<a>" test comes first, so a text with both tags counts as "<a>". With neither tag the
    // incoming state passes through and the rule pointer stays as the caller set it.
    qint64 IsBlockStart(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        ++calls;
        stateOut = stateIn;
        if (text.contains(QLatin1String("<a>"))) {
            stateOut = QStringLiteral("a");
            rule = &startA;
            return 16;
        }
        if (text.contains(QLatin1String("<z>"))) {
            stateOut = QStringLiteral("z");
            rule = &startZ;
            return 0;
        }
        return 0;
    }
    bool IsBlockEnd(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        ++calls;
        stateOut = stateIn;
        if (!text.contains(QLatin1String("</a>")))
            return false;
        stateOut = QString();
        rule = &endA;
        return true;
    }
    // Their addresses, not their values, identify the rules, so this object has to outlive the
    // pointers compared with them.
    int startA = 0, startZ = 0, endA = 0;
    // Mutable because the queries that count themselves are const.
    mutable int calls = 0;
};

} // namespace

TEST(TextLineState, BlockRulesAndIndentationState)
{
    Rules rules;
    Doc d(QStringLiteral("<a>\n<z>\n</a>\n"));
    TextLine open = d.table.getLine(0), zero = d.table.getLine(1), close = d.table.getLine(2), last = d.table.getLine(3);

    EXPECT_TRUE(open.ChangedIndentStateAndReset());   // new lines start changed
    open.UpdateIndentationState(&rules, QString(), QStringLiteral("<a>\n"));
    EXPECT_TRUE(open.isBlockStart());
    EXPECT_TRUE(open.isBlockStart(&rules.startA));
    EXPECT_FALSE(open.isBlockStart(&rules.startZ));
    EXPECT_EQ(open.blockIndentation(), 16);
    EXPECT_EQ(open.IndentationStateOut(), QStringLiteral("a"));
    EXPECT_TRUE(open.ChangedIndentStateAndReset());
    open.UpdateIndentationState(&rules, QString(), QStringLiteral("<a>\n"));
    EXPECT_FALSE(open.ChangedIndentStateAndReset());   // same state, same text

    // The rule is kept although its indentation is 0, so a non-null start rule alone does not make
    // a block start.
    zero.UpdateIndentationState(&rules, QStringLiteral("A"), QStringLiteral("<z>\n"));
    EXPECT_FALSE(zero.isBlockStart());   // no indentation change: not a block start
    EXPECT_EQ(zero.BlockStartRule(), &rules.startZ);
    EXPECT_EQ(zero.IndentationStateOut(), QStringLiteral("z"));

    close.UpdateIndentationState(&rules, QStringLiteral("a"), QStringLiteral("</a>\n"));
    EXPECT_TRUE(close.isBlockEnd(&rules.endA));
    EXPECT_TRUE(close.ChangedIndentStateAndReset());
    // The end rule changes the state again each time, so the line reports a change again.
    close.UpdateIndentationState(&rules, QStringLiteral("a"), QStringLiteral("</a>\n"));
    EXPECT_TRUE(close.ChangedIndentStateAndReset());

    const int before = rules.calls;
    last.UpdateIndentationState(&rules, QStringLiteral("a"), QString());
    EXPECT_EQ(rules.calls, before);   // an empty last line never asks the definition
    EXPECT_FALSE(last.isBlockStart() || last.isBlockEnd());
    EXPECT_EQ(last.BlockStartRule(), nullptr);
    EXPECT_THROW(open.UpdateIndentationState(nullptr, QString(), QStringLiteral("<a>\n")), std::invalid_argument);
}

TEST(TextLineState, ReMadeLineTakesOverStateButKeepsItsIndent)
{
    Rules rules;
    Doc d(QStringLiteral("x<a>\nbody\n"));
    TextLine open = d.table.getLine(0);
    open.UpdateIndentationState(&rules, QStringLiteral("s"), QStringLiteral("x<a>\n"));
    open.setContinuedFromLine(7);
    open.setIndent(8);
    const auto attributes = open.getAttributes();
    d.edit(0, 1, QStringLiteral("y\n"));   // "y\n<a>\nbody\n": line 0 re-made
    const TextLine first = d.table.getLine(0);
    EXPECT_NE(first, open);
    EXPECT_EQ(first.getAttributes(), attributes);
    EXPECT_EQ(first.IndentationStateIn(), QStringLiteral("s"));
    EXPECT_EQ(first.IndentationStateOut(), QStringLiteral("a"));
    EXPECT_TRUE(first.isBlockStart(&rules.startA));
    EXPECT_EQ(first.isContinuedFromLine(), 7);
    EXPECT_EQ(first.indent(), 8);
    // The second half holds the "<a>" text, yet it is no block start until its state is updated.
    // The indent of 8, in contrast, is handed to it as well.
    EXPECT_FALSE(d.table.getLine(1).isBlockStart());
    EXPECT_EQ(d.table.getLine(1).indent(), 8);
    EXPECT_EQ(d.table.getLine(1).VisualIndent(true), 8);
    EXPECT_EQ(d.table.getLine(1).VisualIndent(false), 0);
}

// Blocks paired by their rule, folding everything, selecting a folded line, and brackets
// whose partner stands at an end of the text.
#include "EditorTestSupport.h"

#include "editor/HighlightDefinition.h"
#include "editor/ZideruVodeVidaz.h"

#include <gtest/gtest.h>

using namespace editor;
using namespace editor_test;

namespace {

// Two block rules: "{" … "}" and "[" … "]", each its own identity.
struct TwoRules : BlockRuleSource {
    int braces = 0, brackets = 0;
    qint64 IsBlockStart(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        stateOut = stateIn;
        if (text.endsWith(u'{') || text.endsWith(u'[')) {
            rule = text.endsWith(u'{') ? static_cast<const void*>(&braces) : static_cast<const void*>(&brackets);
            return 1;
        }
        return 0;
    }
    bool IsBlockEnd(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        stateOut = stateIn;
        if (text.startsWith(u'}') || text.startsWith(u']')) {
            rule = text.startsWith(u'}') ? static_cast<const void*>(&braces) : static_cast<const void*>(&brackets);
            return true;
        }
        return false;
    }
};

void classify(Doc& d, const BlockRuleSource& rules)
{
    for (qint64 i = 0; i < d.table.Count(); ++i) {
        TextLine l = d.table.getLine(i);
        l.UpdateIndentationState(&rules, QString(), d.buffer.getText(l.Offset(), l.Length() - l.delimiterLength()));
    }
}

std::vector<qint64> where(LineManager& t, bool (TextLine::*flag)() const, bool value)
{
    std::vector<qint64> out;
    for (qint64 i = 0; i < t.Count(); ++i) {
        if ((t.getLine(i).*flag)() == value)
            out.push_back(i);
    }
    return out;
}

} // namespace

TEST(Folding, BlocksPairByTheirOwnRuleAndFoldAllFoldsOuterBlocksFirst)
{
    //                   0      1      2      3   4   5      6   7   8
    Doc d(QStringLiteral("a {\nb [\nc {\n}\n]\nd {\n}\n}\ne"));
    TwoRules rules;
    classify(d, rules);
    LineManager& t = d.table;
    struct Case {
        qint64 line, end;
    } ends[] = {{0, 7}, {1, 4}, {2, 3}, {5, 6}, {8, -1}, {3, -1}};
    for (const Case& c : ends)
        EXPECT_EQ(t.nextBlockEndLine(c.line, false), c.end) << c.line;
    EXPECT_EQ(t.previousBlockStartLine(7, false), 0);   // over the nested "{" blocks, past the "[" one
    EXPECT_EQ(t.previousBlockStartLine(4, false), 1);
    d.rec.take();

    t.foldAll();
    EXPECT_EQ(where(t, &TextLine::folded, true), (std::vector<qint64>{0, 1, 2, 5}));
    EXPECT_EQ(where(t, &TextLine::visible, true), (std::vector<qint64>{0, 8}));
    EXPECT_EQ(d.rec.take().size(), 4u);   // one line-count message per block folded
    t.foldAll();
    EXPECT_TRUE(d.rec.take().isEmpty());

    // Unfolding the outer block: the folded inner "{" block keeps its lines hidden; the "[" block
    // is of another rule and follows the outer one.
    EXPECT_EQ(t.toggleLineFolding(7), 0);
    EXPECT_EQ(where(t, &TextLine::visible, false), (std::vector<qint64>{3, 6}));
    d.rec.take();

    t.unfoldAll();
    EXPECT_EQ(d.rec.take(), QStringList{"count 9"});
    EXPECT_TRUE(where(t, &TextLine::folded, true).empty());
    EXPECT_TRUE(where(t, &TextLine::visible, false).empty());
    t.unfoldAll();
    EXPECT_TRUE(d.rec.take().isEmpty());
}

TEST(Folding, SelectingALineOpensTheFoldsHidingItAndLeavesItsDelimiterOut)
{
    struct FoldField : ZideruVodeVidaz {
        using ZideruVodeVidaz::SelectLine;
    } f;
    auto definition = std::make_shared<HighlightDefinition>();
    definition->addBlockStartRule(QString(), QStringLiteral("\\{$"), 1, std::nullopt);
    definition->addBlockEndRule(QString(), QStringLiteral("^\\}"), std::nullopt);
    f.setSyntaxDefinition(definition);
    f.setText(QStringLiteral("a {\nb {\nc\n}\n}\nd"));
    f.setEnableLineFoldings(true);
    f.setIndentPixels(16);
    f.setIndentVisually(true);   // classifies every line, text unchanged; colouring runs meanwhile
    f.ToggleLineFold(1);
    f.ToggleLineFold(0);
    const auto shown = [&](qint64 line) {
        LinesLock lock(f.lines());
        return f.lines().getLine(line).visible();
    };
    ASSERT_FALSE(shown(2));
    f.SelectLine(2);
    EXPECT_TRUE(shown(2));
    {
        LinesLock lock(f.lines());
        EXPECT_FALSE(f.lines().getLine(1).folded());
    }
    EXPECT_EQ(f.SelText(), QStringLiteral("c"));
    f.SelectLine(5);   // the last line has no delimiter
    EXPECT_EQ(f.SelText(), QStringLiteral("d"));
    f.SelectLine(6);   // no such line: a beep, the selection stays
    EXPECT_EQ(f.SelText(), QStringLiteral("d"));
}

TEST(Folding, BracketPartnersAtTheEndsOfTheText)
{
    ZideruVodeVidaz f;
    f.setText(QStringLiteral("(a[b]c)"));
    QString partner;
    EXPECT_EQ(f.NextBlockChar(QStringLiteral("("), 0, partner), 6);   // partner is the last character
    EXPECT_EQ(partner, QStringLiteral(")"));
    EXPECT_EQ(f.PreviousBlockChar(QStringLiteral(")"), 6, partner), 0);   // partner is the first character
    EXPECT_EQ(f.PreviousBlockChar(QStringLiteral("]"), 4, partner), 2);
    f.setText(QStringLiteral("((a)"));
    EXPECT_EQ(f.NextBlockChar(QStringLiteral("("), 0, partner), -1);   // depth 1 at the end
    EXPECT_EQ(f.PreviousBlockChar(QStringLiteral(")"), 3, partner), 1);
}

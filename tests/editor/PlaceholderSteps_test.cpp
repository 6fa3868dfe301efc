/*
 * Checks that placeholders behave as single units: offsets inside one are pushed to its edges,
 * carets step over it, deletion takes it whole, and a search finds the next one. A fixture joins a
 * text buffer, its line table and a definition, and hands the steps a callback that colours a line
 * when its words are needed. The offsets in the tests are absolute and refer to the fixture's two
 * lines.
 */
#include "editor/PlaceholderSteps.h"

#include "editor/GapBuffer.h"
#include "editor/HighlightDefinition.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

const char* const kDefinition = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>Placeholders</name>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no">
	</contexts>
</highlightDefinition>
)def";

// "x {#one#} y\n{#two#} z": placeholders at [2, 9) and [12, 19); words made on demand.
struct Text {
    // The table takes its lines from the buffer, so the text goes in first and the length is
    // passed afterwards.
    Text()
    {
        definition.LoadFromXml(QString::fromUtf8(kDefinition));
        buffer.setTextUtf8("x {#one#} y\n{#two#} z");
        table.setText(buffer.Length());
    }
    HighlightDefinition definition;
    GapBuffer buffer;
    // Members are built in the order of declaration, so the buffer this refers to must stand above
    // it.
    LineManager table{buffer, 4};
    PlaceholderSteps steps{[this](const TextLine& line) {
        // Lines that already have words are left alone, and empty ones have nothing to colour. The
        // line arrives const, so Highlight is called on a copy.
        if (line.words().empty() && line.Length() > 0) {
            TextLine l = line;
            l.Highlight(&definition, buffer, nullptr, definition.DefaultColor());
        }
    }};
    CaretSelection caretAt(qint64 pos)
    {
        CaretSelection sel;
        sel.placeCaret(pos, table);
        return sel;
    }
};

} // namespace

TEST(PlaceholderSteps, HeldOffsetsAreKeptWholeAndCaretsStepOverThem)
{
    Text t;
    // Only offsets strictly between the two ends count as held; at 2 or 9 the caret is beside the
    // placeholder.
    EXPECT_NE(t.steps.holding(t.table, 5), nullptr);
    EXPECT_EQ(t.steps.holding(t.table, 2), nullptr);   // its first character
    EXPECT_EQ(t.steps.holding(t.table, 9), nullptr);   // its end

    qint64 start = 4, length = 0;
    // Offset 4 lies within [2, 9), so the empty range grows to the whole placeholder.
    EXPECT_NE(t.steps.keepWhole(t.table, 0, 0, start, length), nullptr);
    EXPECT_EQ((std::pair{start, length}), (std::pair<qint64, qint64>{2, 7}));
    start = 0, length = 5;   // an end moved into it from the left stops before it
    EXPECT_EQ(t.steps.keepWhole(t.table, 0, 6, start, length), nullptr);
    // The end at 5 moves back to 2, where the placeholder starts, so none of it is included.
    EXPECT_EQ(length, 2);

    qint64 anchor = 3, caret = 3;   // a step onto it from the left selects it, the caret near
    EXPECT_NE(t.steps.keepCaretOff(t.table, 2, anchor, caret), nullptr);
    EXPECT_EQ((std::pair{anchor, caret}), (std::pair<qint64, qint64>{9, 2}));
    anchor = 0, caret = 3;          // a selection's caret goes past it
    EXPECT_EQ(t.steps.keepCaretOff(t.table, 2, anchor, caret), nullptr);
    EXPECT_EQ((std::pair{anchor, caret}), (std::pair<qint64, qint64>{0, 9}));
}

TEST(PlaceholderSteps, DeletionTakesTheAdjacentOneAndTheNextWrapsToTheTextStart)
{
    Text t;
    // The flag gives the direction: false looks before the caret, true behind it. At 9 the
    // placeholder has just ended, so only the backward deletion finds it.
    EXPECT_EQ(t.steps.toDelete(t.table, t.caretAt(9), false), (std::pair<qint64, qint64>(2, 7)));
    EXPECT_EQ(t.steps.toDelete(t.table, t.caretAt(9), true), std::nullopt);
    EXPECT_EQ(t.steps.toDelete(t.table, t.caretAt(12), true), (std::pair<qint64, qint64>(12, 7)));

    auto found = t.steps.next(t.table, t.caretAt(5));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 1);
    // A placeholder's offset counts from its line, so the line's own offset is added to get 12.
    EXPECT_EQ(found->lineOffset + found->placeholder->Offset(), 12);
    // No placeholder follows offset 20, so the search goes on from the first line.
    found = t.steps.next(t.table, t.caretAt(20));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 0);
    EXPECT_EQ(found->lineOffset + found->placeholder->Offset(), 2);
}

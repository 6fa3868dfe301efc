/*
 * Checks text segments and placeholders as values: their defaults, how a background colour is
 * recognised, and what survives cloning and splitting. The placeholder test adds the box colour,
 * the range of positions that count as inside, and the independence of a clone's inner text range.
 */
#include "editor/TextSegment.h"

#include <gtest/gtest.h>

using namespace editor;

TEST(TextSegment, ConstructionCloneAndSplit)
{
    const TextSegment plain;
    EXPECT_EQ(plain.Offset(), 0);
    EXPECT_EQ(plain.Length(), 0);
    EXPECT_EQ(plain.Type, TextSegment::Text);
    EXPECT_FALSE(plain.HasBackgroundColor);
    EXPECT_FALSE(plain.Bold || plain.Italic || plain.Underline);
    EXPECT_EQ(plain.Width, -1);

    // The flag follows the background argument, not the text colour. 0x01000000 has its low 24
    // bits clear and still counts, so the whole value is compared with 0.
    EXPECT_FALSE(TextSegment(0, 1, 0, 0x112233, 0, false, false, false).HasBackgroundColor);
    EXPECT_TRUE(TextSegment(0, 1, 0, 0, 0x01000000, false, false, false).HasBackgroundColor);

    TextSegment word(3, 6, TextSegment::Text, 0xFF0000, 0x00FF00, true, false, true);
    word.Width = 42.5;
    word.lastFont = QStringLiteral("Mono");
    word.lastSize = 12;
    word.ID = QStringLiteral("w");
    // A clone takes over the measured width and the font it was measured in, but not the ID.
    const auto copy = word.Clone();
    EXPECT_EQ(copy->Width, 42.5);
    EXPECT_EQ(copy->lastFont, QStringLiteral("Mono"));
    EXPECT_EQ(copy->lastSize, 12);
    EXPECT_EQ(copy->Offset(), 3);
    EXPECT_EQ(copy->Length(), 6);
    EXPECT_TRUE(copy->ID.isEmpty());

    struct Case {
        // The word covers offsets 3 to 8. Split at 2, it keeps 2 characters and the second part
        // starts at 3 + 2 = 5 with 6 - 2 = 4. Splitting at 0 or 6 yields an empty part, not a null
        // one.
        qint64 count, firstLength, secondOffset, secondLength;
    } cases[] = {{2, 2, 5, 4}, {0, 0, 3, 6}, {6, 6, 9, 0}};
    for (const Case& c : cases) {
        TextSegment s = word;
        const auto second = s.SplitAtLength(c.count);
        EXPECT_EQ(s.Length(), c.firstLength) << c.count;
        EXPECT_EQ(second->Offset(), c.secondOffset) << c.count;
        EXPECT_EQ(second->Length(), c.secondLength) << c.count;
        // The 42.5 measured for the whole word fits neither part, so both go back to -1, even when
        // one of them is empty.
        EXPECT_EQ(s.Width, -1);
        EXPECT_EQ(second->Width, -1);
        EXPECT_TRUE(second->Bold && second->Underline);
    }
}

TEST(TextPlaceholder, BoxColourRangeAndClone)
{
    // The outer range is 4 to 11, the inner text 6 to 9. A box colour of 0 selects the default
    // one.
    const TextPlaceholder defaultBox(4, 8, 6, 4, 0x000080, 0, false, false, false);
    EXPECT_EQ(defaultBox.placeholderBackgroundColor, 0xE9EFFAu);
    EXPECT_EQ(TextPlaceholder(4, 8, 6, 4, 0, 0x123456, false, false, false).placeholderBackgroundColor, 0x123456u);
    EXPECT_EQ(defaultBox.Type, TextSegment::Placeholder);
    EXPECT_EQ(defaultBox.BackgroundColor, 0u);
    EXPECT_FALSE(defaultBox.HasBackgroundColor);
    EXPECT_EQ(defaultBox.Width, -1);

    // Both edges are outside: a position p is inside when 4 < p < 4 + 8.
    struct Case {
        qint64 position;
        bool inside;
    } cases[] = {{4, false}, {5, true}, {11, true}, {12, false}};
    for (const Case& c : cases)
        EXPECT_EQ(defaultBox.InRange(c.position), c.inside) << c.position;
    // With length 1 that leaves 4 < p < 5, which no position meets.
    EXPECT_FALSE(TextPlaceholder(4, 1, 4, 1, 0, 0, false, false, false).InRange(4));
    EXPECT_FALSE(TextPlaceholder(4, 1, 4, 1, 0, 0, false, false, false).InRange(5));
    // {#name#} at offset 4: the inner text counts from the line start.
    EXPECT_EQ(defaultBox.textRange.Offset(), 6);
    EXPECT_EQ(defaultBox.textRange.Length(), 4);

    TextPlaceholder original(4, 8, 6, 4, 0x000080, 0x123456, true, false, false);
    original.ID = QStringLiteral("p");
    original.Width = 30;
    const auto clone = std::dynamic_pointer_cast<TextPlaceholder>(original.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->placeholderBackgroundColor, 0x123456u);
    EXPECT_EQ(clone->Width, 30);
    EXPECT_TRUE(clone->ID.isEmpty());
    clone->textRange.setLength(1);
    EXPECT_EQ(original.textRange.Length(), 4);
    // A split placeholder stays a placeholder.
    EXPECT_TRUE(std::dynamic_pointer_cast<TextPlaceholder>(original.SplitAtLength(3)));
}

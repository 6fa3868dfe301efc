/*
 * Checks how a line is cut into segments, when those segments are dropped or only measured again,
 * and what is read back from them. A test builds a text with its line table, takes a line by index
 * and calls ParseLine before it looks for segments, since a line not yet parsed has none. Segment
 * offsets count characters from the start of the line, not of the text.
 */
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editor;
using namespace editor_test;

namespace {

// Writes each segment as (offset,length,type), so one string comparison covers order, extent and
// kind. In the cases below type 0 is a run of text, 1 a space, 2 a tab and 3 the line delimiter.
std::string segments(const TextLine& line)
{
    std::string s;
    for (const auto& w : line.words())
        s += "(" + std::to_string(w->Offset()) + "," + std::to_string(w->Length()) + "," + std::to_string(w->Type) + ")";
    return s;
}

} // namespace

TEST(LineParsing, PlainSegmentsAtSpacesTabsAndDelimiters)
{
    // Two spaces give two segments, a CR LF one of length 2, and the emoji counts as one character
    // although it takes two UTF-16 units.
    struct Case {
        const char* text;
        qint64 line;
        const char* words;
    } cases[] = {
        {"if  x\tthen\r\nnext", 0, "(0,2,0)(2,1,1)(3,1,1)(4,1,0)(5,1,2)(6,4,0)(10,2,3)"},
        {"a  b", 0, "(0,1,0)(1,1,1)(2,1,1)(3,1,0)"},
        {"\t\n", 0, "(0,1,2)(1,1,3)"},
        {"x\nabc", 1, "(0,3,0)"},
        {" x", 0, "(0,1,1)(1,1,0)"},
        {"ab\n", 1, ""},
        {"\u00e9\U0001F600 z\r", 0, "(0,2,0)(2,1,1)(3,1,0)(4,1,3)"},
    };
    for (const Case& c : cases) {
        Doc d(QString::fromUtf8(c.text));
        TextLine line = d.table.getLine(c.line);
        line.ParseLine(d.buffer, 0x123456);
        EXPECT_EQ(segments(line), c.words) << c.text;
        for (const auto& w : line.words()) {
            EXPECT_EQ(w->TextColor, 0x123456u);
            EXPECT_FALSE(w->HasBackgroundColor);
            EXPECT_EQ(w->Width, -1);
        }
    }
}

TEST(LineParsing, SegmentsGoWhenTheLineChangesAndAreMeasuredAgainForANewTabWidth)
{
    Doc d(QStringLiteral("ab cd\nef gh\n"));
    TextLine first = d.table.getLine(0), second = d.table.getLine(1);
    first.ParseLine(d.buffer, 0);
    second.ParseLine(d.buffer, 0);
    for (const auto& w : second.words())
        w->Width = 7;
    d.edit(1, 0, QStringLiteral("x"));
    EXPECT_TRUE(first.words().empty());
    ASSERT_FALSE(second.words().empty());
    EXPECT_EQ(second.words().front()->Width, 7);
    d.table.setTabWidth(8);
    EXPECT_EQ(second.words().front()->Width, -1);
    EXPECT_EQ(second.TABCHAR(), QStringLiteral("        "));
    d.table.setTabWidth(-1);
    EXPECT_EQ(second.TABCHAR(), QString());
}

TEST(LineParsing, DisplayedCharactersSegmentsUnderXAndColouredRanges)
{
    Doc d(QStringLiteral("a \tb\r\n"));
    const TextLine line = d.table.getLine(0);
    struct Case {
        qint64 offset;
        bool invisible;
        QString shown;
    } cases[] = {{0, false, "a"}, {1, false, " "}, {2, false, "    "}, {4, true, "\u00b6"}, {5, true, "\u00b6"}, {4, false, ""}, {6, true, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(line.CharToDisplayAt(d.buffer, c.offset, c.invisible), c.shown) << c.offset;

    Doc two(QStringLiteral("ab cd"));
    TextLine l = two.table.getLine(0);
    EXPECT_EQ(l.LocalSegmentForXPos(3), nullptr);
    l.ParseLine(two.buffer, 0);
    const Segments w = l.words();   // "ab", " ", "cd"
    w[0]->Width = 10;
    w[1]->Width = 20;
    w[2]->Width = 5;
    // The right edges lie at 10, 30 and 35, and an edge belongs to the segment it ends: 10 is in
    // the first, 11 in the second. Past the last edge, and left of zero, the last segment is the
    // answer.
    struct X {
        qint64 x;
        int segment;
    } xs[] = {{0, 0}, {10, 0}, {11, 1}, {30, 1}, {31, 2}, {99, 2}, {-5, 2}};
    for (const X& x : xs)
        EXPECT_EQ(l.LocalSegmentForXPos(x.x), w[x.segment]) << x.x;

    w[2]->BackgroundColor = 0xFFEE00;
    w[2]->HasBackgroundColor = true;
    std::vector<CharSelection> ranges;
    l.AppendHighlightedWords(ranges, 7);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].Offset(), 3);
    EXPECT_EQ(ranges[0].Length(), 2);
    EXPECT_EQ(ranges[0].StartLine, 7);
    EXPECT_EQ(ranges[0].EndLine, 7);
    EXPECT_EQ(ranges[0].SelectionColor, 0xFFEE00u);
    EXPECT_TRUE(ranges[0].LosesFocus);
}

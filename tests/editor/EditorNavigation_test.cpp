// Stepping through placeholders and folding around the caret with the editor control.
#include "PlaceholderField.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace editor;

using NavigationField = editor_test::PlaceholderField;

TEST(EditorPlaceholders, StepsThroughPlaceholdersIncludingOneAtALineStartAndWraps)
{
    NavigationField f("x {#one#} y\n{#two#} z\nend {#3#}");
    QSignalSpy sel(&f, &ZideruVodeVidaz::SelChanged);
    QSignalSpy picked(&f, &ZideruVodeVidaz::PlaceholderSelected);

    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#one#}");
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(sel.size(), 1);
    EXPECT_EQ(picked[0][0].toString(), "one");
    // The second argument is the line index, not a text offset: {#one#} begins at offset 2, yet 0
    // is expected.
    EXPECT_EQ(picked[0][1].toLongLong(), 0);

    // Begins at the first character of line 1.
    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#two#}");
    EXPECT_EQ(picked.last()[1].toLongLong(), 1);

    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#3#}");
    // {#3#} is the last placeholder, so the search goes on from the start of the text.
    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#one#}");
    EXPECT_EQ(picked.size(), 4);
}

TEST(EditorPlaceholders, WrapsToAPlaceholderAtTheStartOfTheText)
{
    NavigationField f("{#a#} x\n");
    // The caret stands at offset 8, behind everything, so only a wrapped search that includes
    // offset 0 can find {#a#}.
    f.setCaretPos(f.TextLength());   // the empty line after the final break
    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#a#}");
}

TEST(EditorPlaceholders, WithoutPlaceholdersNothingChanges)
{
    NavigationField f("plain\ntext");
    // A caret away from 0 shows that a failed search does not reset it either.
    f.setCaretPos(3);
    QSignalSpy sel(&f, &ZideruVodeVidaz::SelChanged);
    QSignalSpy picked(&f, &ZideruVodeVidaz::PlaceholderSelected);
    f.SelectNextPlaceholder();
    EXPECT_EQ(f.CaretPos(), 3);
    EXPECT_EQ(f.SelLength(), 0);
    EXPECT_TRUE(sel.isEmpty());
    EXPECT_TRUE(picked.isEmpty());
}

TEST(EditorPlaceholders, SkipsPlaceholdersInFoldedBlocks)
{
    NavigationField f("<a>\n{#hidden#}\n</a>\n{#shown#}\n");
    f.setEnableLineFoldings(true);
    f.ToggleLineFold(0);
    ASSERT_FALSE(f.lines().getLine(1).visible());
    f.SelectNextPlaceholder();
    EXPECT_EQ(f.selected(), "{#shown#}");
}

TEST(EditorFolding, FoldBlockAtCaretFoldsTheCaretsBlockAndUnfoldsItAgain)
{
    NavigationField f("<a>\nx\n</a>\nafter\n");
    f.setEnableLineFoldings(true);
    f.setCaretPos(f.lines().getLine(1).Offset() + 1);
    f.FoldBlockAtCaretPos();
    EXPECT_TRUE(f.lines().getLine(0).folded());
    EXPECT_FALSE(f.lines().getLine(1).visible());
    EXPECT_EQ(f.CaretPos(), 0);   // the hidden caret went to the block's first line
    f.FoldBlockAtCaretPos();
    EXPECT_FALSE(f.lines().getLine(0).folded());
    EXPECT_TRUE(f.lines().getLine(1).visible());

    f.setCaretPos(f.lines().getLine(3).Offset());   // "after": in no block
    f.FoldBlockAtCaretPos();
    EXPECT_FALSE(f.lines().getLine(0).folded());

    f.setEnableLineFoldings(false);
    // Offset 1 lies on the "<a>" line, where the command would fold the block if folding were
    // enabled.
    f.setCaretPos(1);
    f.FoldBlockAtCaretPos();
    EXPECT_FALSE(f.lines().getLine(0).folded());
}

TEST(EditorFolding, CaretAfterAFinalLineBreakIsOnNoFoldedLine)
{
    NavigationField f("<a>\nx\n</a>\n");
    f.setEnableLineFoldings(true);
    f.ToggleLineFold(0);
    ASSERT_TRUE(f.lines().getLine(0).folded());
    f.setCaretPos(f.TextLength());
    ASSERT_GE(f.CaretLine(), 3);

    f.FoldBlockAtCaretPos();
    f.lines().revealLine(f.CaretLine());
    // Count() is one past the last index, so the call must leave the folds alone.
    f.lines().revealLine(f.lines().Count());
    EXPECT_TRUE(f.lines().getLine(0).folded());
    EXPECT_FALSE(f.lines().getLine(2).visible());
    EXPECT_EQ(f.CaretPos(), f.TextLength());
}

TEST(EditorFolding, RevealLineOpensEveryFoldHidingTheLine)
{
    NavigationField f("<a>\n<b>\nx\n</b>\n</a>\n<c>\ny\n</c>\n");
    f.setEnableLineFoldings(true);
    f.ToggleLineFold(1);
    f.ToggleLineFold(0);
    f.ToggleLineFold(5);
    ASSERT_FALSE(f.lines().getLine(2).visible());

    f.lines().revealLine(2);
    for (qint64 i = 0; i <= 5; ++i)
        EXPECT_TRUE(f.lines().getLine(i).visible()) << i;
    EXPECT_FALSE(f.lines().getLine(0).folded());
    EXPECT_FALSE(f.lines().getLine(1).folded());
    EXPECT_TRUE(f.lines().getLine(5).folded());   // another block stays folded

    f.lines().revealLine(-1);
    EXPECT_FALSE(f.lines().getLine(6).visible());
}

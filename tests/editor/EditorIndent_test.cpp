// Indenting lines by hand with the editor control.
#include "editor/ZideruVodeVidaz.h"

#include <gtest/gtest.h>

using namespace editor;

TEST(EditorIndent, IndentAndUnindentLinesAsOneUndoStep)
{
    ZideruVodeVidaz f;
    f.setText("a\n\tb\n c\nd");
    f.setSelection(2, 4);   // "\tb\n " : kept over the same text
    const qint64 suspended = f.ignoreRepaintCount();
    f.IndentLines(0, 2, true);
    EXPECT_EQ(f.Text(), "\ta\n\t\tb\n\t c\nd");
    EXPECT_EQ(f.SelText(), "\tb\n\t ");
    EXPECT_EQ(f.ignoreRepaintCount(), suspended);
    f.Undo();
    EXPECT_EQ(f.Text(), "a\n\tb\n c\nd");

    f.CurrentEventID = 0;
    f.IndentLines(0, 9, false);   // only leading tabs go; lines past the end are skipped
    EXPECT_EQ(f.Text(), "a\nb\n c\nd");
    f.Undo();
    EXPECT_EQ(f.Text(), "a\n\tb\n c\nd");

    EXPECT_EQ(ZideruVodeVidaz::indentStr(3), "\t\t\t");
    EXPECT_EQ(ZideruVodeVidaz::indentStr(1000).size(), 256);
}

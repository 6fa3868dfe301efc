/*
 * Checks that the editor field and the document beneath it stay in step: a refused edit builds no
 * storage, and edits or undo steps made straight on the document show in the field's text, line
 * count and caret.
 */
#include "editor/ZideruVodeVidaz.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using editor::ZideruVodeVidaz;

TEST(EditorDocument, ARefusedEditOnAFreshReadOnlyFieldMakesNoText)
{
    ZideruVodeVidaz f;
    f.setReadOnly(true);
    f.Insert(0, QStringLiteral("x"));
    EXPECT_FALSE(f.hasStorage());
    EXPECT_FALSE(f.hasLines());
}

TEST(EditorDocument, TheFieldFollowsEditsAndUndoStepsMadeOnItsDocument)
{
    ZideruVodeVidaz f;
    f.setText(QStringLiteral("one\ntwo"));
    QSignalSpy inserted(&f, &ZideruVodeVidaz::TextInserted);
    // Replaces "two", offsets 4 to 7; the caret ends up behind the new text.
    f.document().replace(4, 3, QStringLiteral("2\n3"), true, 5);
    EXPECT_EQ(f.Text(), QStringLiteral("one\n2\n3"));
    EXPECT_EQ(f.LineCount(), 3);
    EXPECT_EQ(f.CaretPos(), 7);
    EXPECT_EQ(inserted.count(), 1);
    f.document().undo().Undo();
    EXPECT_EQ(f.Text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(f.LineCount(), 2);
    EXPECT_EQ(f.CaretPos(), 0);   // where it stood before the edit
    EXPECT_EQ(inserted.count(), 1);   // undo tells no insertion
}

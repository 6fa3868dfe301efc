/*
 * Checks how a mouse press becomes an editor command from its position, the shift key and the
 * current selection, and how far the mouse must move before a drag begins. Each press is a plain
 * value passed to actionFor, so no widget or event loop is needed.
 */
#include "editor/MouseMap.h"

#include <gtest/gtest.h>

using editor::MousePress;
using editor::PressCommand;
namespace MouseMap = editor::MouseMap;

TEST(MouseMap, APressFoldsSelectsALineDragsTheSelectionOrPlacesTheCaret)
{
    struct Case {
        const char* what;
        MousePress press;  // gutter 40 px with a 12 px fold column; selection 10..20, anchor 20
        PressCommand command;
        qint64 anchor, caret;
    };
    // Varies only x, shift, foldable and the text position. The fold column takes the gutter's
    // last 12 pixels, x 28 to 39, so 27 is still a line number and 40 is the first pixel of text.
    auto at = [](int x, bool shift, bool foldable, qint64 pos) {
        return MousePress{{x, 5}, shift, 40, 12, foldable, pos, 10, 10, 20};
    };
    const Case cases[] = {
        {"fold column over a block", at(28, false, true, 0), PressCommand::FoldLine, 0, 0},
        {"fold column, nothing to fold", at(39, false, false, 0), PressCommand::SelectLine, 0, 0},
        {"line numbers", at(27, true, true, 0), PressCommand::SelectLine, 0, 0},
        {"at the selection's start", at(50, false, false, 10), PressCommand::DragSelection, 0, 0},
        {"at the selection's end", at(50, false, false, 20), PressCommand::DragSelection, 0, 0},
        {"shift inside extends", at(50, true, false, 15), PressCommand::Select, 20, 15},
        {"outside", at(40, false, false, 21), PressCommand::Select, 21, 21},
    };
    for (const Case& c : cases) {
        const auto got = MouseMap::actionFor(c.press);
        EXPECT_EQ(int(got.command), int(c.command)) << c.what;
        // Anchor and caret count for Select alone; the zeros in the other rows are fillers.
        if (c.command == PressCommand::Select) {
            EXPECT_EQ(got.anchor, c.anchor) << c.what;
            EXPECT_EQ(got.caret, c.caret) << c.what;
        }
    }
    const MousePress noSelection{{50, 5}, false, 40, 12, false, 7, 7, 0, 7};
    EXPECT_EQ(int(MouseMap::actionFor(noSelection).command), int(PressCommand::Select)) << "an empty selection is no drag";
}

TEST(MouseMap, AMoveStartsADragFromFourPixelsOnEitherAxis)
{
    // Three pixels on both axes are not enough, so the distances are not added up.
    EXPECT_FALSE(MouseMap::movedFarEnough({10, 10}, {13, 7}));
    EXPECT_TRUE(MouseMap::movedFarEnough({10, 10}, {14, 10}));
    EXPECT_TRUE(MouseMap::movedFarEnough({10, 10}, {10, 6}));
}

#include "editor/ViewColours.h"

#include <gtest/gtest.h>

using editor::Color;
using editor::ViewColours;

TEST(ViewColours, AssignedProvidedAndDerivedColours)
{
    // The tests run in the light appearance.
    ViewColours c;
    const QString text = QStringLiteral("ZideruVodeVidaz.TextColor.Get");
    c.setLight(0x123456, QStringLiteral("ZideruVodeVidaz.TextColor.Set"));
    EXPECT_EQ(c.get(text), Color(0x123456));
    EXPECT_TRUE(c.hasLight(text));

    int asked = 0;
    const QString caret = QStringLiteral("ZideruVodeVidaz.CaretColor.Get");
    c.setProvider([&] { return Color(++asked); }, caret);
    EXPECT_EQ(c.get(caret), Color(1));
    EXPECT_EQ(c.get(caret), Color(1));   // asked once, then kept
    c.forgetDerived();
    EXPECT_EQ(c.get(caret), Color(1));   // a provider's colour is no derived one

    // Read without an assignment: derived, and derived again after forgetDerived.
    const QString border = QStringLiteral("ZideruVodeVidaz.BorderColor.Get");
    EXPECT_FALSE(c.hasLight(border));
    const Color derived = c.get(border);
    EXPECT_TRUE(c.hasLight(border));
    c.forgetDerived();
    EXPECT_EQ(c.get(border), derived);
    c.setLight(0xABCDEF, border);
    c.forgetDerived();
    EXPECT_EQ(c.get(border), Color(0xABCDEF));
}

/*
 * Checks that font names resolve to fonts of the wanted family and size, and that a style once
 * built is kept and handed out again by reference.
 */
#include "editor/ViewFonts.h"

#include <gtest/gtest.h>

using editor::ViewFonts;

TEST(ViewFonts, ResolvesNamesAndKeepsStylesUntilTheFontChanges)
{
    const QFont system = ViewFonts::resolve(QStringLiteral("smallSystem"), 0);
    EXPECT_EQ(system.pointSizeF(), 12.0);
    EXPECT_FALSE(system.kerning());
    EXPECT_EQ(ViewFonts::resolve(QStringLiteral("Liberation Mono"), 9).family(), QStringLiteral("Liberation Mono"));

    ViewFonts fonts;
    // The address is compared after another style has been added, so adding one must not move
    // those already handed out.
    const ViewFonts::Style* plain = &fonts.text(QStringLiteral("System"), 10, false, false, false);
    const ViewFonts::Style& bold = fonts.text(QStringLiteral("System"), 10, true, false, true);
    EXPECT_TRUE(bold.font.bold());
    EXPECT_TRUE(bold.font.underline());
    EXPECT_FALSE(plain->font.bold());
    EXPECT_EQ(&fonts.text(QStringLiteral("System"), 10, false, false, false), plain);
    EXPECT_EQ(fonts.text(QStringLiteral("System"), 14, false, false, false).font.pointSizeF(), 14.0);
    EXPECT_EQ(fonts.numbers(QStringLiteral("System"), 9).pointSizeF(), 9.0);
}

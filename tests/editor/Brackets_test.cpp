#include "editor/Brackets.h"

#include <gtest/gtest.h>

namespace Brackets = editor::Brackets;
using editor::GapBuffer;

TEST(Brackets, PartnersCountNestedPairsInBothDirections)
{
    // Offsets in characters; "é" and "😀" are several bytes each.
    GapBuffer b;
    b.setText(QStringLiteral("a(é[b]{(😀)}) ) (x"));
    b.insert(5, QStringLiteral(""));   // the gap inside the text
    struct Case {
        const char* bracket;
        qint64 offset;
        qint64 partnerAt;
        const char* partner;
    } cases[] = {
        {"(", 1, 11, ")"},  {"[", 3, 5, "]"},  {"{", 6, 10, "}"}, {"(", 7, 9, ")"},
        {")", 11, 1, "("},  {")", 9, 7, "("},  {"}", 10, 6, "{"}, {")", 13, -1, "("},
        {"(", 15, -1, ")"}, {"x", 16, -1, ""}, {")", 0, -1, "("}, {"(", 16, -1, ")"},
    };
    for (const Case& c : cases) {
        QString partner;
        const QString bracket = QString::fromUtf8(c.bracket);
        const qint64 at = Brackets::isClosing(bracket) ? Brackets::previous(b, bracket, c.offset, partner)
                                                       : Brackets::next(b, bracket, c.offset, partner);
        EXPECT_EQ(at, c.partnerAt) << c.bracket << " at " << c.offset;
        EXPECT_EQ(partner, QString::fromUtf8(c.partner)) << c.bracket << " at " << c.offset;
    }
    EXPECT_TRUE(Brackets::isBlockChar(QStringLiteral("ab}")));
    EXPECT_FALSE(Brackets::isBlockChar(QStringLiteral("<a>")));
    EXPECT_FALSE(Brackets::isClosing(QStringLiteral("))")));
}

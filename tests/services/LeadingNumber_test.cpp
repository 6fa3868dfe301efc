// The number at the start of a text, as the server's answers, the settings and the time fields use it.
#include "services/ErrorHook.h"
#include "services/LeadingNumber.h"

#include <gtest/gtest.h>
#include <limits>

TEST(LeadingNumber, WholeAndDecimalNumbersAtTheStart)
{
    const struct {
        const char* text;
        qint64 integer;
        double number;
    } cases[] = {
        {"2025", 2025, 2025},     {" 2025x", 2025, 2025},  {"-12.5s", -12, -12.5}, {"+7", 7, 7},
        {"1e3", 1, 1000},         {".5", 0, 0.5},          {"", 0, 0},             {"abc", 0, 0},
        {"- 3", 0, 0},            {"0042", 42, 42},        {"\t9", 9, 9},          {"١٢", 0, 0}, // other digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInteger(QString::fromUtf8(c.text)), c.integer);
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.number);
    }
    EXPECT_EQ(leadingInteger(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_THROW(leadingInteger(QStringLiteral("99999999999999999999")), RuntimeException);
}

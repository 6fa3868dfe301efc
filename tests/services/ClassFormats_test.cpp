/*
 * Runs ClassFormats against tables of texts: its checks of times, speeds, addresses, numbers and
 * names, its tests for zero, and its conversion of times to seconds. The checks share one
 * signature, so a table row joins a member pointer with the texts it must accept and refuse, and
 * runCases walks the rows. The conversions are called directly, with their results, reported
 * errors and debug lines compared. The last test relies on the log file that all ClassLog
 * instances share, so it resets that state at both ends.
 */
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "support/TestErrors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Check = bool (ClassFormats::*)(const QString&);
// One check with its texts. The name is there for the failure message, because a member pointer
// does not print as anything readable.
struct Case {
    Check check;
    const char* name;
    std::vector<const char*> pass;
    std::vector<const char*> fail;
};

void runCases(const std::vector<Case>& cases)
{
    // One instance serves all rows, so no check may depend on what an earlier one left behind.
    ClassFormats f;
    for (const Case& c : cases) {
        for (const char* v : c.pass)
            EXPECT_TRUE((f.*c.check)(QString::fromUtf8(v))) << c.name << " should pass '" << v << "'";
        for (const char* v : c.fail)
            EXPECT_FALSE((f.*c.check)(QString::fromUtf8(v))) << c.name << " should fail '" << v << "'";
    }
}

} // namespace

TEST(Formats, TimeChecks)
{
    // The two-line texts catch a pattern whose anchors match at each line: "07:05" passes alone,
    // but "07:05\n07:05" must not. Empty text passes where it is listed, so an empty field counts
    // as well-formed.
    runCases({
        {&ClassFormats::CheckTimeFormat_TOD_HHMMRegEx, "TOD_HHMM",
         {"7:05", "07:05", " 07:05 ", "", "   ", "23:59"},
         {"24:00", "23:60", "7:5", "1:00:00", "07:05\n07:05"}},
        {&ClassFormats::CheckTimeFormat_TOD_HHMMSSRegEx, "TOD_HHMMSS",
         {"23:59:59", "7:05:09", ""},
         {"23:59:59.0", "24:00:00", "23:59:59\n23:59:59"}},
        {&ClassFormats::CheckTimeFormat_TOD_HHMMSSZZRegEx, "TOD_HHMMSSZZ",
         {"12:00:00.25"},
         {"12:00:00.2", "12:00:00.250", "12:00:00.25\n12:00:00.25"}},
        {&ClassFormats::CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx, "TOD_ZZZ_zzz",
         {"12:00:00.250", "12:00:00.2501", "12:00:00.25012", "12:00:00.250123"},
         {"12:00:00.25", "12:00:00.2501234", "12:00:00.250\n12:00:00.250"}},
        {&ClassFormats::CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx, "TOD_ZZ_zzzz",
         {"12:00:00.25", "12:00:00.250123"},
         {"12:00:00.2", "12:00:00.2501234", "12:00:00.25\n12:00:00.25"}},
        {&ClassFormats::CheckTimeFormat_HHMMSSZRegEx, "HHMMSSZ",
         {"59.9", "5.9", "0.0", "1:05.3", "1:2:3.4", "1:02:03.4", "99:59:59.9", "75:30.5", ""},
         {"60.0", "1:60.0", ".5", "123:00.0", "1:02:03.45", "5.9\n5.9"}},
        {&ClassFormats::CheckTimeFormat_HHMMSSZZRegEx, "HHMMSSZZ",
         {"59.99", "1:02.34", "1:02:03.45"},
         {"1:02.3", "59.99\n1.00"}},
    });
}

TEST(Formats, SpeedEmailTelephoneName)
{
    // Speed does not ignore blanks, and "95.12\n" catches an end anchor that tolerates a final
    // line break. A telephone number needs + or 00 and then at least four digits, so "+1234"
    // passes and "+123" fails. The name rows probe the edge of the range À to ÿ: the bytes C3 97
    // and C3 B7 are the signs × and ÷ inside it, while C4 80 is the first character after it.
    runCases({
        {&ClassFormats::CheckSpeedFormat_kKKMMmRegEx, "Speed",
         {"95.12", "100.00", "105.125", ""},
         {"5.12", "95.1", "95.1234", "1000.00", "95,12", " ", " 95.12", "95.12\n"}},
        {&ClassFormats::ValidateEmail, "Email",
         {"", "a@b.cd", "a@b.abcdefghij", "first.last+tag@mail.example.co.uk", "x_y-z@host.ch"},
         {"a@b.c", "a@b.abcdefghijk", "a b@c.de", "@b.cd", "a@.cd", "a@", "a@b.c1", "a@b.de\nx"}},
        {&ClassFormats::ValidateTelephone, "Telephone",
         {"+1234", "001234", "+41 (0)79/123-45.67", " +1234 "},
         {"+123", "00123", "41791234567", "", "   ", "+1234\nx"}},
        {&ClassFormats::CheckName_RegEx, "Name",
         {"Müller", "Ärger", "Ölberg", "À", "ÿ", ".a", ",a", "-a", " a", "O'Neil", "A123",
          "\xC3\x97", "\xC3\xB7"},
         {"1abc", "", "\xC4\x80"}},
    });
}

TEST(Formats, ZeroTests)
{
    // Digits beyond the checked precision do not count: "00:00:00.009" is still zero to hundredths
    // and "00:00:30" is zero to the minute. Too few digits fail, and an empty text is not a zero.
    runCases({
        {&ClassFormats::CheckZeroTime_HHMMSSZZ, "ZeroHHMMSSZZ",
         {"00:00:00.00", "0:00:00.00", "00:00.00", "0:00.00", "00.00", "0.00", "00:00:00.009", " 0.00 "},
         {"00:00:01.00", "10:00:00.00", "0:00:00.5", "0.0", "0:00.0", "", "  "}},
        {&ClassFormats::CheckZeroTime_HHMMSSZZZ, "ZeroHHMMSSZZZ",
         {"00:00:00.000", "0.000", "0.0001"},
         {"00:00:00.00", "1:00:00.000", ""}},
        {&ClassFormats::CheckZeroTime_MSSZZ, "ZeroMSSZZ",
         {"0:00.00", "00.00", "0.00"},
         {"00:00.00", ""}},
        {&ClassFormats::CheckZeroTime_HHMMSS, "ZeroHHMMSS",
         {"00:00:00", "00:00:00.5"},
         {"0:00:00", "00:00:01", ""}},
        {&ClassFormats::CheckZeroTime_HHMM, "ZeroHHMM",
         {"00:00", " 00:00 ", "00:00:30"},
         {"0:00", "00:01", "", " "}},
        {&ClassFormats::CheckZeroSpeed_kKKMM, "ZeroSpeed",
         {"0.00", "00.00", "000.00", "0.005", "00.001"},
         {"0.10", "100.00", "0.0", "00.0", "000.0", ""}},
    });
}

TEST(Formats, SecondsFromTime)
{
    QStringList reported;
    TestErrors errors;
    // The handler is assigned to errors only further down, and f must use it then. Both errors and
    // reported are declared before f and so outlive it.
    ClassFormats f(&errors);
    // At least one colon and at most three fields are needed, anything else reads as 0. "12:30" is
    // minutes and seconds, 12 * 60 + 30 = 750, and "08:30:15.001" is 28800 + 1800 + 15.001. A
    // second point ends the fraction, so "10:00:00.1.2" gives 36000.1.
    const std::vector<std::pair<const char*, double>> table = {
        {"", 0}, {"  ", 0}, {"08:30:15.001", 30615.001}, {"1:02:03.5", 3723.5}, {"12:30", 750},
        {"0:05.25", 5.25}, {"10:00:00", 36000}, {"12.5", 0}, {"1:2:3:4", 0}, {"10:00:00.", 36000},
        {"10:00:00.1.2", 36000.1}, {" 0:05.25 ", 5.25}, {"0:00.123456", 0.123456},
        {"0:00.1234567", 0.123456}, // a seventh digit is cut, not shifted in
    };
    for (const auto& [text, seconds] : table)
        EXPECT_DOUBLE_EQ(f.Get_SecondsFromTime(text), seconds) << text;

    // Fields too large for a count of seconds are reported and read as 0, never wrapped.
    errors.handler = [&](const std::exception&, const QString& where) { reported << where; };
    // The first two numbers fit into 64 bits but overflow once multiplied by 3600 or 60; the third
    // does not fit even before that.
    for (const char* text : {"9999999999999999:00:00", "0:999999999999999999:00", "99999999999999999999:00:00"})
        EXPECT_EQ(f.Get_SecondsFromTime(text), 0) << text;
    // The oversized time reads as 0 and the other as 1, hence -1. This call adds the fourth report
    // to the three from the loop.
    EXPECT_EQ(f.Get_TODDiffAsSeconds("9999999999999999:00:00", "0:00:01", false), -1);
    errors.handler = nullptr;
    EXPECT_EQ(reported, QStringList(4, QStringLiteral("ClassFormats.Get_SecondsFromTime")));
}

TEST(Formats, DifferencesAreRoundedToMillionths)
{
    ClassFormats f;
    const double d = f.Get_TODDiffAsSeconds("08:30:15.001", "08:30:15.000", false);
    // Compared exactly on purpose: a limit test such as d > 0.001 gives the wrong answer if the
    // last bits of the subtraction remain.
    EXPECT_EQ(d, 0.001);
    EXPECT_FALSE(d > 0.001);
    EXPECT_GT(30615.001 - 30615.000, 0.001); // what the raw difference would say
    EXPECT_EQ(f.Get_TODDiffAsSeconds("09:00:00.000", "09:00:01.500", false), -1.5);
    EXPECT_EQ(f.Get_TODDiffAsSeconds("09:00:00.000", "09:00:01.500", true), 1.5);
    // A blank time makes the difference 0. Read as midnight, it would give 32401.5 here.
    EXPECT_EQ(f.Get_TODDiffAsSeconds("", "09:00:01.500", true), 0);
    EXPECT_EQ(f.Get_TODDiffAsSeconds("09:00:00", "  ", true), 0);
    EXPECT_EQ(f.Get_TODDiffAsSeconds("09:00:00", "09:00:00", false), 0);
    // Nothing wraps at midnight: 1 - 86399 = -86398.
    EXPECT_EQ(f.Get_TODDiffAsSeconds("00:00:01.000", "23:59:59.000", false), -86398);
    EXPECT_EQ(f.Get_SecondsDiffAsSeconds(10.0000004, 10, false), 0);
    // Rounding -0.0000004 can yield negative zero, which compares equal to 0, so only the sign bit
    // shows it.
    EXPECT_FALSE(std::signbit(f.Get_SecondsDiffAsSeconds(10, 10.0000004, false)));
    EXPECT_EQ(f.Get_SecondsDiffAsSeconds(10, 10.0000006, true), 0.000001);
}

TEST(Formats, ConversionsWriteTheirDebugLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.log");
    ClassLog::resetShared();
    // Sets the shared file, to which the log inside f then writes too.
    ClassLog log(QString(), path);
    ClassLog::setLogDebug(1);
    {
        ClassFormats f; // its log loads the switches: no settings yet, so debug goes off again
        ClassLog::setLogDebug(1);
        f.Get_SecondsFromTime("");
        f.Get_TODDiffAsSeconds("", "1:00", false);
        f.Get_SecondsDiffAsSeconds(2, 1, false);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // An empty text still gets its line: nothing stands before the first dash, and the fields are
    // all zero with a six-digit fraction.
    EXPECT_TRUE(text.contains("[DEBUG] | ClassFormats.Get_SecondsFromTime ||  - 0 0 0 000000 - time in seconds:0\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Get_TODDiffAsSeconds"));
    EXPECT_EQ(text.count("ClassFormats.Get_SecondsDiffAsSeconds"), 4);
    EXPECT_FALSE(text.contains("formatted calc. precision"));
    EXPECT_TRUE(text.contains("timeA: 2, timeB: 1, timeA - timeB: 1\n"));
    // The shared path would otherwise still point into the temporary folder, which goes away with
    // dir.
    ClassLog::resetShared();
}

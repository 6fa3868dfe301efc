/*
 * Checks the report model that a checker builds: a keyed map of report values and a second map of
 * issues with the same keys. Building a checker or calling Define_Racesheet resets both, while
 * Define_CheckIssues alone copies the current report values into the issues. A checker works
 * directly on the maps of the session it is given, so separate sessions stay independent.
 */
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"

#include <QMetaType>
#include <gtest/gtest.h>

using C = ClassRacesheetCheck;

TEST(ReportModel, DefaultsAfterConstruction)
{
    const C check;
    EXPECT_TRUE(check.Formats && check.Log);
    EXPECT_FALSE(check.Databaseoperation); // the look-ups are handed in, never made here
    const OrderedMap& m = check.Racesheet;
    // Seven integers, three flags, 228 texts and the unset Runs_used make up the 239 keys counted
    // below.
    ASSERT_EQ(m.size(), 239);
    EXPECT_EQ(m.keys().first(), "A_brand");
    EXPECT_EQ(m.keys().last(), "XMLversion");
    EXPECT_EQ(m.keys().indexOf("Runs_used"), m.keys().indexOf("Runs") + 1);
    EXPECT_TRUE(m.contains("Heatstartgates_category"));
    EXPECT_FALSE(m.contains("Heatstatrgates_category"));

    QStringList integers, flags, texts;
    // Sorts the keys by the type stored, since a default of the wrong type would still look right
    // as text.
    for (const auto& [key, value] : m) {
        switch (value.typeId()) {
        case QMetaType::LongLong:
            integers << QStringLiteral("%1=%2").arg(key).arg(value.toLongLong());
            break;
        case QMetaType::Bool:
            EXPECT_FALSE(value.toBool()) << key.toStdString();
            flags << key;
            break;
        case QMetaType::QString:
            EXPECT_TRUE(value.toString().isEmpty()) << key.toStdString();
            texts << key;
            break;
        default:
            // Runs_used starts as an invalid value, so it has no type of its own and ends up here.
            EXPECT_EQ(key, "Runs_used");
            EXPECT_FALSE(value.isValid());
        }
    }
    EXPECT_EQ(integers, (QStringList{"Checkedbytd=0", "Inmail_id=0", "Racecodex=0", "Runs=1",
                                     "Seasoncode=0", "Start_category=0", "Start2_category=0"}));
    EXPECT_EQ(flags, (QStringList{"A_Timer_notused", "B_Timer_notused", "Voicecom_information"}));
    EXPECT_EQ(texts.size(), 228);
    EXPECT_EQ(check.CheckIssues, check.Racesheet);
}

TEST(ReportModel, RebuildStartsFromDefaultsAndIssuesFollowTheModel)
{
    C check;
    check.Define_Racesheet();
    const OrderedMap defaults = check.Racesheet;

    check.Racesheet.insert("Racecodex", "1234");
    check.Racesheet.insert("Runs_used", QVariantList{qint64(1), qint64(2)});
    check.CheckIssues.insert("Racecodex", "Competition codex");
    // The copy must keep 1234 after the rebuild, so a reader never sees its report change
    // underneath it.
    const OrderedMap heldByReader = check.Racesheet; // a reader's copy outlives the rebuild

    check.Define_Racesheet();
    EXPECT_EQ(check.Racesheet, defaults);
    EXPECT_EQ(check.CheckIssues, defaults);
    // The issues start as a copy of the report, so an integer key reads 0 rather than an empty
    // text.
    EXPECT_EQ(check.CheckIssues.at("Racecodex").toString(), "0"); // "0" means no issue
    EXPECT_EQ(heldByReader.at("Racecodex").toString(), "1234");

    // Called alone, the issues copy the current values; the two maps stay independent.
    check.Racesheet.insert("Location", "Kitzbuehel");
    // Location now holds a report value and not a message, so the copy is meant to be taken before
    // the report is filled.
    check.Define_CheckIssues();
    EXPECT_EQ(check.CheckIssues.at("Location").toString(), "Kitzbuehel");
    check.CheckIssues.insert("Location", "Location");
    EXPECT_EQ(check.Racesheet.at("Location").toString(), "Kitzbuehel");
    EXPECT_THROW(check.Racesheet.at("No_such_key"), std::out_of_range);
}

TEST(ReportModel, EachSessionHoldsItsOwnReportAndIssues)
{
    ReportSession first, second;
    C a(first);
    const C b(second);
    // Same address, not just equal content: changes through the checker are changes to the
    // session.
    EXPECT_EQ(&a.Racesheet, &first.racesheet);
    EXPECT_EQ(&b.CheckIssues, &second.checkIssues);
    ASSERT_EQ(first.racesheet.size(), 239);
    EXPECT_EQ(second.checkIssues, second.racesheet);

    a.Racesheet.insert("Location", "Are");
    a.CheckIssues.insert("Location", "Location");
    EXPECT_EQ(second.racesheet.at("Location").toString(), "");
    EXPECT_EQ(second.checkIssues.at("Location").toString(), "");

    // A checker made over a session that holds a report starts it anew.
    const C again(first);
    EXPECT_EQ(first.racesheet.at("Location").toString(), "");
    EXPECT_EQ(first.checkIssues.at("Location").toString(), "");
}

// The four content sections in one document: each starts where the one before ended, and the
// file is sound.
#include "SectionFixture.h"

using namespace pdftest;

// Runs four sections through one document from a single set of race data, then checks the run in
// stages: that a file was written, that the positions recorded around each section join up, that
// each section produced something, that no report was raised, and that an outside tool accepts the
// file.
TEST_F(SectionTest, ContentSectionsFollowEachOtherOnTheFirstPage)
{
    set({{"Location", "Davos"}, {"Catcode", "WC"}, {"Nation", "SUI"}, {"Eventdescription", "Sprint"},
         {"Disciplinecode", "SF"}, {"Eventname", "Davos Nordic"}, {"Gender", "W"}, {"Genderdescription", "Women"},
         {"Racedate", "12.12.2025"}, {"Seasoncode", "2026"}, {"Racecodex", "2101"},
         {"A_brand", "ALGE"}, {"A_model", "Timy3"}, {"A_serial", "11"}, {"A_homol", "T-1"},
         {"B_brand", "ALGE"}, {"B_model", "Timy3"}, {"B_serial", "12"}, {"B_homol", "T-1"},
         {"A_connect", "Radio"}, {"B_connect", "Cable"}, {"V_connect", "Radio"},
         {"Start_brand", "ALGE"}, {"Start_model", "SG3"}, {"Start_serial", "21"}, {"Start_homol", "S"},
         {"A_cel_brand", "ALGE"}, {"A_cel_model", "PR1a"}, {"A_cel_serial", "41"}, {"A_cel_homol", "C"},
         {"A_photo_brand", "Lynx"}, {"A_photo_model", "EtherLynx"}, {"A_photo_serial", "51"},
         {"Transponder_brand", "MyLaps"}, {"Transponder_model", "ProChip"}, {"Transponder_category", "active"},
         {"Heatstartgates_brand", ""}, {"Soft_brand", "Vola"}, {"Soft_version", "5.2"},
         {"B_Timer_notused", true}, {"B_notused", ""},
         {"Tdfirstname", "Anna"}, {"Tdlastname", "Muster"}, {"Tdnation", "SUI"}, {"CTfirstname", "Beat"},
         {"CTlastname", "Keller"}, {"CTnation", "SUI"}, {"Tcompany", "Timing AG"}, {"Tfirstname", "Carla"},
         {"Tlastname", "Rossi"}, {"Tnation", "ITA"}, {"Ttel", "+41 1234 5678"}, {"Temail", "carla@example.org"}});
    // The data above gives B_notused an empty text, and this sets the issue that goes with that
    // field.
    issue("B_notused", "Please enter the reason why System B was not used");
    const QStringList order{"PDF_EventData", "PDF_Timing_Devices", "PDF_Timing_Support_Devices", "PDF_Signature"};
    const Run r = make("CC", "WC", "SF", order, {{"Racedate", "12.12.2025"}, {"Catcode", "WC"}});
    ASSERT_TRUE(r.written);
    // Starts at 1 because the first section has no predecessor; at 1, the top before
    // PDF_Timing_Devices must equal the top after PDF_EventData.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_EQ(r.topBefore[order[i]], r.topAfter[order[i - 1]]) << order[i].toStdString();
    // A section that drew nothing and left the top unchanged would still pass the comparison
    // above, so each must also have output of its own.
    for (const QString& s : order)
        EXPECT_FALSE(r.of(s).empty()) << s.toStdString();
    EXPECT_LT(r.topAfter["PDF_Signature"], 680);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(' ').toStdString();
    // qpdf exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(run("qpdf", {"--check", r.file}).exitCode, 0);
    keepShot(render(r.file, 1, dir.path()), "content-sections-cc-sprint.png");
}

// A time of day typed into a run's field of a report that is otherwise clean: the field's own
// check on leaving it and the check in front of the saved report.
#include "CleanReportFixture.h"

#include "mainwindow/pages/TimingPage.h"

namespace {

using TimeOfDayTypingTest = CleanReportTest;

TEST_F(TimeOfDayTypingTest, AnImpossibleTimeOfDayTypedInRunTwoIsMarkedAndListedBeforeTheSave)
{
    cleanReportOnLastPage();
    w->page_Racesheet()->setSelectedPanelIndex(3);
    for (const char* name : {"txt_startTOD_first2_A", "txt_startTOD_last2_B"}) {
        SCOPED_TRACE(name);
        auto* f = w->registry().get<TextField>(QString::fromLatin1(name));
        ASSERT_FALSE(f->isHidden());
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, "99:99:99.9999");
        EXPECT_EQ(f->text(), "99:99:99.9999");
        w->timing().txt_finishTOD_first2_A()->setFocus(); // leaving the field checks it
        EXPECT_EQ(background(f), QColor(0xFF, 0xE9, 0x71));
    }
    w->page_Racesheet()->setSelectedPanelIndex(4);
    host->issueAnswers = {false};
    w->btn_wizard_continue_ok()->click();
    ASSERT_EQ(host->issuesShown.size(), 1);
    EXPECT_TRUE(shownKeys().contains("txt_startTOD_first2_A")) << shownKeys().join(", ").toStdString();
    EXPECT_TRUE(shownKeys().contains("txt_startTOD_last2_B")) << shownKeys().join(", ").toStdString();
    EXPECT_TRUE(xml->writes.isEmpty());
}

} // namespace

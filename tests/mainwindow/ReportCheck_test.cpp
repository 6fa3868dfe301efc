// The report check in front of the outputs, run over the real window: the busy window, the marks
// on text fields, the issues window answered by the test and the way back to the first issue; and
// the e-mail window that follows a saved report.
#include "CleanReportFixture.h"

#include "mainwindow/pages/TimingPage.h"

#include <vector>

namespace {

// Compared as vectors: Qt hands memcmp a null pointer for some pairs of empty lists.
template <class T>
std::vector<T> asVector(const QList<T>& l)
{
    return std::vector<T>(l.begin(), l.end());
}

const QColor kWarning(0xFF, 0xE9, 0x71);
const QColor kUnmarked(0xFF, 0xFF, 0xFF);

using ReportCheckTest = CleanReportTest;

TEST_F(ReportCheckTest, CleanReportGoesOutWithoutTheIssuesWindow)
{
    cleanReportOnLastPage();
    w->eventData().txt_location()->setFocus();
    w->Set_Textfield_Warning(w->eventData().txt_location()); // an earlier mark is cleared by the check
    w->btn_wizard_continue_ok()->click();
    ASSERT_TRUE(host->issuesShown.isEmpty()) << shownKeys().join(", ").toStdString();
    EXPECT_TRUE(w->checkdataissues.isEmpty());
    EXPECT_EQ(xml->writes, QList<bool>{false}); // saved, not viewed
    EXPECT_EQ(background(w->eventData().txt_location()), kUnmarked);
    EXPECT_EQ(host->processingTexts.last(), QStringLiteral("Check data..."));
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(w->loading, 0);
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);
    EXPECT_EQ(appState().RacesheetCheck->Racesheet.value("Location").toString(), " Sölden ");

    w->btn_outputs_MenuSelected(QStringLiteral("View XML"));
    EXPECT_TRUE(host->issuesShown.isEmpty());
    EXPECT_EQ(xml->writes, QList<bool>({false, true}));
}

TEST_F(ReportCheckTest, CancelLeadsBackToTheFirstIssueWithItsFieldMarked)
{
    cleanReportOnLastPage();
    w->form().setText("txt_location", "  ");
    w->form().setText("txt_syncconfirm1_A", "08:00:00.000"); // page 3: text keys, no field of that name
    w->form().setSelectedIndex("cbo_gender", 0);            // a pop-up: listed, never marked
    QColor whileShown;
    bool busyWhileShown = true;
    host->whileIssuesShown = [&] {
        whileShown = background(w->eventData().txt_location());
        busyWhileShown = host->processing;
    };
    w->btn_wizard_continue_ok()->click(); // no answer scripted: "Cancel and Check Data"

    ASSERT_EQ(host->issuesShown.size(), 1);
    EXPECT_EQ(host->issuesShown[0].kind, QStringLiteral("XML"));
    EXPECT_EQ(shownKeys(), QStringList({"txt_location", "cbo_gender", "Sync Time earlier", "Diff Sync Confirm Timer B"}));
    EXPECT_EQ(w->checkdataissues.keys(), shownKeys());
    EXPECT_EQ(whileShown, kWarning);
    EXPECT_FALSE(busyWhileShown); // the busy window closes before the issues window opens
    EXPECT_EQ(w->loading, 0);
    EXPECT_TRUE(xml->writes.isEmpty());
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 0);
    EXPECT_EQ(background(w->eventData().txt_location()), kWarning);
    EXPECT_EQ(background(w->timing().txt_syncconfirm1_A()), kUnmarked);

    // The PDF goes through the same check: cancelled, no save dialog opens.
    w->page_Racesheet()->setSelectedPanelIndex(4);
    w->btn_outputs_MenuSelected(QStringLiteral("Save PDF"));
    ASSERT_EQ(host->issuesShown.size(), 2);
    EXPECT_EQ(host->issuesShown[1].kind, QStringLiteral("PDF"));
    EXPECT_EQ(host->issuesShown[1].issues.keys(), shownKeys());
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 0);
}

TEST_F(ReportCheckTest, ContinueGoesOnToTheOutputAndKeepsPageAndMarks)
{
    cleanReportOnLastPage();
    w->form().setText("txt_tdfirstname", "");
    for (const char* item : {"View XML", "Save XML and Email"}) {
        SCOPED_TRACE(item);
        host->issueAnswers = {true};
        w->btn_outputs_MenuSelected(QString::fromLatin1(item));
        EXPECT_EQ(shownKeys(host->issuesShown.size() - 1), QStringList{"txt_tdfirstname"});
        EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);
        EXPECT_EQ(background(w->eventData().txt_tdfirstname()), kWarning);
    }
    EXPECT_EQ(host->issuesShown[0].kind, QStringLiteral("PREVIEW"));
    EXPECT_EQ(host->issuesShown[1].kind, QStringLiteral("XML"));
    EXPECT_EQ(xml->writes, QList<bool>({true, false}));
}

// What follows a saved report: by the e-mail settings after "Save XML" on the last page, always
// the e-mail window from the outputs menu; nothing without a codex or without a saved file.
TEST_F(ReportCheckTest, TheSavedReportOpensTheEmailWindowTheSettingsChoose)
{
    using W = EmailWindows::Window;
    const struct Case {
        qint64 emailsend, emailsettings, guideline;
        std::optional<W> opened; // with a codex
    } cases[] = {
        {0, 0, 0, W::Guideline}, {0, 0, 1, {}},           {0, 1, 0, W::Question}, {0, 1, 1, W::Question},
        {1, 0, 0, W::Guideline}, {1, 0, 1, {}},           {1, 1, 0, W::Email},    {1, 1, 1, W::Email},
        {2, 0, 0, W::Guideline}, {2, 0, 1, {}},           {2, 1, 0, W::Guideline}, {2, 1, 1, {}},
    };
    cleanReportOnLastPage();
    const QString noCodex = QStringLiteral("You can not send the XML to ZEV without a ZEV competition codex.");
    xml->saved = 1;
    for (const Case& c : cases)
        for (const char* codex : {"2041", "   "}) {
            SCOPED_TRACE(testing::Message() << "emailsend " << c.emailsend << ", emailsettings " << c.emailsettings
                                            << ", showemailguideline " << c.guideline << ", codex '" << codex << "'");
            ClassSettings::Set(SettingsKey::emailsend, c.emailsend);
            ClassSettings::Set(SettingsKey::emailsettings, c.emailsettings);
            ClassSettings::Set(SettingsKey::showemailguideline, c.guideline);
            const bool blank = QString::fromLatin1(codex).trimmed().isEmpty();
            w->form().setText("txt_racecodex", QString::fromLatin1(codex));
            host->issueAnswers = {true}; // "Continue" past a missing codex
            host->emailWindows.clear();
            host->messages.clear();

            w->btn_wizard_continue_ok()->click();
            const std::vector<W> expected = !blank && c.opened ? std::vector<W>{*c.opened} : std::vector<W>{};
            EXPECT_EQ(asVector(host->emailWindows), expected);
            EXPECT_TRUE(host->messages.isEmpty());

            host->issueAnswers = {true};
            host->emailWindows.clear();
            w->btn_outputs_MenuSelected(QStringLiteral("Save XML and Email"));
            EXPECT_EQ(asVector(host->emailWindows), blank ? std::vector<W>{} : std::vector<W>{W::Email});
            EXPECT_EQ(host->messages, blank ? QStringList{noCodex} : QStringList{});
            EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);
        }
    EXPECT_EQ(xml->writes.size(), 2 * 2 * int(std::size(cases)));

    // The save dialog cancelled: no window, no message.
    xml->saved = 0;
    ClassSettings::Set(SettingsKey::emailsend, 1);
    ClassSettings::Set(SettingsKey::emailsettings, 1);
    w->form().setText("txt_racecodex", "2041");
    host->emailWindows.clear();
    host->messages.clear();
    w->btn_wizard_continue_ok()->click();
    w->btn_outputs_MenuSelected(QStringLiteral("Save XML and Email"));
    EXPECT_TRUE(host->emailWindows.isEmpty());
    EXPECT_TRUE(host->messages.isEmpty());
}

TEST_F(ReportCheckTest, AnIssueInRunThreeLeadsBackToItsInnerPage)
{
    cleanReportOnLastPage();
    choose(w->timing().cbo_runs(), "3");
    w->form().setText("txt_finish_first3_net", "5x.12");
    w->btn_wizard_continue_ok()->click();
    ASSERT_EQ(host->issuesShown.size(), 1) << shownKeys().join(", ").toStdString();
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 3);
    EXPECT_EQ(w->timing().page_Timingpart1()->selectedPanelIndex(), 1);
    EXPECT_TRUE(w->timing().btn_run3time()->isHidden());
    EXPECT_FALSE(w->timing().btn_run2time()->isHidden());
}

}

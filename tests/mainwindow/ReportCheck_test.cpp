// The report check in front of the outputs, run over the real window: the busy window, the marks
// on text fields, the issues window answered by the test and the way back to the first issue.
#include "MainWindowFixture.h"

#include "check/ReportForm.h"
#include "mainwindow/pages/TimingPage.h"

namespace {

const QColor kWarning(0xFF, 0xE9, 0x71);
const QColor kWhite(0xFF, 0xFF, 0xFF);

class ReportCheckTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(lists.SQLite_CheckDB());
        host->realLists = &lists;
        appState().RacesheetCheck->Now = [] { return QDateTime(QDate(2025, 3, 5), QTime(12, 0)); };
    }
    void TearDown() override
    {
        appState().RacesheetCheck->Now = [] { return QDateTime::currentDateTime(); };
        MainWindowTest::TearDown();
    }

    static QColor background(QWidget* f) { return f->palette().color(QPalette::Active, QPalette::Base); }

    // The alpine slalom report that passes every page check, typed into the window; left on
    // the last page.
    void cleanReportOnLastPage()
    {
        openWindow();
        ClassSettings::SetItem("sector", QStringLiteral("AL"));
        const MemoryForm report = reportform::full();
        MemoryForm devicePages;
        reportform::devices(devicePages); // filled below from the local database's lists
        FormView& form = w->form();
        // Choices first: they refill and empty the controls that follow them.
        for (const QString& name : report.names()) {
            if (!w->registry().contains(name) || devicePages.names().contains(name))
                continue;
            if (report.kind(name) == MemoryForm::Kind::Popup && report.selectedIndex(name) > 0) {
                choose(w->registry().get<PopupMenu>(name), report.selectedTag(name).toString());
                if (name == QLatin1String("cbo_category"))
                    appState().category = report.selectedTag(name).toString();
            }
        }
        for (const QString& name : report.names()) {
            if (!w->registry().contains(name) || devicePages.names().contains(name))
                continue;
            if (report.kind(name) == MemoryForm::Kind::Text)
                form.setText(name, report.text(name));
            else if (report.kind(name) == MemoryForm::Kind::Radio && report.checked(name))
                form.setChecked(name, true);
        }
        form.setText("txt_tdnation", "IRL"); // the field holds three characters
        fillDevicePages();
        w->page_Racesheet()->setSelectedPanelIndex(4);
    }

    void chooseText(const QString& popup, const QString& text)
    {
        auto* m = w->registry().get<PopupMenu>(popup);
        const int row = m->findText(text);
        ASSERT_GE(row, 0) << popup.toStdString() << ": " << text.toStdString();
        m->setFocus();
        m->setCurrentIndex(row);
    }

    // The devices an alpine slalom needs (photo finish included), chosen through the pickers from the local database.
    void fillDevicePages()
    {
        struct Device { const char* brand; const char* model; const char* serial; const char* company; const char* name; };
        const Device devices[] = {
            {"cbo_timerA_brand", "cbo_timerA_model", "txt_timerA_serial", "NORDTAKT", "NT 400"},
            {"cbo_timerB_brand", "cbo_timerB_model", "txt_timerB_serial", "CHRONOFIELD", "CF Master 6"},
            {"cbo_startdevice_brand1", "cbo_startdevice_model1", "txt_startdevice_serial1", "NORDTAKT", "NT Gate 10"},
            {"cbo_finishcellsA_brand1", "cbo_finishcellsA_model1", "txt_finishcellsA_serial1", "NORDTAKT", "NT Cell 20"},
            {"cbo_finishcellsB_brand1", "cbo_finishcellsB_model1", "txt_finishcellsB_serial1", "CHRONOFIELD", "CF Beam"},
            {"cbo_photofinishA_brand", "cbo_photofinishA_model", "txt_photofinishA_serial", "PEAKVIEW FINISH", "PV Line 1000"},
        };
        int serial = 1000;
        for (const Device& d : devices) {
            chooseText(d.brand, d.company);
            chooseText(d.model, d.name);
            w->form().setText(d.serial, QString::number(++serial));
        }
        for (const char* c : {"cbo_connectionA", "cbo_connectionB"})
            w->form().setSelectedIndex(c, 1);
        w->form().setSelectedIndex("cbo_connectionVoice", 3);
        chooseText("cbo_software_brand", "RACEDESK");
        w->form().setText("txt_software_version", "12.3");
    }

    QStringList shownKeys(int i = 0) const { return host->issuesShown.value(i).issues.keys(); }

    ClassDatabaseOperation lists;
};

TEST_F(ReportCheckTest, CleanReportGoesOutWithoutTheIssuesWindow)
{
    cleanReportOnLastPage();
    w->eventData().txt_location()->setFocus();
    w->Set_Textfield_Warning(w->eventData().txt_location()); // an earlier mark is cleared by the check
    w->btn_wizard_continue_ok()->click();
    ASSERT_TRUE(host->issuesShown.isEmpty()) << shownKeys().join(", ").toStdString();
    EXPECT_TRUE(w->checkdataissues.isEmpty());
    EXPECT_EQ(xml->writes, QList<bool>{false}); // saved, not viewed
    EXPECT_EQ(background(w->eventData().txt_location()), kWhite);
    EXPECT_EQ(host->processingTexts.last(), QStringLiteral("Check data..."));
    EXPECT_FALSE(host->processing);
    EXPECT_EQ(w->loading, 0);
    EXPECT_EQ(w->page_Racesheet()->selectedPanelIndex(), 4);
    EXPECT_EQ(ClassRacesheetCheck::Racesheet.value("Location").toString(), " Sölden ");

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
    EXPECT_EQ(background(w->timing().txt_syncconfirm1_A()), kWhite);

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

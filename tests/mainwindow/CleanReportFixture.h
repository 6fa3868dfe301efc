#pragma once
// A main window holding an alpine slalom report that passes the whole-report check, typed in as a
// user would, the devices chosen from the local database.
#include "MainWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "report/ReportSession.h"

#include "check/ReportForm.h"

class CleanReportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(lists.SQLite_CheckDB());
        host->realLists = &lists;
        testLists().timingdevicebrand.clear(); // brands cached from another test's database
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
                    appState().session->race.category = report.selectedTag(name).toString();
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

    ClassDatabaseOperation lists{testDatabaseSources(), testLists()};
};

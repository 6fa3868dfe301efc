#pragma once
// The main window as the loader sees it, over the in-memory form: questions answered from a
// script, every call recorded, pages cleared by the real page clearing.
#include "ReportForm.h"

#include "report/PageClearing.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "xml/XmlLoadTarget.h"

#include <QStringList>

struct LoadWindow : XmlLoadTarget {
    ReportForm f;
    ReportForm* shown = nullptr; // another form in place of f (e.g. one whose pop-ups cascade)
    qint64 open_ = 0;
    qint64 loaddefault_ = 0;
    QList<bool> answers; // next answers to questions; none left: "Cancel"
    QStringList questions;
    QStringList calls;
    QDateTime now{QDate(2026, 3, 5), QTime(9, 0)};

    ReportForm& rf() { return shown ? *shown : f; }
    FormView& form() override { return rf(); }
    bool askContinue(const QString& message, const QString& explanation) override
    {
        questions << message + QLatin1Char('|') + explanation;
        return !answers.isEmpty() && answers.takeFirst();
    }
    qint64 open() const override { return open_; }
    qint64 loaddefault() const override { return loaddefault_; }
    void setLoaddefault(qint64 v) override { loaddefault_ = v; }
    int pageCount() const override { return 5; }
    void ClearFormDataOnPage(qint64 page) override
    {
        calls << QStringLiteral("clear %1").arg(page);
        PageClearing::ClearFormDataOnPage(rf(), page, now, appState().session->race);
        if (page == 0) { // what the pop-ups' change handlers do
            appState().session->race.category.clear();
            appState().session->race.competition.clear();
        }
        open_ = 0;
    }
    void Set_DisciplineParameter() override { calls << QStringLiteral("Set_DisciplineParameter"); }
    void Show_Raceinfo() override { calls << QStringLiteral("Show_Raceinfo"); }
    void Set_Run_Selection() override { calls << QStringLiteral("Set_Run_Selection"); }
    void Reset_all_Textfield_Backgorund_Colors() override { calls << QStringLiteral("Reset colours"); }
    void Set_Warning_TimeChecks() override { calls << QStringLiteral("Set_Warning_TimeChecks"); }
    // The timing page shows the groups of the runs chosen in the run selector.
    void EnableDisable_PageControls(qint64 page) override
    {
        calls << QStringLiteral("EnableDisable_PageControls %1").arg(page);
        if (page == 4) {
            const int runs = rf().selectedTag(QStringLiteral("cbo_runs")).toInt();
            for (int run = 1; run <= 4; ++run)
                rf().setVisible(QStringLiteral("grp_run%1").arg(run), run <= runs);
        }
    }
    void Update_Validationmask_Net(const QString& field) override { calls << QStringLiteral("mask ") + field; }
};

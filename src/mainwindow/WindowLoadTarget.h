#pragma once
// The main window as the report loader sees it. The window hands its own to its XML module for as
// long as it lives, so the open command, the review window's hand-over and the
// start-up report all fill this window.
#include "xml/XmlLoadTarget.h"

class win_mainwindow;

class WindowLoadTarget : public XmlLoadTarget {
public:
    explicit WindowLoadTarget(win_mainwindow& w) : w_(w) {}
    FormView& form() override;
    bool askContinue(const QString& message, const QString& explanation) override;
    qint64 open() const override;
    qint64 loaddefault() const override;
    void setLoaddefault(qint64 value) override;
    int pageCount() const override;
    void ClearFormDataOnPage(qint64 page) override;
    void Set_DisciplineParameter() override;
    void Show_Raceinfo() override;
    void Set_Run_Selection() override;
    void Reset_all_Textfield_Backgorund_Colors() override;
    void Set_Warning_TimeChecks() override;
    void EnableDisable_PageControls(qint64 page) override;
    void Update_Validationmask_Net(const QString& startField) override;

private:
    win_mainwindow& w_;
};

#pragma once
// The main window as the report loader uses it: its form, its question dialog, its loading flags
// and the refreshes it runs after a load. The window implements it; tests answer it with a
// scripted window over the in-memory form.
#include <QString>

class FormView;

class XmlLoadTarget {
public:
    virtual ~XmlLoadTarget() = default;
    virtual FormView& form() = 0;
    // Modal question with the caution icon: "Continue", and "Cancel" as the default button.
    // True for "Continue".
    virtual bool askContinue(const QString& message, const QString& explanation) = 0;
    // 1 while the window opens, 99 while a page is cleared, 0 otherwise.
    virtual qint64 open() const = 0;
    // 1: read the report over the form without emptying it first.
    virtual qint64 loaddefault() const = 0;
    virtual void setLoaddefault(qint64 value) = 0;
    // Pages of page_Racesheet.
    virtual int pageCount() const = 0;
    virtual void ClearFormDataOnPage(qint64 page) = 0;
    virtual void Set_DisciplineParameter() = 0;
    virtual void Show_Raceinfo() = 0;
    virtual void Set_Run_Selection() = 0;
    virtual void Reset_all_Textfield_Backgorund_Colors() = 0;
    virtual void Set_Warning_TimeChecks() = 0;
    virtual void EnableDisable_PageControls(qint64 page) = 0;
    virtual void Update_Validationmask_Net(const QString& startField) = 0;
};

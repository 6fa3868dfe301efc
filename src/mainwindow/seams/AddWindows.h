#pragma once
// The windows that add an own entry to the local reference lists when the user picks "Other":
// a device model of a company (win_add_timingdevice), a timing company (win_add_timingcompany)
// and a result-software company. Each refills the pop-ups it was opened for. `device` and `company`
// are the model pop-up in which "Other" was chosen and its row's brand pop-up.
#include <QString>

class PopupMenu;

class AddWindows {
public:
    virtual ~AddWindows() = default;
    virtual void showAddTimingDevice(PopupMenu* device, PopupMenu* company, const QString& companyid) = 0;
    virtual void showAddTimingCompany(PopupMenu* brand) = 0;
    virtual void showAddResultCompany(PopupMenu* software) = 0;
};

// Without the add windows (tests, tools): none opens.
class UnavailableAddWindows : public AddWindows {
public:
    void showAddTimingDevice(PopupMenu*, PopupMenu*, const QString&) override {}
    void showAddTimingCompany(PopupMenu*) override {}
    void showAddResultCompany(PopupMenu*) override {}
};

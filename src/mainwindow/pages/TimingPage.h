#pragma once
// Page 4 of the form: timing part 1, the synchronisation and the start and finish times of
// runs 1 to 4 with the run selector.
#include "mainwindow/pages/FormPage.h"

class TimingPage : public FormPage {
public:
    using FormPage::FormPage;

    // No controls yet.
    QList<ControlSpec> controls() const override { return {}; }
};

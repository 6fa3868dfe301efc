#pragma once
// Page 3 of the form: the timing support systems (transponders, heat start gates, video at start
// and finish) and the result software.
#include "mainwindow/pages/FormPage.h"

class SupportSystemsPage : public FormPage {
public:
    using FormPage::FormPage;

    // No controls yet.
    QList<ControlSpec> controls() const override { return {}; }
};

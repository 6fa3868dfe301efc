#pragma once
// The software-update window, opened from the main window's update badge.
class QWidget;

class UpdateWindow {
public:
    virtual ~UpdateWindow() = default;
    virtual void show(QWidget* parent) = 0;
};

// Without an update window (tests, tools): none opens.
class UnavailableUpdateWindow : public UpdateWindow {
public:
    void show(QWidget*) override {}
};

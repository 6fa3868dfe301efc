#pragma once
// What the device pickers of the main window, the settings window and the "Add" windows share: the
// row a pop-up showed before the current choice, and whether the coming model change is made by
// hand. The application owns the one instance.
#include <QtGlobal>

struct PickerState {
    qint64 cbo_oldindex = 0;
    bool manualChange = false;
};

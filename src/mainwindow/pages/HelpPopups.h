#pragma once
// The information pop-ups of the help buttons as the program shows them, and what a press on a
// help button does.
#include "dialogs/InfoPopups.h"
#include "mainwindow/seams/InformationPopups.h"

class DialogHost;
class ErrorReporter;
class QString;

// The auxiliary windows themselves over the main window the host gives: one open pop-up of a
// kind at a time.
class ShownInformationPopups : public InformationPopups {
public:
    explicit ShownInformationPopups(DialogHost& host) : windows_(host) {}
    bool toggle(Kind kind) override;
    const InfoPopupWindows& windows() const { return windows_; }

private:
    InfoPopupWindows windows_;
};

namespace HelpPopups {
// Opens the pop-up of the kind, or closes it when it is open; a closed pop-up no longer counts as
// shown. A run-time error goes to the error handler under the tag.
void press(InformationPopups& popups, InformationPopups::Kind kind, const QString& tag, ErrorReporter& errors);
}

#pragma once
// Handlers that many controls of the window share, bound to a list of control names. Error tags
// and log sources name the control: "win_mainwindow.<control>.<Event>".
#include <QStringList>

class PageWindow;

namespace ControlFamilies {
// A click closes an open information pop-up.
void closeInfoOnClick(PageWindow& w, const QStringList& names);
// Return or Enter moves on like Tab.
void enterAsTab(PageWindow& w, const QStringList& names);
// Typing resets the warning colours of a text field.
void resetColoursOnChange(PageWindow& w, const QStringList& names);
// Nation codes: upper case as typed, colours reset.
void nationUpperCase(PageWindow& w, const QStringList& names);
// Leaving a field logs its text (debug).
void logTextOnFocusLost(PageWindow& w, const QStringList& names);
}

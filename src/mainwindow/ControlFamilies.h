#pragma once
// Handlers that many controls of the window share, bound to a list of control names. Error tags
// and log sources name the control: "win_mainwindow.<control>.<Event>".
#include <QStringList>

class win_mainwindow;

namespace ControlFamilies {
// A click closes an open information pop-up.
void closeInfoOnClick(win_mainwindow& w, const QStringList& names);
// Return or Enter moves on like Tab.
void enterAsTab(win_mainwindow& w, const QStringList& names);
// Typing resets the warning colours of a text field.
void resetColoursOnChange(win_mainwindow& w, const QStringList& names);
// Nation codes: upper case as typed, colours reset.
void nationUpperCase(win_mainwindow& w, const QStringList& names);
// Leaving a field logs its text (debug).
void logTextOnFocusLost(win_mainwindow& w, const QStringList& names);
}

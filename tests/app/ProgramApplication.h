#pragma once
// Tests that need the program's own application object (its menus bound, its dialogs installed,
// its start) can't have it beside the test program's plain one: such a test runs itself again in
// a child process of the test program that is made with the program's application object.
//
//     TEST(Suite, Name)
//     {
//         if (!ProgramApplication::runHere())
//             return; // ran in the child; its result is this test's
//         ...   // App() is the program's application object here
//     }
#include <QString>
#include <QWidget>
#include <functional>

class App;
class win_mainwindow;

namespace ProgramApplication {

// True inside the child. Otherwise runs the current test in a child, fails this test when the
// child fails (its output is shown) and returns false.
bool runHere();

// Starts the program as main() does (opening, main window, event loop) and calls script from
// the event loop once the main window's initialisation has finished; the loop ends when script
// returns. False when the window did not get there within the time.
bool runProgram(const std::function<void(class App&, win_mainwindow&)>& script);

// Watches the event loop for the first visible window for which isIt holds and hands it to
// answer (which must close it); a modal dialog is answered while its opener waits. Gives up after
// timeoutMs.
void answerNextWindow(const std::function<bool(QWidget*)>& isIt, const std::function<void(QWidget*)>& answer,
                      int timeoutMs = 20000);

// Answers a save dialog as a user who types path into its file-name field and presses Save.
void saveAs(QWidget* fileDialog, const QString& path);

}

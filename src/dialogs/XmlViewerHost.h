#pragma once
// What the two XML viewer windows need of the world outside them: the main window (its place,
// its form, its open issues, its first page), a question dialog and the window placement of the
// application. The application hands its implementation to the windows; tests give a scripted one.
#include <QRect>
#include <QString>

class FormView;
class QWidget;

class XmlViewerHost {
public:
    virtual ~XmlViewerHost() = default;

    // The main window's Left, Top, Width and Height: its content area on the screen.
    virtual QRect mainWindowFrame() const = 0;
    // The main window's form, which the save from the preview writes.
    virtual FormView& form() = 0;
    // Entries of the main window's checkdataissues left by the last whole-report check.
    virtual qint64 openIssueCount() const = 0;
    // page_Racesheet to page 0 (its page-change handler follows).
    virtual void showEventDataPage() = 0;
    // The main window made visible and brought to the front.
    virtual void showMainWindow() = 0;
    // Application-modal caution dialog without a parent: the message, the default button
    // `action` and the cancel button `cancel`. True for the action.
    virtual bool ask(const QString& message, const QString& action, const QString& cancel) = 0;
    // The application's window placement (App.Set_Window_Position).
    virtual void setWindowPosition(QWidget* window, qint64 top, qint64 left, qint64 height, qint64 width) = 0;
};

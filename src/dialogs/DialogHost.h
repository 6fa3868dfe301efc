#pragma once
// What the auxiliary windows need of the world outside them: the main window (its place on the
// screen, a few of its controls, its busy-step number), the desktop (opening a mail link) and the
// program's error handler (report, which gets the errors the windows catch).
// The application makes the implementation and hands it to each window by constructor; tests
// hand their own.
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include "services/ErrorReporter.h"

#include <functional>

class QUrl;
class QWidget;
namespace UserDialogs {
class Handler;
}

class DialogHost : public ErrorReporter {
public:

    // The main window's Left, Top, Width and Height: its content area on the screen.
    virtual QRect mainWindowFrame() const = 0;
    // A control of the main window by name, in main-window (content) coordinates; throws when
    // there is no such control.
    virtual QRect mainWindowControl(const QString& name) const = 0;
    // Writes the date field txt_date.
    virtual void setDateText(const QString& text) = 0;
    // Gives the keyboard focus to the competition codex field txt_racecodex.
    virtual void focusRaceCodex() = 0;
    // Plain show of the main window.
    virtual void showMainWindow() = 0;
    // The number of the busy step that runs (0: none).
    virtual qint64 loading() const = 0;
    virtual void setLoading(qint64 value) = 0;
    // Hands a link to the desktop (mail program, browser); false when it could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
};

namespace DialogSupport {
// The dark appearance: the window colour of the application's palette is dark.
bool isDarkAppearance();
// "Arial" at a pixel size.
QFont arial(int pixelSize, bool bold = false);
// Top-left corner of a window of the given size centred over the frame: each half is taken in
// floating point and the results truncated toward zero; nothing keeps it on a screen.
QPoint centredOver(const QRect& frame, const QSize& own);
// A tooltip that shows the text as it stands (never read as markup); empty stays empty.
QString plainToolTip(const QString& text);
// Puts the top-left corner of the window's content area at a screen point.
void placeAt(QWidget* window, const QPoint& topLeft);
// Hands url to open (the desktop); when that opens nothing (no program for the kind), tells the
// user (messages) which file or mail address to open by hand: a file by its path, a mail link by
// its address alone, anything else by the whole address.
void openOnDesktop(const QUrl& url, const std::function<bool(const QUrl&)>& open, UserDialogs::Handler& messages);
// Throws the NilObjectException of a window without the named control.
[[noreturn]] void missingControl(const char* windowName, const char* name);
// The window's control of that name and type; throws when it has none.
template <class T>
T* control(const QObject* window, const char* name, const char* windowName)
{
    T* c = window->findChild<T*>(QLatin1String(name));
    if (!c)
        missingControl(windowName, name);
    return c;
}
}

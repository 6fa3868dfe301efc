/*
 * Passes the requests of the auxiliary windows on to the main window, the desktop and the error
 * handler. Whatever concerns the main window goes through main(), which looks it up at each call
 * and throws while there is none, so no pointer to it is kept here.
 */
#include "app/AppDialogHost.h"

#include "app/App.h"
#include "app/OpenWindows.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

win_mainwindow& AppDialogHost::main() const
{
    return windows_.requireMain();
}

QRect AppDialogHost::mainWindowFrame() const
{
    QWidget* content = main().content();
    // Covers the content widget in screen coordinates, so a title bar or frame around it is not
    // included.
    return QRect(content->mapToGlobal(QPoint(0, 0)), content->size());
}

QRect AppDialogHost::mainWindowControl(const QString& name) const
{
    return main().registry().entry(name).windowRect;
}

void AppDialogHost::setDateText(const QString& text)
{
    main().eventData().txt_date()->setText(text);
}

void AppDialogHost::focusRaceCodex()
{
    main().eventData().txt_racecodex()->setFocus(Qt::OtherFocusReason);
}

void AppDialogHost::showMainWindow()
{
    main().show();
}

qint64 AppDialogHost::loading() const
{
    return main().loading;
}

void AppDialogHost::setLoading(qint64 value)
{
    main().loading = value;
}

bool AppDialogHost::openUrl(const QUrl& url)
{
    return app_.desktop().openUrl(url);
}

void AppDialogHost::report(const std::exception& e, const QString& location)
{
    app_.Errorhandler(e, location);
}

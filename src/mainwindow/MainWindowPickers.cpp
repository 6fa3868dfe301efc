/*
 * Answers the device pickers' questions about the window they sit in. The base class takes the
 * picker state, log and checker from the window's context at construction. Each override then goes
 * through the stored page window to its controls, lists or services at the moment of the call, so
 * the page window must outlive this object.
 */
#include "mainwindow/MainWindowPickers.h"

#include "mainwindow/MainWindowContext.h"
#include "mainwindow/MainWindowServices.h"
#include "mainwindow/pages/PageWindow.h"
#include "widgets/ControlFactory.h"

MainWindowPickers::MainWindowPickers(PageWindow& window)
    : PickerContext(window.context().pickerState, window.context().log, &window.context().checker), w_(window)
{
}

qint64 MainWindowPickers::formState() const
{
    return w_.openState();
}

bool MainWindowPickers::isMainDeviceGroup(const QWidget* container) const
{
    if (!container)
        return false;
    // The container is matched by identity with the registered group boxes; contains() comes first
    // because a box may not be registered yet.
    for (const char* name : {"grp_HardwareSoftware", "grp_SupportingSystems"}) {
        const QString n = QString::fromLatin1(name);
        if (w_.registry().contains(n) && w_.registry().object(n) == container)
            return true;
    }
    return false;
}

const QWidget* MainWindowPickers::mainStartClockHomologation() const
{
    const QString n = QStringLiteral("txt_startclock_homologation");
    // Null while the field is not registered, so the caller must test the result.
    return w_.registry().contains(n) ? w_.registry().get<QWidget>(n) : nullptr;
}

bool MainWindowPickers::setTimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId)
{
    return w_.services().database->SQLite_Set_TimingDeviceModel(typeIds, companyId);
}

bool MainWindowPickers::setResultCompany()
{
    return w_.services().database->SQLite_Set_ResultCompany();
}

const ReferenceLists& MainWindowPickers::lists() const
{
    return w_.context().lists;
}

qint64 MainWindowPickers::settingsWindowOpen() const
{
    return w_.services().settings->win_settings_open();
}

bool MainWindowPickers::loadingReport() const
{
    // Every non-zero state counts as loading, not just 1.
    return w_.services().xml->loadxml() != 0;
}

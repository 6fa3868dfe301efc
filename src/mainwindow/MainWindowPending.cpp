// Services of other subsystems as the main window reaches them. Where a subsystem is not part
// of the program yet, its call here does nothing and reports nothing done.
#include "mainwindow/MainWindowSeams.h"
#include "mainwindow/win_mainwindow.h"

#include "services/ClassSettings.h"

namespace {
bool viewFlag = false;
qint64 loadxmlFlag = 0;
}

namespace MainWindowOutputs {
void setView(bool view) { viewFlag = view; }
bool view() { return viewFlag; }
void writeXml(int) {}
qint64 xmlSaved() { return 0; }
qint64 loadxml() { return loadxmlFlag; }
void setLoadxml(qint64 value) { loadxmlFlag = value; }
void openEmailWindow(EmailWindow) {}
}

namespace MainWindowSettingsStore {
void defineAndLoad()
{
    if (ClassSettings::ItemsExist())
        return;
    // The main window's own keys at their defaults.
    ClassSettings::SetItems(OrderedMap{
        {QStringLiteral("sector"), QStringLiteral("AL")},
        {QStringLiteral("wintop"), qint64(100)},
        {QStringLiteral("winleft"), qint64(100)},
        {QStringLiteral("winheight"), qint64(0)},
        {QStringLiteral("winwidth"), qint64(0)},
        {QStringLiteral("emailsend"), qint64(0)},
        {QStringLiteral("emailsettings"), qint64(0)},
        {QStringLiteral("showemailguideline"), qint64(0)},
        {QStringLiteral("lastsportparameterupdate"), QString()},
        {QStringLiteral("lastdeviceupdate"), QString()},
    });
}
void savePrefs(qint64) {}
}

namespace MainWindowSeams {
bool checkLocalDatabase() { return true; }
bool getCompetitionData(const QString&, const QString&, const QString&) { return false; }
void changeTimingDeviceModel(const QList<qint64>&, PopupMenu*, PopupMenu*, const QString&, QWidget*, QWidget*,
                             QWidget*, QWidget*)
{
}
qint64 settingsSportParameterUpdate() { return 0; }
void setAutoupdate(qint64) {}
}

bool win_mainwindow::Check_Data(const QString&) { return false; }
void win_mainwindow::SavePDF() {}
void win_mainwindow::ClearFormDataOnPage(qint64) {}

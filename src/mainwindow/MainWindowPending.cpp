// Services of other subsystems as the main window reaches them. Where a subsystem is not part
// of the program yet, its call here does nothing and reports nothing done.
#include "mainwindow/MainWindowSeams.h"
#include "mainwindow/win_mainwindow.h"

#include "data/ClassDatabaseOperation.h"
#include "services/AppState.h"
#include "services/ClassSettings.h"

namespace {
// Shared by the whole program through setView and view; writeXml below does not read it, so it
// only hands back the last value stored.
bool viewFlag = false;
// The season check in txt_season_TextChanged asks its question only while this is 1; 0 and 2 keep
// it quiet.
qint64 loadxmlFlag = 0;
}

namespace MainWindowOutputs {
void setView(bool view) { viewFlag = view; }
bool view() { return viewFlag; }
void writeXml(int) {}
// Stays 0 because writeXml writes no file, so a caller testing for 1 sees the report as unsaved.
qint64 xmlSaved() { return 0; }
qint64 loadxml() { return loadxmlFlag; }
void setLoadxml(qint64 value) { loadxmlFlag = value; }
void openEmailWindow(EmailWindow) {}
}

namespace MainWindowSettingsStore {
void defineAndLoad()
{
    // The defaults go in before the file is read, so that values from the file replace them and
    // not the other way round.
    if (ClassSettings* settings = appState().Settings) {
        settings->Define_Settings();
        settings->LoadPrefs();
        return;
    }
    // A dictionary that already exists is kept; laying the defaults again would drop a sector or
    // window position set since.
    if (ClassSettings::ItemsExist())
        return;
    // Without a settings object (tests): the main window's own keys at their defaults.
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
void savePrefs(qint64 mode)
{
    if (ClassSettings* settings = appState().Settings)
        settings->SavePrefs(mode);
}
}

namespace MainWindowSeams {
bool checkLocalDatabase()
{
    ClassDatabaseOperation* db = appState().Databaseoperation;
    // Having no database service counts as usable here, and the test on db also keeps the call off
    // a null pointer.
    return !db || db->SQLite_CheckDB();
}
bool getCompetitionData(const QString& sector, const QString& season, const QString& codex)
{
    ClassDatabaseOperation* db = appState().Databaseoperation;
    // Here a missing service counts as a failed request, which the worker in Get_RaceData records
    // as 2.
    return db && db->MySQL_Get_CompetitionData(sector, season, codex);
}
void changeTimingDeviceModel(const QList<qint64>&, PopupMenu*, PopupMenu*, const QString&, QWidget*, QWidget*,
                             QWidget*, QWidget*)
{
}
void fillEventData(win_mainwindow&) {}
// With 0 the second list reload in Set_DisciplineParameter is skipped.
qint64 settingsSportParameterUpdate() { return 0; }
void setAutoupdate(qint64 value)
{
    ClassDatabaseOperation::setAutoupdate(value);
}
}

bool win_mainwindow::Check_Data(const QString&) { return false; }
void win_mainwindow::SavePDF() {}
void win_mainwindow::ClearFormDataOnPage(qint64) {}

#pragma once
// Services of other subsystems that the main window starts: the report XML module's viewer and saved flags,
// its writer and loading state, and the e-mail windows. Each forwards to its subsystem; until
// one is present its call does nothing and reports nothing done.
#include <QList>
#include <QString>
#include <QtGlobal>

namespace MainWindowOutputs {
// The XML viewer flag: true makes the next writeXml show the XML instead of saving it.
void setView(bool view);
bool view();
// Builds the report XML (mode 0 complete, 1 draft) and saves or shows it.
void writeXml(int mode);
// 1 once the last writeXml saved the file.
qint64 xmlSaved();
// 1 while a report chosen in the open dialog is loaded, 2 from the mail inbox, else 0.
qint64 loadxml();
void setLoadxml(qint64 value);

enum class EmailWindow { Email, Question, Guideline };
void openEmailWindow(EmailWindow which);
}

// The settings store's file operations as the main window uses them.
namespace MainWindowSettingsStore {
// Defines the default settings and reads the settings file into the settings dictionary.
void defineAndLoad();
// Writes the settings file (mode 0: after reloading it, with the window's left and top edge
// already set by the caller; mode 3: as the dictionary stands).
void savePrefs(qint64 mode);
}

class PopupMenu;
class QWidget;
class win_mainwindow;

namespace MainWindowSeams {
// Checks or creates the local reference database (worker thread); true when usable.
bool checkLocalDatabase();
// The competition data of a race from the federation's server; true when the request succeeded.
bool getCompetitionData(const QString& sector, const QString& season, const QString& codex);
// Refills a device row's model pop-up for the given device categories (device pickers).
void changeTimingDeviceModel(const QList<qint64>& categories, PopupMenu* brand, PopupMenu* model,
                             const QString& modelText, QWidget* serial, QWidget* homologation, QWidget* status,
                             QWidget* warning);
// Fills the event-data page from the competition data received (background workers).
void fillEventData(win_mainwindow& window);
// The settings window's discipline-parameter download flag (1 while its result is applied).
qint64 settingsSportParameterUpdate();
// The database service's shared update-check flag read by the update window.
void setAutoupdate(qint64 value);
}

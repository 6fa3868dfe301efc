#pragma once
// The settings store: one class-wide dictionary Items (settings key -> value) kept in step with
// the settings file racesheet.xml in the application data folder.
// Items is guarded: worker threads may read it while the user-interface thread changes it.
#include "services/OrderedMap.h"
#include "services/ProgramVersion.h"
#include "services/SettingsKeys.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

struct _xmlDoc;
class ClassLog;
namespace UserDialogs {
class Handler;
}

class ClassSettings {
public:
    // Where the main window stands, for saving mode 0 (handed over by the main window).
    struct MainWindowPlace {
        int left = 0;
        int top = 0;
        qint64 screen = -1;
    };

    // What the constructor leaves for later.
    enum class Start {
        Complete, // nothing
        Held      // at a program start: the first start's settings file and the sweeps of leftovers
                  // of killed saves wait for FinishStart()
    };

    // Fixes the settings file (once per run), lays the defaults and reads the file. Held: a
    // missing file is not written yet; the dictionary holds at once what writing and reading it
    // would give. log may be nullptr (no entries); dialogs may be nullptr (no messages, file
    // dialogs answer as cancelled); program names the data folder and the file and gives the
    // version written into it.
    ClassSettings(ClassLog* log, UserDialogs::Handler* dialogs, const ProgramVersion& program,
                  Start start = Start::Complete);
    // Finishes the start first.
    ~ClassSettings();

    // Does the work the constructor held, once: writes the default settings file and sweeps the
    // leftovers of killed saves. Every use of the settings file (LoadPrefs, SavePrefs,
    // Import_Settings) calls it first, so the file is on disk before anything reads or writes it.
    void FinishStart();

    // ---- class-wide settings file ----
    static QString settingsfile();
    static void setSettingsfile(const QString& path); // "" = absent (tests)

    // ---- operations ----
    // Replaces Items by the defaults of every key; sets toencrypt.
    void Define_Settings();
    // Reads the settings file into Items (an invalid file is kept as .bad and replaced by the defaults).
    void LoadPrefs();
    // Collects by mode (0 main window place, 1 settings window, 2 defaults, other: nothing) and
    // writes the settings file atomically. Returns whether the file was written.
    bool SavePrefs(qint64 mode);
    // Builds the settings text from Items into xml_content_settings.
    void Write_XML_Settings();
    // Parses xml_content_settings; True when its first child is the element Settings and no
    // value holds an element. On False, reason (when given) gets what the log was told.
    bool Check_XML_Settings(QString* reason = nullptr);
    // Takes the text of a settings file's bytes (in the encoding they declare) into
    // xml_content_settings and checks it, as a reading and an import do with the bytes they
    // read; bytes that are no text in that encoding are refused like a text that does not parse.
    // On False, reason (when given) gets what the log was told.
    bool checkSettingsFile(const QByteArray& bytes, QString* reason = nullptr);
    // Lays the parsed elements over Items; True when at least one known key was set.
    bool Load_XML_Settings();
    void Export_Settings();
    void Import_Settings();

    static QString XML_Error_Settings(qint64 code, const QString& message);
    static QString XML_DomError_Settings(qint64 code, const QString& message);
    static QString XML_ErrorCode_Settings(qint64 code);

    // Keys whose values the file holds scrambled.
    QStringList toencrypt;
    // The settings text last read or built.
    QString xml_content_settings;
    // Set when this store found no settings file and laid the defaults.
    bool newinstallation = false;

    // Hooks of the windows that mode 0 and mode 1 collect from, set by the windows this store
    // was handed to: the main window's place and the settings window (nullptr: none open).
    void setMainWindowPlace(std::function<MainWindowPlace()> place, const void* owner = nullptr);
    // Clears the main window's place only when owner set it last.
    void clearMainWindowPlace(const void* owner);
    void setSettingsWindowCollector(std::function<void()> collect);

    // Today's date in the names of exported settings files (tests replace it; nullptr: the clock).
    void setToday(std::function<QDate()> today);

    // ---- class-wide dictionary Items ----
    // Absent until the defaults are laid the first time.
    static bool ItemsExist();
    // A copy of the whole dictionary (empty when absent).
    static OrderedMap Items();
    // Replaces the whole dictionary in one step.
    static void SetItems(const OrderedMap& items);
    // Back to "absent" (tests).
    static void ClearItems();
    static bool HasItem(const QString& key);
    static QVariant Item(const QString& key, const QVariant& fallback = QVariant());
    // The value as text (an integer gives its decimal digits); fallback when the key is missing.
    static QString ItemText(const QString& key, const QString& fallback = QString());
    // The value as an integer (an integer, or a text that spells one); fallback when the key is
    // missing or its value spells no integer.
    static qint64 ItemInt(const QString& key, qint64 fallback);
    // Sets one entry; throws when Items is absent.
    static void SetItem(const QString& key, const QVariant& value);

    // ---- typed keys (SettingsKeys.h) ----
    // The value of a key as its type; the key's default when it is missing (or, for an integer,
    // when its value spells none).
    static QString Get(const TextSetting& key);
    static qint64 Get(const IntSetting& key);
    // Sets one entry; throws when Items is absent.
    static void Set(const TextSetting& key, const QString& value);
    static void Set(const IntSetting& key, qint64 value);

    // Largest settings file that is read.
    static constexpr qint64 maxFileSize = 10 * 1024 * 1024;

private:
    // An entry in the log this store was handed, when it has one.
    void log(qint64 type, const QString& source, const QString& text) const;
    // A caught error, through the log (which hands it to the error handler).
    void reportError(const std::exception& e, const QString& location) const;
    // The program's name without blanks (file and folder names).
    QString programName() const;
    // The application data folder.
    QString dataFolder() const;
    QDate today() const;
    // Messages and file dialogs through the dialogs this store was handed, when it has them.
    void message(const QString& text) const;
    QString saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                     const QString& filter) const;
    QString openFile(const QString& title, const QString& folder, const QString& filter) const;
    // "The settings file <path> is not read. " and why.
    static QString notRead(const QString& path, const QString& why);
    void loadPrefs(bool repeated);
    // The settings listing of a reading, when "writelogfile" is 1.
    void logListing();
    // The start's file handling without reading the file back: the defaults as a reading of
    // their file gives them (text); false when there are none.
    bool holdDefaultsFile();
    // The start-up document path, where none is set.
    void layDefaultXmlPath();
    // Writes items to the settings file (SavePrefs after collecting).
    bool writePrefsFile(const OrderedMap& items);
    // Builds the settings text of items into xml_content_settings.
    void buildSettingsText(const OrderedMap& items);
    void sweepLeftovers();
    // opened: whether the file could be opened for writing at all.
    bool writeSettingsText(const QString& path, QString* error, bool* opened = nullptr) const;
    // Copies an invalid settings file to <file>.bad; false (logged) when that fails, and the
    // file is then not overwritten until a later copy succeeds.
    bool keepBadCopy(const QString& path);
    static bool badCopyPending();
    bool buildOk_ = false;
    std::optional<OrderedMap> heldDefaults_; // the default settings file not yet written
    bool sweepsHeld_ = false;
    ClassLog* log_;
    UserDialogs::Handler* dialogs_;
    ProgramVersion program_;
    std::function<QDate()> today_;
    std::function<MainWindowPlace()> mainWindowPlace_; // guarded by the hooks' mutex
    const void* mainWindowPlaceOwner_ = nullptr; // guarded by the hooks' mutex
    std::function<void()> settingsWindowCollector_; // guarded by the hooks' mutex
    std::unique_ptr<_xmlDoc, void (*)(_xmlDoc*)> xdoc_settings;
};

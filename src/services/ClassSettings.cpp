/*
 * Keeps the program's settings in one dictionary shared by every ClassSettings object and carries
 * them to and from an XML file. A store lays the defaults if the dictionary is still absent, then
 * reads the file over them; saving turns the dictionary into text and puts it in the file's place
 * in one step. On a held start the first file's contents wait in memory, and reading and saving
 * both call FinishStart() before they touch the file. One lock guards the dictionary, and a
 * separate mutex guards the file name, the window hooks and the flag that stops an uncopied
 * invalid file from being overwritten.
 */
#include "services/ClassSettings.h"

#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/PrivateFiles.h"
#include "services/SafeFile.h"
#include "services/UserDialogs.h"
#include "services/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <libxml/tree.h>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace {
// A lock the thread checker sees: the workers read the settings while the user-interface thread
// writes them.
std::shared_mutex itemsLock;
// Absent is not the same as empty: SetItem() throws while this is absent, whereas the reading
// functions answer with their fallback or an empty map.
std::optional<OrderedMap> items;

std::mutex hooksMutex; // guards the hooks and the settings file name
// Shared by all stores. The first constructor fills it if it is empty, so a path set beforehand
// wins.
QString settingsFile;
// While this is true, writePrefsFile() tries the copy again before it overwrites the file.
bool badCopyMissing = false; // an invalid settings file could not be copied to .bad


// Throws instead of returning an empty rectangle. Define_Settings() catches this before it
// replaces the dictionary, so the old entries stay.
QRect screen0()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || !screens.first())
        throw RuntimeException(QStringLiteral("no screen"), 0, "NilObjectException");
    return screens.first()->geometry();
}

// size / 2 - offset as a whole number ("####").
QString screenHalf(int size, int offset)
{
    // lround rounds halves away from zero: 1081 with offset 200 gives 340.5 and so "341". A size
    // below twice the offset gives a negative number, such as "-50" for 300 and 200.
    return QString::number(std::lround(double(size) / 2.0 - offset));
}

// Deleter of xdoc_settings. The class declaration only names _xmlDoc, so the libxml2 call is kept
// here.
void freeDoc(_xmlDoc* doc)
{
    if (doc)
        xmlFreeDoc(doc);
}
}

void ClassSettings::log(qint64 type, const QString& source, const QString& text) const
{
    if (log_)
        log_->LogDispatcher(type, source, text);
}

void ClassSettings::reportError(const std::exception& e, const QString& location) const
{
    ::reportError(log_, e, location);
}

QString ClassSettings::programName() const
{
    // remove() changes the string in place, so it works on a copy and program_ keeps its blanks:
    // "Race Sheet" gives "RaceSheet".
    return QString(program_.name).remove(QLatin1Char(' '));
}

QString ClassSettings::dataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + programName();
}

ClassSettings::ClassSettings(ClassLog* log, UserDialogs::Handler* dialogs, const ProgramVersion& program,
                             Start start)
    : log_(log)
    , dialogs_(dialogs)
    , program_(program)
    , xdoc_settings(nullptr, &freeDoc)
{
    {
        const std::lock_guard<std::mutex> l(hooksMutex);
        if (settingsFile.isEmpty())
            settingsFile = dataFolder() + QLatin1Char('/') + programName().toLower() + QStringLiteral(".xml");
    }
    const bool hold = start == Start::Held;
    // The dictionary outlives a single store, so a later store finds it present and goes straight
    // to reading the file.
    if (!ItemsExist()) {
        if (!QFileInfo::exists(settingsfile())) {
            newinstallation = true;
            // Holding needs a path to write to later and defaults that could be laid. If either is
            // lacking, the normal save runs at once and reports its own failure.
            if (!(hold && !settingsfile().isEmpty() && holdDefaultsFile()))
                SavePrefs(2);
        }
        else
            Define_Settings();
    }
    // LoadPrefs() begins with FinishStart(), which would write the held file immediately and undo
    // the hold.
    if (heldDefaults_)
        logListing(); // what the reading of the file would list
    else
        LoadPrefs();
    // Set only after LoadPrefs(), because the FinishStart() inside it would otherwise run the
    // sweeps during the start.
    sweepsHeld_ = hold;
    if (!hold)
        sweepLeftovers();
}

ClassSettings::~ClassSettings()
{
    // A store that goes away before anyone called FinishStart() still writes its first settings
    // file.
    FinishStart();
}

void ClassSettings::FinishStart()
{
    // The held defaults are taken out before the work starts, so a second call finds nothing to
    // do. A write that fails here is therefore not repeated by a later call.
    const std::optional<OrderedMap> defaults = std::exchange(heldDefaults_, std::nullopt);
    if (defaults) {
        try {
            // Exceptions from the write are reported here and not passed on, since the destructor
            // runs this too and an exception leaving a destructor ends the program.
            writePrefsFile(*defaults);
        } catch (const std::exception& e) {
            reportError(e, QStringLiteral("ClassSettings.SavePrefs"));
        }
    }
    // Independent of the defaults above: a held start with an existing file has no defaults to
    // write but still has its sweeps to do.
    if (std::exchange(sweepsHeld_, false))
        sweepLeftovers();
}

bool ClassSettings::holdDefaultsFile()
{
    Define_Settings();
    // Define_Settings() reports its errors and does not throw, so the missing dictionary is the
    // only sign that it failed.
    if (!ItemsExist())
        return false;
    layDefaultXmlPath();
    // A value read from the XML file is text, so each default is turned into text here as well:
    // the integer 5 becomes "5". The program then sees the same types whether or not the file was
    // read back.
    OrderedMap read;
    for (const auto& [key, value] : Items())
        read.insert(key, value.toString());
    SetItems(read);
    // FinishStart() writes this copy, not the live dictionary, so changes made in between reach
    // the file only with the next SavePrefs().
    heldDefaults_ = read;
    return true;
}

// Leftovers of saves that were killed half-way, in the folders this program saves into.
void ClassSettings::sweepLeftovers()
{
    SafeFile::sweep(QFileInfo(settingsfile()).absolutePath());
    for (const QString& key : {QStringLiteral("xmlsavepath"), QStringLiteral("savepdfpath")}) {
        // The paths are stored with the platform's separators. A folder that is unset or no longer
        // there is skipped.
        const QString folder = QDir::fromNativeSeparators(ItemText(key));
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            SafeFile::sweep(folder);
    }
}

QString ClassSettings::settingsfile()
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    return settingsFile;
}

void ClassSettings::setSettingsfile(const QString& path)
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    settingsFile = path;
    // The flag spoke of the file at the previous path and must not block writing to the new one.
    badCopyMissing = false;
}

void ClassSettings::setMainWindowPlace(std::function<MainWindowPlace()> place, const void* owner)
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    mainWindowPlace_ = std::move(place);
    mainWindowPlaceOwner_ = owner;
}

void ClassSettings::clearMainWindowPlace(const void* owner)
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    // If a new window has registered before the old one is torn down, the old one's call must not
    // remove the new hook.
    if (mainWindowPlaceOwner_ != owner)
        return;
    mainWindowPlace_ = nullptr;
    mainWindowPlaceOwner_ = nullptr;
}

void ClassSettings::setSettingsWindowCollector(std::function<void()> collect)
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    settingsWindowCollector_ = std::move(collect);
}

void ClassSettings::setToday(std::function<QDate()> today)
{
    today_ = std::move(today);
}

QDate ClassSettings::today() const
{
    return today_ ? today_() : QDate::currentDate();
}

void ClassSettings::message(const QString& text) const
{
    if (dialogs_)
        dialogs_->message(text);
}

QString ClassSettings::saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                const QString& filter) const
{
    // Without dialogs the empty answer looks like a cancelled dialog, so callers need no separate
    // case for it.
    return dialogs_ ? dialogs_->saveFile(title, folder, suggestedName, filter) : QString();
}

QString ClassSettings::openFile(const QString& title, const QString& folder, const QString& filter) const
{
    return dialogs_ ? dialogs_->openFile(title, folder, filter) : QString();
}

void ClassSettings::Define_Settings()
{
    try {
        // The defaults are gathered in a local map and swapped in by one SetItems() call, so a
        // reading thread never meets a half-filled dictionary.
        OrderedMap d;
// The same macro serves for both parameters of the key list, so its two kinds of entry are laid
// alike. The value argument is not used; the default comes from defaultValue().
#define RACESHEET_LAY(key, value) d.insert(SettingsKey::key, SettingsKey::defaultValue(SettingsKey::key));
        RACESHEET_SETTINGS(RACESHEET_LAY, RACESHEET_LAY)
#undef RACESHEET_LAY
        d.insert(SettingsKey::version, program_.number);
        // These depend on the running program and the screen, so they are worked out here: a
        // screen of 1920 by 1080 gives top 1080 / 2 - 200 = 340 and left 1920 / 2 - 300 = 660.
        d.insert(SettingsKey::WinAttTop, screenHalf(screen0().height(), 200));
        d.insert(SettingsKey::WinAttLeft, screenHalf(screen0().width(), 300));
        SetItems(d);
        toencrypt = QStringList{SettingsKey::emailpassword};
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassSettings.Define_Settings"));
    }
}

void ClassSettings::LoadPrefs()
{
    loadPrefs(false);
}

// repeated is true only for the second attempt, after an invalid file was replaced by the
// defaults. It limits the recursion to one extra round.
void ClassSettings::loadPrefs(bool repeated)
{
    // A held first file must be on disk before the existence test below, or it would count as
    // missing.
    FinishStart();
    try {
        const QString path = settingsfile();
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            newinstallation = true;
            SavePrefs(2);
            return;
        }
        QByteArray bytes;
        QString why;
        const WholeFile::Result read = WholeFile::read(path, maxFileSize, &bytes, &why);
        // Nothing is known about the content in these two cases, so the file is neither copied
        // aside nor replaced, and the dictionary keeps what it had.
        if (read == WholeFile::Result::TooLarge || read == WholeFile::Result::Unreadable) {
            message(QStringLiteral("Could not read settings file\n\n") + why);
        } else {
            xdoc_settings.reset();
            // A pipe or a device is not read: it goes the way of an invalid file, moved aside.
            if (read == WholeFile::Result::NotAFile)
                log(ClassLog::ERROR, QStringLiteral("ClassSettings.LoadPrefs"), notRead(path, why));
            if (read == WholeFile::Result::Read && checkSettingsFile(bytes)) {
                // The file's values are laid over the dictionary, so a key the file lacks keeps
                // its present value.
                Load_XML_Settings();
            } else if (!repeated) {
                // Keep what was there before the defaults replace it; without that copy the
                // file stays as it is and the defaults are used in memory only.
                if (!keepBadCopy(path)) {
                    message(QStringLiteral("The settings file is not valid and could not be copied to ")
                                         + QDir::toNativeSeparators(path + QStringLiteral(".bad"))
                                         + QStringLiteral(".\nIt is kept unchanged; the default settings are used."));
                    // keepBadCopy() has set badCopyMissing, so a later save will not overwrite the
                    // file until a copy succeeds.
                    Define_Settings();
                    return;
                }
                // Writes the defaults and reads them back. If the write failed, the second round
                // meets the invalid file again and stops in the last branch.
                SavePrefs(2);
                loadPrefs(true);
                return;
            } else {
                return; // the rewritten file fails too: the defaults stay in use
            }
        }
        logListing();
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassSettings.LoadPrefs"));
    }
}

void ClassSettings::logListing()
{
    if (ItemInt(SettingsKey::writelogfile, 0) != 1)
        return;
    QString listing;
    for (const auto& [key, value] : Items()) {
        if (toencrypt.contains(key))
            continue; // never list the password, not even scrambled
        listing += QStringLiteral(", ") + key + QStringLiteral(": ") + value.toString();
    }
    log(ClassLog::DEBUG, QStringLiteral("ClassSettings.LoadPrefs"), listing);
}

bool ClassSettings::SavePrefs(qint64 mode)
{
    // Must come before the new write; otherwise the held defaults could be written later and
    // replace what this call saved.
    FinishStart();
    try {
        if (mode == 0) {
            // The hook is copied under the mutex but called after its release. hooksMutex is not
            // recursive, so a hook that asked for settingsfile() while it was held would deadlock.
            std::function<MainWindowPlace()> place;
            {
                const std::lock_guard<std::mutex> l(hooksMutex);
                place = mainWindowPlace_;
            }
            if (!place)
                throw RuntimeException(QStringLiteral("no main window"), 0, "NilObjectException");
            const MainWindowPlace p = place();
            // Reading the file first means that mode 0 saves the file's own values plus the
            // window's place. Unsaved changes in memory to keys the file holds are dropped.
            LoadPrefs();
            SetItem(SettingsKey::winleft, QString::number(p.left));
            SetItem(SettingsKey::wintop, QString::number(p.top));
            SetItem(SettingsKey::screen, p.screen);
            SetItem(SettingsKey::version, program_.number);
        } else if (mode == 1) {
            std::function<void()> collect;
            {
                const std::lock_guard<std::mutex> l(hooksMutex);
                collect = settingsWindowCollector_;
            }
            if (!collect)
                throw RuntimeException(QStringLiteral("no settings window"), 0, "NilObjectException");
            // The hook returns nothing; whatever the dictionary holds after the call is what gets
            // written.
            collect();
        } else if (mode == 2) {
            Define_Settings();
        }

        layDefaultXmlPath();
        return writePrefsFile(Items());
    } catch (const std::exception& e) {
        reportError(e, QStringLiteral("ClassSettings.SavePrefs"));
        return false;
    }
}

void ClassSettings::layDefaultXmlPath()
{
    // Fills only an empty entry, so a path the user chose is kept. With no documents folder it
    // stays empty and the next save tries again.
    if (ItemText(SettingsKey::defaultxmlpath).isEmpty()) {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!docs.isEmpty())
            SetItem(SettingsKey::defaultxmlpath,
                    QDir::toNativeSeparators(docs + QStringLiteral("/ZEV_Temp/zev-rs-default.xml")));
    }
}

// The steps build on each other: the folder must exist before the file, an invalid file must be
// copied before it is replaced, and the text must be built before writeSettingsText() sends it
// out.
bool ClassSettings::writePrefsFile(const OrderedMap& items)
{
    const QString folder = dataFolder();
    if (!PrivateFiles::makeFolder(folder)) {
        message(QStringLiteral("Could not create new folder '") + QFileInfo(folder).fileName()
                             + QLatin1Char('\''));
        return false;
    }
    const QString path = settingsfile();
    if (path.isEmpty()) {
        // With no path the program runs on defaults in memory, and false tells the caller that
        // nothing was written.
        Define_Settings();
        return false;
    }
    const bool existed = QFileInfo::exists(path);
    if (badCopyPending() && !keepBadCopy(path))
        return false; // an invalid file is only replaced once a copy of it is kept
    buildSettingsText(items);
    QString error;
    if (!buildOk_ || !writeSettingsText(path, &error)) {
        log(ClassLog::DEBUG, QStringLiteral("ClassSettings.SavePrefs"),
            existed ? QStringLiteral("Could not write settings file ") + QFileInfo(path).fileName()
                    : QStringLiteral("Could not save settings file"));
        // The user must know that the settings were not kept (a failed build has been
        // reported already).
        if (buildOk_)
            message(QStringLiteral("Could not write settings file ") + QDir::toNativeSeparators(path)
                                 + QLatin1Char('\n') + error);
        return false;
    }
    return true;
}

bool ClassSettings::badCopyPending()
{
    const std::lock_guard<std::mutex> l(hooksMutex);
    return badCopyMissing;
}

bool ClassSettings::keepBadCopy(const QString& path)
{
    const QString bad = path + QStringLiteral(".bad");
    // QFile::copy() refuses to overwrite, so an older .bad file has to go first. Only the latest
    // invalid file is kept.
    QFile::remove(bad);
    // Stays true if the file no longer exists, as there is then nothing to lose by writing.
    bool kept = true;
    if (QFileInfo::exists(path)) {
        // A pipe or a device is kept as it stands, under the new name: its bytes are never read.
        kept = WholeFile::notAFile(path).isEmpty()
            ? QFile::copy(path, bad)
            : std::rename(QFile::encodeName(path).constData(), QFile::encodeName(bad).constData()) == 0;
    }
    {
        const std::lock_guard<std::mutex> l(hooksMutex);
        badCopyMissing = !kept;
    }
    if (!kept)
        log(ClassLog::ERROR, QStringLiteral("ClassSettings.LoadPrefs"),
            QStringLiteral("Could not copy the invalid settings file to ") + QDir::toNativeSeparators(bad)
                + QStringLiteral(", the file is not replaced"));
    return kept;
}

QString ClassSettings::notRead(const QString& path, const QString& why)
{
    return QStringLiteral("The settings file ") + QDir::toNativeSeparators(path) + QStringLiteral(" is not read. ") + why;
}

// Byte-order mark, the text in UTF-8 and one line feed; all or nothing, owner-only from the
// start (a new file appears only complete).
bool ClassSettings::writeSettingsText(const QString& path, QString* error, bool* opened) const
{
    // Lets the export tell a file that could not be opened from one that failed during writing.
    if (opened)
        *opened = false;
    SafeFile f(path, SafeFile::Access::OwnerOnly);
    if (!f.open()) {
        *error = f.errorString();
        return false;
    }
    if (opened)
        *opened = true;
    // The text "<a/>" becomes 3 + 4 + 1 = 8 bytes.
    const QByteArray bytes = "\xEF\xBB\xBF" + xml_content_settings.toUtf8() + '\n';
    if (!f.write(bytes) || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool ClassSettings::ItemsExist()
{
    const std::shared_lock<std::shared_mutex> l(itemsLock);
    return items.has_value();
}

OrderedMap ClassSettings::Items()
{
    const std::shared_lock<std::shared_mutex> l(itemsLock);
    // Returns a copy, so a caller can loop over it without holding the lock and may call SetItem()
    // inside the loop.
    return items ? *items : OrderedMap();
}

void ClassSettings::SetItems(const OrderedMap& newItems)
{
    const std::unique_lock<std::shared_mutex> l(itemsLock);
    items = newItems;
}

void ClassSettings::ClearItems()
{
    const std::unique_lock<std::shared_mutex> l(itemsLock);
    items.reset();
}

bool ClassSettings::HasItem(const QString& key)
{
    const std::shared_lock<std::shared_mutex> l(itemsLock);
    return items && items->contains(key);
}

QVariant ClassSettings::Item(const QString& key, const QVariant& fallback)
{
    const std::shared_lock<std::shared_mutex> l(itemsLock);
    return items ? items->value(key, fallback) : fallback;
}

QString ClassSettings::ItemText(const QString& key, const QString& fallback)
{
    // An invalid QVariant means the key is missing. A stored empty text is valid and is returned
    // as it is, not replaced by the fallback.
    const QVariant v = Item(key);
    return v.isValid() ? v.toString() : fallback;
}

// Integers set in memory are returned directly, while values read from the file are text and are
// parsed: " 42 " gives 42, but "", "4.5" and a number too large for 64 bits give the fallback.
qint64 ClassSettings::ItemInt(const QString& key, qint64 fallback)
{
    const QVariant v = Item(key);
    if (!v.isValid())
        return fallback;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

void ClassSettings::SetItem(const QString& key, const QVariant& value)
{
    const std::unique_lock<std::shared_mutex> l(itemsLock);
    // insert() needs an existing dictionary, so Define_Settings() or SetItems() must have run
    // before any single entry is set.
    if (!items)
        throw RuntimeException(QStringLiteral("settings dictionary does not exist"), 0, "NilObjectException");
    items->insert(key, value);
}

QString ClassSettings::Get(const TextSetting& key)
{
    return ItemText(key, key.defaultText());
}

qint64 ClassSettings::Get(const IntSetting& key)
{
    return ItemInt(key, key.fallback);
}

void ClassSettings::Set(const TextSetting& key, const QString& value)
{
    SetItem(key, value);
}

void ClassSettings::Set(const IntSetting& key, qint64 value)
{
    SetItem(key, value);
}

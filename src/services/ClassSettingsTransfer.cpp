// Settings export to a file the user chooses, and import from one with a backup copy first.
#include "services/ClassSettings.h"
#include "services/WholeFile.h"

#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/FileTypes.h"
#include "services/Fileoperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Falls back to a fixed filter if no XML file type is registered, so the dialogs still get one.
QString xmlFilter()
{
    const FileType* t = FileTypes::Xml();
    return t ? t->filter() : QStringLiteral("XML File (*.xml)");
}

// The remembered folder when it still exists, else the documents folder.
QString startFolder(const QString& key)
{
    const QString remembered = ClassSettings::ItemText(key);
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The refusal of an import file, followed by why it was refused.
QString notASettingsFile(const QString& reason)
{
    return QStringLiteral("Could not import settings.\nThe import file is maybe not a valid settings file.\n\n") + reason;
}

} // namespace

// Asks for a target, remembers its folder, saves the settings file and then writes the same
// settings to the chosen path. Exceptions end here as reported errors.
void ClassSettings::Export_Settings()
{
    const QString source = QStringLiteral("ClassSettings.Export_Settings");
    try {
        const QDate date = today();
        // The suggested name for "Race Sheet" is "racesheet_settings_" followed by year, month and
        // day, so exports sort by date.
        const QString chosen = saveFile(
            QString(), startFolder(SettingsKey::settingsexportpath),
            programName().toLower() + QStringLiteral("_settings_") + date.toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(".xml"),
            xmlFilter());
        // Empty when the user cancels and also when the store has no dialogs.
        if (chosen.isEmpty()) {
            log(ClassLog::DEBUG, source, QStringLiteral("Save XML file canceled"));
            return;
        }
        const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
        // Set before the save and the build below, so the new folder is in both the settings file
        // and the exported one.
        SetItem(SettingsKey::settingsexportpath, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        // Mode 3 collects nothing and writes the dictionary as it stands. The result is not
        // tested: an export goes ahead even if the program's own file could not be written.
        SavePrefs(3);
        // Written in one step, owner-only: a new file appears only complete.
        const bool existed = QFileInfo::exists(path);
        // Builds the text afresh, because SavePrefs() can return before it reaches its own build
        // and would then leave an older text in xml_content_settings.
        Write_XML_Settings();
        QString error;
        bool opened = false;
        if (!buildOk_ || !writeSettingsText(path, &error, &opened)) {
            // A new file that could not even be opened gets a short message only, for instance in
            // a folder without write permission. Every other failed write is also reported as an
            // error, while a failed build has been reported already and just gets the closing
            // message.
            if (buildOk_ && !existed && !opened) {
                message(QStringLiteral("Could not save settings file '") + path);
                return;
            }
            if (buildOk_)
                reportError(RuntimeException(QStringLiteral("Could not write ") + path + QStringLiteral(": ") + error,
                                                   0, "IOException"),
                                  source);
            message(QStringLiteral("Could not write export settings file ") + QFileInfo(path).fileName());
        }
    } catch (const std::exception& e) {
        reportError(e, source);
    }
}

// Works in an order that protects the current settings: back up the file, read and check the
// import, lay its values over the dictionary, then save. Each refusal returns before the save, so
// the settings file is not replaced by a rejected import.
void ClassSettings::Import_Settings()
{
    const QString source = QStringLiteral("ClassSettings.Import_Settings");
    FinishStart(); // the backup below copies the file
    try {
        // Taken before the dialog opens, so the backup carries the day on which the import was
        // begun.
        const QDate date = today();
        const QString chosen = openFile(QStringLiteral("Select import file"),
                                        startFolder(SettingsKey::settingsimportpath), xmlFilter());
        if (chosen.isEmpty()) {
            log(ClassLog::DEBUG, source, QStringLiteral("Open Import file canceled"));
            return;
        }
        const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());

        // No import without the backup copy of the current settings.
        const QString current = settingsfile();
        if (!current.isEmpty() && QFileInfo::exists(current)) {
            // The backup lies beside the settings file. Its name holds only the day, so two
            // imports on one day use the same name.
            const QString backup = QFileInfo(current).absolutePath() + QLatin1Char('/') + programName().toLower()
                + QStringLiteral("_before_import_") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xml");
            // Only a file is copied: a pipe or a device in its place is neither read nor copied.
            const QString instead = WholeFile::notAFile(current);
            // The first test short-circuits the second, so the copy is not attempted on something
            // that is no regular file.
            if (!instead.isEmpty() || !Fileoperation::CopyFileorFolder(current, backup)) {
                // Only the case of a pipe or device has an explanation to add; after a failed copy
                // the cause stays empty and the messages leave it out.
                const QString cause = instead.isEmpty() ? QString() : notRead(current, instead);
                log(ClassLog::ERROR, source,
                    QStringLiteral("Could not copy the settings file to ") + QDir::toNativeSeparators(backup)
                        + (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
                message(QStringLiteral("Could not import settings.\nThe current settings could not be "
                                                    "backed up to ")
                                     + QDir::toNativeSeparators(backup)
                                     + (cause.isEmpty() ? QString() : QStringLiteral("\n\n") + cause));
                return;
            }
        }

        QByteArray bytes;
        QString why;
        // The same limit holds as for the program's own file: 10 * 1024 * 1024 = 10485760 bytes.
        switch (WholeFile::read(path, maxFileSize, &bytes, &why)) {
        case WholeFile::Result::Read:
            break;
        case WholeFile::Result::TooLarge:
            log(ClassLog::ERROR, source, why);
            message(notASettingsFile(why));
            return;
        case WholeFile::Result::NotAFile:
        case WholeFile::Result::Unreadable:
            message(QStringLiteral("Could not read settings file ") + path + QStringLiteral("\n\n") + why);
            return;
        }
        // Drops the document of an earlier reading, so its values cannot be laid in place of the
        // import's.
        xdoc_settings.reset();
        QString reason;
        if (!checkSettingsFile(bytes, &reason)) {
            message(notASettingsFile(reason));
            return;
        }
        // Loading works directly on the shared dictionary, so a full copy is needed to go back to
        // if the file turns out to hold no known key.
        const OrderedMap before = Items();
        // The import merges and does not replace: with a = 1 and b = 2 in memory and only b = 5 in
        // the file, the result is a = 1 and b = 5.
        if (!Load_XML_Settings()) {
            SetItems(before); // nothing of a refused file stays
            message(notASettingsFile(QStringLiteral("The file holds no value for a setting of this program.")));
            return;
        }
        // Set after the loading, because the imported file may hold a folder under this key that
        // would otherwise overwrite the one just used.
        SetItem(SettingsKey::settingsimportpath, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        // Mode 3 keeps the merged values. Mode 0 would read the old file over them first, and mode
        // 2 would put the defaults in their place.
        SavePrefs(3);
    } catch (const std::exception& e) {
        reportError(e, source);
    }
}

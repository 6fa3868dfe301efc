/*
 * Describes the controls of the general page as a table, connects their signals, fills them from
 * ClassSettings and runs the three button actions for the log file and the start-up XML. The
 * bindings are live while open() fills the controls, so the discipline handler asks w_.open()
 * before it stores anything. That discipline code is the one setting written to the store here;
 * the check boxes and the path change only in their controls. The log may be absent, which is why
 * log entries go through a helper that tolerates a null pointer.
 */
#include "settingswindow/pages/GeneralSettingsPage.h"

#include "settingswindow/SettingsRows.h"
#include "settingswindow/SettingsWindowServices.h"
#include "settingswindow/SettingsWindowHost.h"

#include "report/RuleData.h"
#include "services/ClassLog.h"
#include "services/ErrorReporter.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/FileTypes.h"
#include "widgets/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace SettingsRows;
using K = ControlKind;

namespace {
const QString kClearTag = QStringLiteral("win_settings.btn_clearlog.Pressed");
const QString kPathTag = QStringLiteral("win_settings.btn_defaultxmlpath.Pressed");

// Drops the entry when there is no log, so the button handlers can call it without a check of
// their own.
void logIfOpen(ClassLog* l, qint64 type, const QString& source, const QString& text)
{
    if (l)
        l->LogDispatcher(type, source, text);
}
}

QHash<QString, ControlSpec> GeneralSettingsPage::controls() const
{
    const QString info = QStringLiteral(
        "The default start up RS XML file can be used for data transfer from other software to import a Racesheet "
        "XML at program start.\n"
        "If not set the program always checks if a default file (\"zev-rs-default.xml\") is available in the "
        "program root path. The default file is only used if available.\n"
        "You don't need to set the file if not used.");
    const QString autoupdate = QStringLiteral(
        "check for updates at program start up (software update, timing device list update, "
        "App.Settings.Items.Value(\"sector\") parameter update)");
    // The numbers after the kind are left, top, width, height and tab position. The order of the
    // rows has no effect because byName() turns them into a hash, but the names must be unique, or
    // the later row replaces the earlier one.
    QList<ControlSpec> rows = {
        input(onPage(1, "btn_clearlog", K::PushButton, 259, 206, 100, 20, 114)).text("Clear log file"),
        input(onPage(1, "btn_showlogfile", K::PushButton, 147, 206, 100, 20, 113)).text("Show log file"),
        input(onPage(1, "chk_logfile", K::CheckBox, 27, 208, 108, 20, 112)).text("Write log file"),
        input(onPage(1, "chk_showpdf", K::CheckBox, 27, 156, 217, 20, 110)).text("Show PDF after saving"),
        input(onPage(1, "chk_showemailguideline", K::CheckBox, 27, 181, 281, 20, 111))
            .text("Disable email dialog after saving XML"),
        onPage(1, "chk_autoupdate", K::CheckBox, 27, 430, 742, 20, 122).tab(122, false).text(autoupdate)
            .disabled().hidden(),
        input(onPage(1, "cbo_discipline", K::PopupMenu, 210, 68, 163, 22, 101))
            .tip("select a ZEV discipline for racesheet").systemFont(),
        label(onPage(1, "lbl_sector", K::Label, 27, 69, 182, 20, 100), "Racesheet for ZEV discipline"),
        label(onPage(1, "lbl_updatesportparameter", K::Label, 221, 117, 548, 21, 103),
              "Updates the lists of categories and events from ZEV database. You need to be online to do the "
              "update.")
            .font("Arial", 11).lines(),
        onPage(1, "Separator2", K::Separator, 27, 147, 745, 4, 5),
        input(onPage(1, "btn_updatesportparameter", K::PushButton, 27, 115, 182, 20, 102))
            .text("Update discipline parameter"),
        onPage(1, "Separator3", K::Separator, 27, 102, 746, 7, 2),
        field(onPage(1, "txt_defaultxmlpath", K::TextField, 186, 307, 353, 22, 119)).readonly(),
        input(onPage(1, "btn_defaultxmlpath", K::PushButton, 544, 306, 30, 22, 120)).text("...")
            .tip("select default XML file for program start"),
        label(onPage(1, "lbl_file_weatherdata", K::Label, 27, 306, 156, 20, 118), "Default start up RS XML file"),
        onPage(1, "Separator4", K::Separator, 27, 292, 745, 4, 117),
        label(onPage(1, "lbl_defaultxmlpathinfo", K::Label, 27, 340, 745, 55, 121), info).font("Arial", 11).lines(),
        input(onPage(1, "chk_shownotification", K::CheckBox, 27, 260, 240, 20, 116))
            .text("Show user notification").hidden(),
        input(onPage(1, "chk_logdebug", K::CheckBox, 27, 234, 240, 20, 115))
            .text("Write debug information to log file"),
    };
    return byName(rows);
}

void GeneralSettingsPage::bind()
{
    // The row is declared disabled and hidden, and no handler is connected to the box here, so
    // this only fixes the state it reports.
    chk_autoupdate()->setChecked(true);
    w_.bindKeyDown(cbo_discipline());
    w_.bindKeyDown(txt_defaultxmlpath());
    // The window widget is the context object, so Qt drops the connection when the widget is
    // destroyed. The lambda captures this, so the page has to live at least as long as the
    // connection.
    QObject::connect(cbo_discipline(), &PopupMenu::selectionChanged, w_.windowWidget(), [this](int row) {
        // Only a choice made while the window is idle is stored; selections set by the opening (1)
        // or by a device-list update (2) are skipped. A row of -1 means no selection and has no
        // tag to store. The first row carries the tag "0", so going back to the prompt stores "0".
        if (w_.open() == 0 && row >= 0)
            ClassSettings::SetItem(SettingsKey::sector, cbo_discipline()->rowTag(row).toString());
        w_.TabToNextControl(cbo_discipline());
    });
    QObject::connect(chk_logfile(), &QCheckBox::stateChanged, w_.windowWidget(), [this] {
        // Together with the next handler this keeps the rule that debug output requires the log
        // file. Unchecking the log unchecks debug, whose own handler then finds its box unchecked
        // and changes nothing, so the two do not call each other endlessly.
        if (!chk_logfile()->isChecked())
            chk_logdebug()->setChecked(false);
        w_.TabToNextControl(chk_logfile());
    });
    QObject::connect(chk_logdebug(), &QCheckBox::stateChanged, w_.windowWidget(), [this] {
        // The other half of the rule: checking debug also checks the log. The nested handler of
        // chk_logfile runs before this one moves the focus, so the move from chk_logdebug comes
        // last.
        if (chk_logdebug()->isChecked())
            chk_logfile()->setChecked(true);
        w_.TabToNextControl(chk_logdebug());
    });
    // The pointer b is captured by value, since the loop variable is gone by the time the signal
    // fires.
    for (CheckBox* b : {chk_showpdf(), chk_showemailguideline(), chk_shownotification()})
        QObject::connect(b, &QCheckBox::stateChanged, w_.windowWidget(), [this, b] { w_.TabToNextControl(b); });
    QObject::connect(btn_clearlog(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_clearlog_Pressed(); });
    QObject::connect(btn_showlogfile(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_showlogfile_Pressed(); });
    QObject::connect(btn_defaultxmlpath(), &QPushButton::clicked, w_.windowWidget(), [this] { btn_defaultxmlpath_Pressed(); });
}

void GeneralSettingsPage::open()
{
    PopupMenu* m = cbo_discipline();
    // Rows are appended without clearing, so the pop-up must be empty at this point. This prompt
    // takes row 0, and the sectors follow from row 1.
    m->addRow(QStringLiteral("select a ZEV discipline"), QStringLiteral("0"));
    const QString stored = ClassSettings::ItemText(SettingsKey::sector);
    // Row 0 stays chosen when the stored code is empty or matches no sector.
    int chosen = 0;
    for (const auto& [code, name] : RuleData::sectors_racesheett()) {
        m->addRow(name, code);
        // Codes are compared without regard to case. If the second sector matches, lastRowIndex()
        // is 2 at that moment, because the prompt holds row 0. Should two sectors match, the later
        // one wins.
        if (code.compare(stored, Qt::CaseInsensitive) == 0)
            chosen = m->lastRowIndex();
    }
    m->setSelectedRowIndex(chosen);
    // Only a stored 1 checks a box; a missing item falls back to 0. The log box has to be set
    // before the debug box: with writelogfile 0 and logdebug 1 stored, the debug handler then
    // checks the log again and both end up checked. In the reverse order, unchecking the log would
    // clear debug as well.
    chk_logfile()->setChecked(ClassSettings::ItemInt(SettingsKey::writelogfile, 0) == 1);
    chk_logdebug()->setChecked(ClassSettings::ItemInt(SettingsKey::logdebug, 0) == 1);
    chk_showpdf()->setChecked(ClassSettings::ItemInt(SettingsKey::showpdf, 0) == 1);
    chk_showemailguideline()->setChecked(ClassSettings::ItemInt(SettingsKey::showemailguideline, 0) == 1);
    txt_defaultxmlpath()->setText(ClassSettings::ItemText(SettingsKey::defaultxmlpath));
    chk_shownotification()->setChecked(ClassSettings::ItemInt(SettingsKey::shownotification, 0) == 1);
}

void GeneralSettingsPage::controlsOpening()
{
    // Undoes the hidden flag that controls() gives this box.
    chk_shownotification()->setVisible(true);
}

// Asks for confirmation, empties the log file and then, if logging is on, starts the new file with
// a header entry and the system information. Failures end in the catch block, so the success
// message appears only after a reset that worked.
void GeneralSettingsPage::btn_clearlog_Pressed()
{
    try {
        // Taken before the dialog opens, so the header shows when the button was pressed and not
        // when the user confirmed. The clock of the log is preferred, with the system clock as the
        // fallback.
        const QDateTime pressed = w_.services().log ? w_.services().log->now() : QDateTime::currentDateTime();
        const QString path = ClassLog::logFile();
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            w_.host().message(w_.windowWidget(), QStringLiteral("No log file available to clear."));
            return;
        }
        if (!w_.host().confirm(w_.windowWidget(), QStringLiteral("Do you want to delete all data from log file?"),
                           QStringLiteral("Delete"), QStringLiteral("Cancel")))
            return;
        QString error;
        // The reset signals failure by its return value; throwing here sends it down the same
        // reporting path as other exceptions.
        if (!ClassLog::ResetLogFile(&error))
            throw RuntimeException(QStringLiteral("Could not clear the log file: ") + error, 0, "IOException");
        w_.host().message(w_.windowWidget(), QStringLiteral("Log file cleared"));
        // Reads the stored setting, not the check box, so a box changed but not yet stored does
        // not count. With logging off the cleared file gets no header.
        if (ClassSettings::ItemInt(SettingsKey::writelogfile, 0) != 1)
            return;
        // Must come after the reset, or the header would be deleted with the old content.
        logIfOpen(w_.services().log, ClassLog::DEBUG, kClearTag,
            QStringLiteral("======================log file cleared ")
                + pressed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("========================="));
        // The operating system in place of the process environment, which may hold secrets.
        ClassLog* l = w_.services().log;
        const QString os = l ? l->GetOSversion() : QString();
        logIfOpen(w_.services().log, ClassLog::DEBUG, kClearTag,
            QStringLiteral(" OS information:\n") + os + QLatin1Char('\n') + QString(65, QLatin1Char('='))
                + QStringLiteral("\n\n"));
    } catch (const std::exception& e) {
        // Caught here because Qt does not support exceptions that leave a slot and pass through
        // its event loop.
        w_.services().errors.report(e, kClearTag);
    }
}

void GeneralSettingsPage::btn_showlogfile_Pressed()
{
    try {
        const QString path = ClassLog::logFile();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            // If no program opens the file, the message gives its path so that the user can find
            // it by hand.
            if (!w_.host().openExternally(path))
                w_.host().message(w_.windowWidget(), QStringLiteral("The log file could not be opened. It is here:\n")
                                        + QDir::toNativeSeparators(path));
        } else
            w_.host().message(w_.windowWidget(), QStringLiteral("No log file available to show."));
    } catch (const std::exception& e) {
        w_.services().errors.report(e, QStringLiteral("win_settings.btn_showlogfile.Pressed"));
    }
}

void GeneralSettingsPage::btn_defaultxmlpath_Pressed()
{
    // Chooses the start folder of the dialog from the stored path. If C:\data\start.xml is stored
    // on Windows and exists, the dialog starts in C:\data; if nothing is stored or the file is
    // gone, it starts in the documents folder, even when C:\data itself still exists.
    const QString stored = ClassSettings::ItemText(SettingsKey::defaultxmlpath);
    const QFileInfo file(QDir::fromNativeSeparators(stored));
    const QString folder = !stored.isEmpty() && file.exists()
                               ? file.absolutePath()
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen =
        w_.host().openFile(QStringLiteral("Select a default RS XML file"), QDir::toNativeSeparators(folder),
                       FileTypes::Xml()->filter());
    // An empty result leaves the field as it was. A chosen path goes into the field only, and the
    // store is not touched here.
    if (!chosen.isEmpty()) {
        txt_defaultxmlpath()->setText(QDir::toNativeSeparators(chosen));
        logIfOpen(w_.services().log, ClassLog::DEBUG, kPathTag, QStringLiteral("selected: ") + QDir::toNativeSeparators(chosen));
    } else {
        // The dialog returns the same empty string for a cancel and for a failure, so the entry
        // cannot tell them apart.
        logIfOpen(w_.services().log, ClassLog::DEBUG, kPathTag, QStringLiteral("error or cancel"));
    }
}

// The accessor name is also the look-up key, so it must match a row name in controls(), and the
// type must match the row's kind. A mismatch compiles and shows only when the accessor is called.
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, PopupMenu, cbo_discipline)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, PushButton, btn_updatesportparameter)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_showpdf)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_showemailguideline)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_logfile)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, PushButton, btn_showlogfile)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, PushButton, btn_clearlog)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_logdebug)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_shownotification)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, TextField, txt_defaultxmlpath)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, PushButton, btn_defaultxmlpath)
SETTINGS_PAGE_ACCESSOR(GeneralSettingsPage, CheckBox, chk_autoupdate)

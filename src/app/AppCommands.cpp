// Menu commands, the documents among the resources and the issue-report mail.
#include "app/App.h"

#include "app/AppErrors.h"
#include "app/AuxiliaryWindows.h"
#include "app/MenuBar_Racesheet.h"
#include "data/ClassDatabaseOperation.h"
#include "dialogs/DialogHost.h"
#include "dialogs/win_attachement_review.h"
#include "mainwindow/win_mainwindow.h"
#include "services/AppResources.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/Config.h"
#include "services/UserDialogs.h"
#include "xml/XMLOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The handlers capture this and look at members such as xml_ when an item is chosen, not when it
// is bound. Binding therefore needs just menuBar_, but *xml_ must exist by the time a handler that
// dereferences it runs.
void App::BindMenuHandlers()
{
    menuBar_->bind(QStringLiteral("mnu_bugreport"), [this] { return _mnu_bugreport_Action(); });
    menuBar_->bind(QStringLiteral("mnu_docu"), [this] { return _mnu_docu_Action(); });
    menuBar_->bind(QStringLiteral("mnu_ExportSettings"), [this] { return _mnu_ExportSettings_Action(); });
    menuBar_->bind(QStringLiteral("mnu_ImportSettings"), [this] { return _mnu_ImportSettings_Action(); });
    menuBar_->bind(QStringLiteral("mnu_loadXML"), [this] { return _mnu_loadXML_Action(*xml_); });
    menuBar_->bind(QStringLiteral("mnu_manual"), [this] { return _mnu_manual_Action(); });
    menuBar_->bind(QStringLiteral("mnu_saveXML"), [this] { return _mnu_saveXML_Action(*xml_, openWindows_); });
    menuBar_->bind(QStringLiteral("mnu_Settings"), [this] { return _mnu_Settings_Action(); });
    menuBar_->bind(QStringLiteral("mnu_web"), [this] { return _mnu_web_Action(); });
    menuBar_->bind(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    menuBar_->bind(QStringLiteral("CheckUpdate"), [this] { return _CheckUpdate_Action(); });
    menuBar_->bind(QStringLiteral("mnu_LoadXMLfromDB"), [this] {
        // The window is shown without blocking. raise() follows because show() alone does not
        // bring an already visible window to the front.
        win_attachement_review* w = windows_->review(*xml_, settings_.get(), racesheetCheck_.get());
        w->show();
        w->raise();
        return true;
    });
    // Move Times: the two runs of the item's name.
    for (const char* runs : {"1_to_2", "2_to_1", "1_to_3", "2_to_3", "3_to_1", "3_to_2"}) {
        // The names are six characters long, with the source run at index 0 and the target run at
        // index 5: "1_to_3" gives from "1" and to "3" and is bound as mnu_move_times_1_to_3. A run
        // number of two digits would not fit these indexes. Both strings are captured by value
        // since they end with the loop pass.
        const QString from = QString(QLatin1Char(runs[0]));
        const QString to = QString(QLatin1Char(runs[5]));
        menuBar_->bind(QStringLiteral("mnu_move_times_") + QLatin1String(runs), [this, from, to] {
            // Without a main window there are no times to move; the command then does nothing and
            // still returns true.
            if (win_mainwindow* w = openWindows_.main())
                w->CopyTimes(from, to);
            return true;
        });
    }
}

bool App::_HelpAbout_Action()
{
    windows_->showAbout();
    return true;
}

bool App::_mnu_bugreport_Action()
{
    return Email_bugreport();
}

bool App::_mnu_docu_Action()
{
    return openResourceDocument(QStringLiteral("RacesheetXMLdescription.pdf"), AppResources::XMLdescription(),
                                QStringLiteral("App.mnu_docu"));
}

namespace {
// Runs a command of the settings store; failures go to the error handler under tag.
bool settingsCommand(ClassSettings* settings, void (ClassSettings::*command)(), const QString& tag,
                     AppErrors& errors)
{
    try {
        // A missing store is turned into an exception so that it takes the same way to the error
        // handler as a failing command.
        if (!settings)
            throw RuntimeException(QStringLiteral("no settings store"), 0, "NilObjectException");
        (settings->*command)();
    } catch (const std::exception& e) {
        errors.Errorhandler(e, tag);
    }
    // Reached after a failure as well, so the result does not tell whether the command succeeded.
    return true;
}
}

bool App::_mnu_ExportSettings_Action()
{
    return settingsCommand(settings_.get(), &ClassSettings::Export_Settings, QStringLiteral("App.mnu_ExportSettings"),
                           *errors_);
}

bool App::_mnu_ImportSettings_Action()
{
    return settingsCommand(settings_.get(), &ClassSettings::Import_Settings, QStringLiteral("App.mnu_ImportSettings"),
                           *errors_);
}

bool App::_mnu_loadXML_Action(XMLOperation::Module& xml)
{
    // The preferences are loaded ahead of Open_XML, so they are in place when it starts. Without a
    // settings store the report is opened all the same.
    if (ClassSettings* settings = appState().Settings)
        settings->LoadPrefs();
    xml.Open_XML();
    return true;
}

bool App::_mnu_saveXML_Action(XMLOperation::Module& xml, const OpenWindows& windows)
{
    // The values to write come from the main window's form, so without that window nothing is
    // written, and the result is true either way.
    if (win_mainwindow* w = windows.main())
        xml.Write_XML(w->form(), 1);
    return true;
}

bool App::_mnu_manual_Action()
{
    return openResourceDocument(QStringLiteral("RacesheetUserManual.pdf"), AppResources::Usermanual(),
                                QStringLiteral("App.mnu_manual"));
}

bool App::_mnu_web_Action()
{
    OpenOnDesktop(QUrl(Config::value(QStringLiteral("timing_documents_url"))), *desktop_, *dialogs_);
    return true;
}

// The web page, the resource documents and the issue mail all leave the program through here, with
// messages as the place where the helper can tell the user of a failure.
void App::OpenOnDesktop(const QUrl& url, DesktopServices& desktop, UserDialogs::Handler& messages)
{
    DialogSupport::openOnDesktop(url, [&desktop](const QUrl& u) { return desktop.openUrl(u); }, messages);
}

// The documents go into a folder of our own that lives as long as the program.
bool App::openResourceDocument(const QString& fileName, const QByteArray& bytes, const QString& tag)
{
    try {
        // Made at the first document and used again for later ones. QTemporaryDir deletes its
        // folder when destroyed, so a shorter life would take the file away from the viewer
        // showing it.
        if (!documentsDir_)
            documentsDir_ = std::make_unique<QTemporaryDir>();
        // A folder that could not be created is passed on as an empty path, which OpenDocument
        // answers with a message instead of writing somewhere else.
        const QString dir = documentsDir_->isValid() ? documentsDir_->path() : QString();
        return OpenDocument(dir, fileName, bytes, *desktop_, *dialogs_);
    } catch (const std::exception& e) {
        Errorhandler(e, tag);
        return false;
    }
}

// Writes bytes to fileName in dir and opens the result. It returns true even when the folder or
// the write fails, since the user has been told by then; openResourceDocument returns false only
// after an exception.
bool App::OpenDocument(const QString& dir, const QString& fileName, const QByteArray& bytes,
                       DesktopServices& desktop, UserDialogs::Handler& messages)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        messages.message(QStringLiteral("Could not open a temporary pdf file."));
        return true;
    }
    const QString path = QDir(dir).filePath(fileName);
    QFile f(path);
    // Truncate clears a copy left by an earlier call, so a shorter document keeps no old tail. A
    // partial write counts as a failure, and flush() brings out errors that buffering would
    // otherwise hide until close().
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        messages.message(QStringLiteral("Could not write a temporary pdf file."));
        return true;
    }
    // Closed before the desktop is asked, so the viewer finds a complete file that is no longer
    // open for writing here.
    f.close();
    OpenOnDesktop(QUrl::fromLocalFile(path), desktop, messages);
    return true;
}

// Builds the mail link from the given facts alone, without reading program state;
// CurrentBugreportLink gathers those facts.
QString App::BugreportLink(const BugreportFacts& f)
{
    const QString nl = QStringLiteral("\n");
    const QString subject = QStringLiteral("Report of an issue for ") + f.program + QStringLiteral(" (Version ")
        + f.version + QStringLiteral(" Build ") + f.build + QLatin1Char(')');
    // Six line breaks come first, which leaves room for the user's own text above the ruled line
    // and the facts.
    QString body = nl.repeated(6);
    body += QString(65, QLatin1Char('=')) + nl;
    body += QStringLiteral("Report of an issue for  ") + f.program + QStringLiteral(" (Version ") + f.version
        + QStringLiteral(" Build ") + f.build + QStringLiteral(") ") + nl;
    body += QStringLiteral("settings file path: ") + f.settingsPath + nl;
    body += QStringLiteral("log file path: ") + f.logPath + nl;
    body += QStringLiteral("local DB path: ") + f.databasePath + nl + nl;
    body += f.os;
    // Address, subject and body are encoded one by one, so a "&" or "?" inside a value cannot be
    // taken for a separator of the link. A space becomes %20 and a line break %0A, while the
    // "?subject=" and "&body=" between them stay as they are.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(f.address))
        + QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject))
        + QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

namespace {
// Gives the path in the platform's notation, or an empty string when nothing exists there; the
// mail then shows the label with nothing behind it.
QString existingPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? QDir::toNativeSeparators(path) : QString();
}
}

QString App::CurrentBugreportLink()
{
    const AppState& s = appState();
    BugreportFacts f;
    f.address = Config::value(QStringLiteral("support_address"));
    f.program = s.versionName;
    f.version = s.versionNumber;
    f.build = QString::number(s.nonReleaseVersion);
    f.os = s.osversion;
    if (ClassSettings* settings = s.Settings)
        settings->FinishStart(); // the file is named only when it is there
    f.settingsPath = existingPath(ClassSettings::settingsfile());
    f.logPath = existingPath(ClassLog::logFile());
    // The local database is located by the start-up check; before it there is none to name.
    const QString database = ClassDatabaseOperation::SQLite_databasefile();
    // Email_bugreport catches this, hands it to the error handler and returns false, so no mail is
    // opened until the database has been located.
    if (database.isEmpty())
        throw RuntimeException(QStringLiteral("the local database connection does not exist"), 0,
                               "NilObjectException");
    f.databasePath = existingPath(database);
    return BugreportLink(f);
}

bool App::Email_bugreport()
{
    try {
        // The link is already percent-encoded, so it is read as encoded text and not encoded a
        // second time. toLatin1() loses nothing, because the encoded parts and the fixed text
        // between them are plain ASCII.
        const QUrl link = QUrl::fromEncoded(CurrentBugreportLink().toLatin1(), QUrl::StrictMode);
        OpenOnDesktop(link, *desktop_, *dialogs_);
        return true;
    } catch (const std::exception& e) {
        Errorhandler(e, QStringLiteral("App.Email_bugreport"));
        return false;
    }
}

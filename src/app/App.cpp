#include "app/App.h"

#include "app/AppDialogHost.h"
#include "app/AppErrors.h"
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/AuxiliaryWindows.h"
#include "app/FirstFrame.h"
#include "app/FontConfiguration.h"
#include "app/LazyFileIcon.h"
#include "app/MenuBar_Racesheet.h"
#include "app/MessageRoute.h"
#include "app/StartupPacing.h"
#include "services/AppState.h"
#include "services/ClassFormats.h"
#include "services/ClassLog.h"
#include "services/HandOff.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "services/UserDialogs.h"
#include "data/ClassDatabaseOperation.h"
#include "data/UpdateModule.h"
#include "dialogs/win_processing_macOS.h"
#include "mainwindow/win_mainwindow.h"
#include "widgets/WorkerThread.h"
#include "pdf/PdfDialogs.h"
#include "report/ClassRacesheetCheck.h"
#include "xml/XMLOperation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>
#include <unistd.h>

namespace {

// Without a session bus, Qt would have the bus library launch one: point it at the bus socket,
// which fails at once when nothing listens there.
void avoidBusLaunch()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(runtime + QStringLiteral("/bus")));
}

// The message handler goes in before the application object exists.
int& prepare(int& argc)
{
    MessageRoute::install();
    avoidBusLaunch();
    return argc;
}

class SystemDesktop : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// The window a dialog opens over: the active window, else the main window.
QWidget* dialogParent(const OpenWindows& windows)
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return windows.main();
}

// The dialogs core code asks for, as plain modal windows over the active window.
class SystemDialogs : public UserDialogs::Handler {
public:
    explicit SystemDialogs(const OpenWindows& windows) : windows_(windows) {}
    void message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                        dialogParent());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    QString saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                     const QString& filter) override
    {
        const QString start = suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
        return QDir::toNativeSeparators(
            QFileDialog::getSaveFileName(dialogParent(), title, start, filter));
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QDir::toNativeSeparators(
            QFileDialog::getOpenFileName(dialogParent(), title, folder, filter));
    }

private:
    QWidget* dialogParent() const { return ::dialogParent(windows_); }
    const OpenWindows& windows_;
};

// The PDF writer's messages as the other messages; its questions as caution boxes without a
// title, Escape meaning the cancel button.
class SystemPdfDialogs : public PdfDialogs::Host {
public:
    SystemPdfDialogs(UserDialogs::Handler& messages, const OpenWindows& windows) : messages_(messages), windows_(windows) {}
    void message(const QString& text) override { messages_.message(text); }
    PdfDialogs::Answer ask(const PdfDialogs::Question& q) override
    {
        QMessageBox box(dialogParent(windows_));
        box.setIcon(q.caution ? QMessageBox::Warning : QMessageBox::NoIcon);
        box.setTextFormat(Qt::PlainText);
        box.setText(q.message);
        box.setInformativeText(q.explanation);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
        QPushButton* action = box.addButton(q.action, QMessageBox::AcceptRole);
        QPushButton* alternate = q.alternate.isEmpty() ? nullptr : box.addButton(q.alternate, QMessageBox::ActionRole);
        QPushButton* cancel = q.cancel.isEmpty() ? nullptr : box.addButton(q.cancel, QMessageBox::RejectRole);
        box.setDefaultButton(action);
        if (cancel)
            box.setEscapeButton(cancel);
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        if (!clicked)
            return PdfDialogs::Answer::Closed;
        if (clicked == action)
            return PdfDialogs::Answer::Action;
        if (clicked == alternate)
            return PdfDialogs::Answer::Alternate;
        if (clicked == cancel)
            return PdfDialogs::Answer::Cancel;
        return PdfDialogs::Answer::Closed;
    }

private:
    UserDialogs::Handler& messages_;
    const OpenWindows& windows_;
};

const QString startDashes = QString(40, QLatin1Char('-'));
const QString endDashes = QString(46, QLatin1Char('-'));

}

class App& App()
{
    auto* app = qobject_cast<class App*>(QCoreApplication::instance());
    if (!app)
        throw std::logic_error("the application object is not running");
    return *app;
}

App::App(int& argc, char** argv)
    : QApplication(prepare(argc), argv)
{
    // The first text measured would wait for the font list; it is read meanwhile.
    fontListLoad_ = std::jthread([] {
        FontConfiguration::waitUntilRead();
        QFontDatabase::families();
    });
    AppState& s = appState();
    // First: every event from here on (the style below sends some) passes through notify.
    errors_ = std::make_unique<AppErrors>(s.versionName);
    setApplicationName(s.versionName);
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(s.majorVersion).arg(s.minorVersion).arg(s.bugVersion));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The picture is read when first drawn, not at start. The window carries the 48-pixel logo
    // only: X sends every size of a window icon to the server with each window, and a desktop
    // takes larger ones from the installed theme icon.
    setWindowIcon(LazyFileIcon::make({{Paths::resource(QStringLiteral("Racesheet_Logo_48.png")), QSize(48, 48)}}));
    desktop_ = std::make_unique<SystemDesktop>();
    dialogs_ = std::make_unique<SystemDialogs>(openWindows_);
    pdfDialogs_ = std::make_unique<SystemPdfDialogs>(*dialogs_, openWindows_);
    dialogHost_ = std::make_unique<AppDialogHost>(*this, openWindows_);
    busyWindow_ = std::make_unique<BusyWindow>(*dialogHost_);
    updateHost_ = std::make_unique<AppUpdateWindowHost>(openWindows_);
    xmlViewerHost_ = std::make_unique<AppXmlViewerHost>(*dialogHost_, openWindows_);
    windows_ = std::make_unique<AuxiliaryWindows>(
        *dialogHost_, *dialogs_, *updateHost_, *xmlViewerHost_,
        programVersion(), auxiliaryServices_);
    xmlSources_.dialogs = dialogs_.get(); // the rest in the opening
    xml_ = std::make_unique<XMLOperation::Module>(session_, xmlSources_, windows_->preview());

    menuBar_ = new MenuBar_Racesheet();
    BindMenuHandlers();
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        stopWindowWorkers();
        errors_->guarded([this] { return Event_CancelClosing(); });
    });
}

App::~App()
{
    window_.reset();
    delete menuBar_.data(); // when no window took it
    AppState& s = appState();
    s.Log = nullptr;
    MessageRoute::setLog(nullptr); // the log goes after this
    MessageRoute::uninstall();
    s.Formats = nullptr;
    s.RacesheetCheck = nullptr;
    s.Settings = nullptr;
    s.Databaseoperation = nullptr;
    s.session = nullptr;
    errors_->setLog(nullptr);
}

int App::run()
{
    errors_->guarded([this] {
        Event_Opening();
        return true;
    });
    pacing_ = std::make_unique<FirstFramePacing>();
    pacing_->after(this, [this] {
        if (settings_)
            settings_->FinishStart();
    });
    window_.reset(createDefaultWindow());
    pacing_->watch(window_.get());
    // Used by the start-up benchmark: quit as soon as the window's first frame is on screen,
    // before the work held for it (this watch, installed last, sees the first paint first).
    if (qEnvironmentVariableIsSet("RACESHEET_QUIT_AFTER_SHOW"))
        FirstFrame::whenOnScreen(window_.get(), [this] {
            if (auto* w = openWindows_.main())
                w->exitprog = 1; // no closing question
            QCoreApplication::quit();
        });
    window_->show();
    const int code = exec();
    if (settings_)
        settings_->FinishStart(); // a run that ended before the frame
    return code;
}

// The report checker over the session and the value formats, unless there already.
void App::makeCheckerAndFormats()
{
    if (!racesheetCheck_) {
        racesheetCheck_ = std::make_unique<ClassRacesheetCheck>(
            session_, std::make_unique<ClassDatabaseOperation>(databaseSources()), errors_.get());
        appState().RacesheetCheck = racesheetCheck_.get();
        xmlSources_.checker = racesheetCheck_.get();
    }
    if (!formats_) {
        formats_ = std::make_unique<ClassFormats>(errors_.get());
        appState().Formats = formats_.get();
    }
}

// What the database services read: the program's name, the race chosen, the update check's result.
DatabaseSources App::databaseSources()
{
    if (!updateModule_) {
        const AppState& s = appState();
        updateModule_ = std::make_unique<UpdateModule>(s.majorVersion, s.minorVersion, s.bugVersion, log_.get());
    }
    return {programVersion(), session_.race, *updateModule_, {}, errors_.get()}; // the system's network answer
}

ProgramVersion App::programVersion() const
{
    const AppState& s = appState();
    return {s.versionName, applicationVersion(), s.nonReleaseVersion, s.stageCode};
}

// The default window of the run: the main window, showing the shared menu bar.
QWidget* App::createDefaultWindow()
{
    MainWindowServices services = AppMainWindowServices::make(menuBar_, databaseoperation_.get(), session_, *xml_,
                                                              *windows_, pdfDialogs_.get(), openWindows_);
    // The opening's network probe is looked up while the window is built.
    services.network = AppMainWindowServices::networkProbedAhead();
    if (pacing_) {
        services.dialogs = std::make_unique<PacedMainWindowDialogs>(*pacing_, *dialogHost_, *dialogs_, *busyWindow_);
        services.application = std::make_unique<PacedApplication>(*pacing_);
    }
    makeCheckerAndFormats(); // an opening stopped by an error (reported) before them
    const MainWindowContext context{session_, *racesheetCheck_, *formats_, referenceLists_, pickerState_, *errors_,
                                    log_.get(), settings_.get(), databaseoperation_.get(), programVersion()};
    auto* w = new win_mainwindow(context, std::move(services));
    openWindows_.setMain(w);
    w->setMenuBar(menuBar_);
    w->Opening();
    return w;
}

// The workers some window still holds when the event loop ends: all are asked to stop (their
// server calls end at once) before any is waited for.
void App::stopWindowWorkers()
{
    QList<WorkerThread*> workers;
    for (QWidget* w : topLevelWidgets())
        workers += w->findChildren<WorkerThread*>();
    for (WorkerThread* t : workers)
        t->requestStop();
    for (WorkerThread* t : workers)
        t->stop();
}

void App::Event_Opening()
{
    AppState& s = appState();
    setQuitOnLastWindowClosed(true);
    s.versionNumber = QStringLiteral("%1.%2.%3").arg(s.majorVersion).arg(s.minorVersion).arg(s.bugVersion);
    s.session = &session_;
    logMonitor_ = std::make_unique<HandOff>();
    log_ = std::make_unique<ClassLog>(QString(s.versionName).remove(QLatin1Char(' ')), QString(), dialogs_.get(),
                                      LogClock{}, errors_.get(), logMonitor_.get());
    s.Log = log_.get();
    MessageRoute::setLog(log_.get());
    errors_->setLog(log_.get());
    // The first start's settings file and the sweeps wait for the main window's first frame.
    settings_ = std::make_unique<ClassSettings>(log_.get(), dialogs_.get(), programVersion(),
                                                ClassSettings::Start::Held);
    s.Settings = settings_.get();
    makeCheckerAndFormats();
    // errorsem exists with the error handler
    databaseoperation_ = std::make_unique<ClassDatabaseOperation>(databaseSources(), referenceLists_);
    s.Databaseoperation = databaseoperation_.get();
    auxiliaryServices_ = {log_.get(), settings_.get(), databaseoperation_.get(), updateModule_.get()};
    s.xmlversion = QStringLiteral("1.16");
    s.osversion = log_->GetOSversion();
    xmlSources_ = {log_.get(), settings_.get(), racesheetCheck_.get(), dialogs_.get(), s.versionNumber, s.osversion,
                   s.xmlversion};
    log_->LogDispatcher(ClassLog::INFO, QStringLiteral("App.Opening"),
                        startDashes + QStringLiteral("Start ") + s.versionName + QLatin1Char(' ')
                            + s.versionNumber + QStringLiteral(" (") + s.osversion + QLatin1Char(')')
                            + endDashes);
    Set_MenuIcons();
}

bool App::Event_CancelClosing()
{
    if (!log_)
        throw RuntimeException(QStringLiteral("no log object"), 0, "NilObjectException");
    log_->LogDispatcher(ClassLog::INFO, QStringLiteral("App.CancelClosing"),
                        startDashes + QStringLiteral("Shot down") + endDashes);
    log_->LogCheck();
    return false;
}

bool App::Event_UnhandledException(const std::exception* exception)
{
    return errors_->Event_UnhandledException(exception);
}

void App::Errorhandler(const std::exception& exception, const QString& location)
{
    errors_->Errorhandler(exception, location);
}

bool App::notify(QObject* receiver, QEvent* event)
{
    return errors_->guarded([&] { return QApplication::notify(receiver, event); });
}

bool App::event(QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        Event_AppearanceChanged();
    return QApplication::event(event);
}

void App::setDesktopServices(std::unique_ptr<DesktopServices> services)
{
    desktop_ = std::move(services);
}

MenuBar_Racesheet* App::MenuBar() const
{
    return menuBar_;
}

/*
 * Builds the service objects through which the main window reaches the database, network, menu
 * bar, XML, PDF, mail and settings window. make() puts them together from thin adapters around
 * objects the application owns; the adapters keep references, so those objects must outlive the
 * services. The report session links two of them: the database service stores the race data there
 * and the PDF writer reads it at each save. networkProbedAhead() is a separate way to get a
 * network probe and is not used by make().
 */
#include "app/AppMainWindowServices.h"

#include "app/AppUpdateWindow.h"
#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "app/MenuBar_Racesheet.h"
#include "data/ClassDatabaseOperation.h"
#include "data/UpdateModule.h"
#include "data/MariaDbConnection.h"
#include "dialogs/DialogHost.h"
#include "pdf/ClassRacesheetPDF.h"
#include "report/ClassRacesheetCheck.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "settingswindow/win_settings.h"
#include "services/Config.h"
#include "services/SystemNetwork.h"
#include "xml/XMLOperation.h"

#include <QAction>
#include <QDir>
#include <QUrl>
#include <QPointer>
#include <future>
#include <stdexcept>
#include <system_error>

namespace {

class MenuBarItems : public MainWindowMenu {
public:
    explicit MenuBarItems(MenuBar_Racesheet* bar) : bar_(bar) {}
    void setItemVisible(const QString& name, bool visible) override { bar()->item(name)->setVisible(visible); }
    void setAutoEnable(const QString& name, bool on) override { bar()->setAutoEnable(name, on); }

private:
    // The QPointer turns null when the menu bar is destroyed, so a call that comes too late ends
    // in an exception and not in a dangling pointer.
    MenuBar_Racesheet* bar() const
    {
        if (!bar_)
            throw std::logic_error("the menu bar is gone");
        return bar_;
    }
    QPointer<MenuBar_Racesheet> bar_;
};

class DatabaseService : public MainWindowDatabase {
public:
    DatabaseService(ClassDatabaseOperation& db, ReportSession& session) : db_(db), session_(session) {}
    bool checkLocalDatabase() override { return db_.SQLite_CheckDB(); }
    std::optional<OrderedMap> getCompetitionData(const QString& sector, const QString& season,
                                                 const QString& codex, const ServerCall& call) override
    {
        return db_.MySQL_Get_CompetitionData(sector, season, codex, call);
    }
    // Puts the race into the session, where AppReportPdfWriter picks it up at the next save.
    void keepCompetitionData(const OrderedMap& race) override { session_.setCompetitionData(race); }
    bool serverReachable() override
    {
        // A connection made just for this question; it is local and ends with the call, so the
        // answer holds for this moment only.
        MariaDbConnection connection;
        return db_.MySQL_DB_Connect(connection);
    }
    bool SQLite_Set_Category(const QString& sector) override { return db_.SQLite_Set_Category(sector); }
    bool SQLite_Set_Discipline(const QString& sector) override { return db_.SQLite_Set_Discipline(sector); }
    bool SQLite_Set_DeviceCategory() override { return db_.SQLite_Set_DeviceCategory(); }
    bool SQLite_Set_TimingDeviceBrand() override { return db_.SQLite_Set_TimingDeviceBrand(); }
    bool SQLite_Set_TimingDeviceModel(const QList<qint64>& typeIds, const QString& companyId) override
    {
        return db_.SQLite_Set_TimingDeviceModel(typeIds, companyId);
    }
    bool SQLite_Set_ResultCompany() override { return db_.SQLite_Set_ResultCompany(); }
    bool MySQL_Check_SoftwareUpdate(const ServerCall& call) override { return db_.MySQL_Check_SoftwareUpdate(call); }
    // Turns the number from rebuildtable() into a yes or no: 1 or more means rebuilt, 0 or less
    // means not.
    bool tablesRebuilt() override { return db_.rebuildtable() > 0; }
    QString progVersion() override { return db_.sources().update.progVersion(); }
    bool MySQL_Update_SportParameter(const QString& kind, const ServerCall& call) override
    {
        return db_.MySQL_Update_SportParameter(kind, call);
    }
    bool MySQL_Update_Timingdevices(const QString& kind, const ServerCall& call) override
    {
        return db_.MySQL_Update_Timingdevices(kind, call);
    }
    void SQLite_Cleanup_TimingCompanies() override { db_.SQLite_Cleanup_TimingCompanies(); }

private:
    ClassDatabaseOperation& db_;
    ReportSession& session_;
};

class PlatformNetwork : public NetworkProbe {
public:
    bool internetReachable() override { return probe(Config::value(QStringLiteral("probe_host"))); }
    // Static, so that NetworkProbedAhead can run it on another thread without touching a
    // half-built object.
    static bool probe(const QString& host)
    {
        // Asked first, because without a connection the name lookup can be skipped.
        if (!AppMainWindowServices::networkConnected())
            return false;
        // Reachable means that the host name yields an address; the host itself is not contacted
        // here. An empty host name counts as unreachable and is not looked up.
        return !host.isEmpty() && !SystemNetwork::firstAddress(host).isEmpty();
    }
};

// The first answer is looked up on a helper thread from the moment the object is made (the
// window's opening takes it); every later question looks up anew.
class NetworkProbedAhead : public PlatformNetwork {
public:
    NetworkProbedAhead()
    {
        try {
            // std::launch::async demands a thread of its own; the default policy could put the
            // lookup off until get(). The host name is an argument and is therefore read on the
            // calling thread, so the helper thread runs nothing but probe().
            first_ = std::async(std::launch::async, &PlatformNetwork::probe, Config::value(QStringLiteral("probe_host")));
        } catch (const std::system_error&) {
            // no thread to be had: the first question looks up itself
        }
    }
    bool internetReachable() override
    {
        // The future is valid until get() has been called once. The first question takes the
        // prepared answer, waiting if the lookup is still running; get() leaves the future
        // invalid, so the second question goes on to a fresh lookup. The same happens at once when
        // no thread could be started.
        if (first_.valid())
            return first_.get();
        return PlatformNetwork::internetReachable();
    }

private:
    // A future from std::async waits for its task when destroyed, so dropping this object during
    // the lookup blocks until the lookup is done.
    std::future<bool> first_;
};

}

namespace AppMainWindowServices {

bool networkConnected()
{
    return SystemNetwork::connected();
}

std::unique_ptr<NetworkProbe> networkProbedAhead()
{
    return std::make_unique<NetworkProbedAhead>();
}

std::unique_ptr<MainWindowDatabase> database(ClassDatabaseOperation& db, ReportSession& session)
{
    return std::make_unique<DatabaseService>(db, session);
}

// A new report PDF writer for every save, kept until the next one; it shows the
// race the calendar sent last. The saved file is opened through the auxiliary windows' desktop,
// and the user is told when nothing opens it.
class AppReportPdfWriter : public ReportPdfWriter {
public:
    AppReportPdfWriter(const ReportSession& session, PdfDialogs::Host* dialogs, const AuxiliaryWindows& windows)
        : session_(session), dialogs_(dialogs), desktop_(windows.dialogs()), messages_(windows.messages())
    {
    }
    bool Process_PDF(const QString& sector, const QString& category, const QString& discipline,
                     const QString& file) override
    {
        // Fetched from the session at each save, so race data that arrived after this writer was
        // made is used.
        const OrderedMap raceData = session_.competitionData();
        const OrderedMap issues, emailData;
        const AppState& app = appState();
        const PdfSources sources{app.RacesheetCheck, app.Formats, app.Log, dialogs_, app.versionName, app.versionNumber};
        writer_ = std::make_unique<ClassRacesheetPDF>(sector, category, discipline, session_.racesheet,
                                                      &raceData, &issues, &emailData, sources);
        return writer_->Process_PDF(file);
    }
    void open(const QString& file) override
    {
        // fromLocalFile() works with forward slashes, so native separators are converted first: on
        // Windows C:\a\b.pdf becomes C:/a/b.pdf, elsewhere the path stays as it is.
        DialogSupport::openOnDesktop(QUrl::fromLocalFile(QDir::fromNativeSeparators(file)),
                                     [this](const QUrl& url) { return desktop_.openUrl(url); }, messages_);
    }
private:
    const ReportSession& session_;
    PdfDialogs::Host* dialogs_;
    DialogHost& desktop_;
    UserDialogs::Handler& messages_;
    std::unique_ptr<ClassRacesheetPDF> writer_;
};

// The application's report XML module behind the window's XML seam: its flags are the session's XML state.
class AppReportXmlModule : public ReportXmlModule {
public:
    explicit AppReportXmlModule(XMLOperation::Module& xml) : xml_(xml) {}
    void setView(bool view) override { xml_.setView(view); }
    bool view() const override { return xml_.view(); }
    XMLOperation::XmlWriteResult Write_XML(FormView& form, qint64 mode) override { return xml_.Write_XML(form, mode); }
    qint64 loadxml() const override { return xml_.loadxml(); }
    void setLoadxml(qint64 value) override { xml_.setLoadxml(value); }
    bool runset() const override { return xml_.runset(); }
    void setRunset(bool value) override { xml_.setRunset(value); }
    void setLoadTarget(XmlLoadTarget* target) override { xml_.setLoadTarget(target); }
    XmlLoadTarget* loadTarget() const override { return xml_.loadTarget(); }
    void loadReport(const QString& text, XmlLoadTarget& target) override { xml_.loadReport(text, target); }

private:
    // The flags and the load target live in this module and not in the wrapper, so two wrappers
    // made by xmlModule() over the same module show the same state.
    XMLOperation::Module& xml_;
};

// The open settings window's download flag; 0 while none is open.
class OpenSettingsWindow : public SettingsWindowState {
public:
    explicit OpenSettingsWindow(const OpenWindows& open) : open_(open) {}
    qint64 sportparameterupdate() const override
    {
        // Looked up at each question and not remembered, since the settings window can open and
        // close while this object lives.
        const win_settings* w = open_.settings();
        return w ? w->sportparameterupdate() : 0;
    }
    qint64 win_settings_open() const override
    {
        const win_settings* w = open_.settings();
        return w ? w->win_settings_open() : 0;
    }

private:
    const OpenWindows& open_;
};

std::unique_ptr<ReportXmlModule> xmlModule(XMLOperation::Module& xml)
{
    return std::make_unique<AppReportXmlModule>(xml);
}

// The caller owns the returned services, while bar, session, xml, windows and open stay with the
// application. db may be null; session and xml are references and have to exist already.
MainWindowServices make(MenuBar_Racesheet* bar, ClassDatabaseOperation* db, ReportSession& session,
                        XMLOperation::Module& xml, AuxiliaryWindows& windows, PdfDialogs::Host* pdfDialogs,
                        const OpenWindows& open)
{
    MainWindowServices s;
    // Without a database object a NoMainWindowDatabase takes its place, so s.database is set in
    // both cases and the window can call it without a null test.
    s.database = db ? database(*db, session) : std::make_unique<NoMainWindowDatabase>();
    // This probe looks the host up at every question; an answer prepared in advance comes only
    // from networkProbedAhead().
    s.network = std::make_unique<PlatformNetwork>();
    s.menu = std::make_unique<MenuBarItems>(bar);
    s.xml = xmlModule(xml);
    s.pdf = std::make_unique<AppReportPdfWriter>(session, pdfDialogs, windows);
    // The mail and add windows receive open and not the main window itself, so they find that
    // window when they are used and it need not exist yet.
    s.email = emailWindows(windows, session, open);
    s.update = std::make_unique<AppUpdateWindow>(windows);
    s.add = addWindows(windows, open);
    s.settings = std::make_unique<OpenSettingsWindow>(open);
    s.application = std::make_unique<QuitEventLoop>();
    // Reads the program name at this point, so the application state must have versionName filled
    // in before make() is called.
    s.notifications = std::make_unique<DesktopNotifications>(appState().versionName);
    return s;
}

}

#pragma once
// The application object: owns the service objects, the menu bar and the program-wide error
// handler, and carries the menu commands and the small window utilities the windows share.
// The service objects are also registered in appState() for code below the user interface.
#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "report/ReferenceLists.h"
#include "report/ReportSession.h"
#include "widgets/PickerState.h"
#include "services/OrderedMap.h"
#include "widgets/WindowPlacement.h"
#include "xml/XMLOperation.h"

#include <QApplication>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

class QAbstractButton;
class QDate;
class QTemporaryDir;
class QWidget;
class AppDialogHost;
class AppErrors;
class AppXmlViewerHost;
class HandOff;
class BusyWindow;
class MenuBar_Racesheet;
class ClassLog;
class ClassFormats;
class ClassRacesheetCheck;
class ClassSettings;
class ClassDatabaseOperation;
struct DatabaseSources;
class UpdateModule;
class FirstFramePacing;

namespace UserDialogs {
class Handler;
}
namespace PdfDialogs {
class Host;
}

// What the application asks of the desktop: open a URL (web page, mail link, file) in its default
// program. Tests replace it to see what would have been opened.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // Creates the default window and runs the event loop.
    int run();

    // Application events.
    void Event_AppearanceChanged();
    bool Event_CancelClosing();
    void Event_Opening();
    bool Event_UnhandledException(const std::exception* exception);

    // Menu commands; each returns whether it handled the command.
    bool _mnu_bugreport_Action();
    bool _mnu_docu_Action();
    bool _mnu_ExportSettings_Action();
    bool _mnu_ImportSettings_Action();
    // Reads the settings file again, then lets the user load a report file into the main window.
    static bool _mnu_loadXML_Action(XMLOperation::Module& xml);
    bool _mnu_manual_Action();
    // Writes the main window's form as a draft report through the save dialog.
    static bool _mnu_saveXML_Action(XMLOperation::Module& xml, const OpenWindows& windows);
    // Shows the settings window modally.
    bool _mnu_Settings_Action();
    bool _mnu_web_Action();
    // Shows the About window modally.
    bool _HelpAbout_Action();
    // Shows the update window modally; it makes its own check.
    bool _CheckUpdate_Action();

    // The program-wide error handler: logs the error as RUNTIME ERROR under location.
    void Errorhandler(const std::exception& exception, const QString& location);

    // ---- utilities ----
    static OrderedMap CopyDictionary(const OrderedMap* source);
    // The season code: the year of the season that today belongs to (July turn, May for GS).
    static QString GetCurrentseason();
    static QString SeasonFor(const QDate& today, const QString& sector);
    // Tab order: the controls that take Tab focus and are text fields or areas, pop-ups, check
    // boxes, push or tool buttons or list boxes, keyed by their "TabIndex" property (qint64) in
    // ascending order; where two share an index the first in the window's order wins.
    static QMap<qint64, QWidget*> GetTabWindowControls(QWidget* window);
    static qint64 Get_Max_Array(const QList<qint64>& values);
    static qint64 Get_Min_Array(const QList<qint64>& values);

    // ---- issue report ----
    bool Email_bugreport();
    struct BugreportFacts {
        QString address, program, version, build, settingsPath, logPath, databasePath, os;
    };
    static QString BugreportLink(const BugreportFacts& facts);
    // The link with the facts of this run; throws while the local database is not located yet.
    static QString CurrentBugreportLink();

    // ---- appearance ----
    // Dark when the window colour of the current palette is dark.
    static bool IsDarkMode();
    void Set_MenuIcons();
    // The appearance steps of a change: the main window's calendar and outputs buttons, the open
    // information windows and calendar, then the menu icons. Throws on the first failure.
    static void RefreshAppearance(MenuBar_Racesheet* bar, const OpenWindows& windows);
    // The eleven items with a light and a dark icon get the variant of the appearance.
    static void SetMenuIcons(MenuBar_Racesheet* bar, bool dark);
    // Transparent title bar where the platform has one; nothing here.
    void Set_Mac_Window(QWidget* window);
    void Set_button_size(QAbstractButton* button);

    // ---- window placement ----
    using ScreenArea = WindowPlacement::ScreenArea;
    static QList<ScreenArea> Screens();
    // Places the window's corner at (left, top) when that lies on a screen, else clamps it into
    // the nearest screen's available area (one debug line per screen). The window keeps its size.
    static void Set_Window_Position(QWidget* window, qint64 top, qint64 left, qint64 height, qint64 width);
    static qint64 ScreenFromXY(qint64 x, qint64 y);
    static qint64 ScreenFromXY(const QList<ScreenArea>& screens, qint64 x, qint64 y);
    static qint64 Get_Screen_ID(QWidget* window);
    // The corner a window of the given outer size is moved to: unchanged when it lies on a screen,
    // else clamped into the available area of the screen nearest to it.
    static QPoint PlaceCorner(const QList<ScreenArea>& screens, QPoint corner, QSize size);

    // ---- documents ----
    // Writes bytes to fileName in dir (replacing an older copy) and opens it; tells the user
    // (messages) when the file can't be had or written.
    static bool OpenDocument(const QString& dir, const QString& fileName, const QByteArray& bytes,
                             DesktopServices& desktop, UserDialogs::Handler& messages);
    // Hands url to the desktop; when it opens nothing (no program for the kind), tells the user
    // (messages) which file or address could not be opened, so it can be opened by hand.
    static void OpenOnDesktop(const QUrl& url, DesktopServices& desktop, UserDialogs::Handler& messages);

    MenuBar_Racesheet* MenuBar() const;
    void setDesktopServices(std::unique_ptr<DesktopServices> services);
    DesktopServices& desktop() const { return *desktop_; }
    // The auxiliary windows of which one of a kind is open at a time, and their hosts.
    AuxiliaryWindows& windows() const { return *windows_; }
    // The main window and the settings window while they are open.
    const OpenWindows& openWindows() const { return openWindows_; }

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void BindMenuHandlers();
    bool openResourceDocument(const QString& fileName, const QByteArray& bytes, const QString& tag);
    QWidget* createDefaultWindow();
    ProgramVersion programVersion() const;
    void makeCheckerAndFormats();
    DatabaseSources databaseSources();
    void stopWindowWorkers();

    // Reads the system's font list while the user-interface thread builds the menus and the
    // window; joined before the application object goes.
    std::jthread fontListLoad_;
    ReportSession session_; // the report's state; outlives the window and its services
    OpenWindows openWindows_;
    PickerState pickerState_; // the device pickers' state, shared by the windows
    QPointer<MenuBar_Racesheet> menuBar_;
    std::unique_ptr<AppErrors> errors_;
    std::unique_ptr<HandOff> logMonitor_; // the log's debug monitor runs here; outlives log_
    std::unique_ptr<ClassLog> log_;
    std::unique_ptr<ClassSettings> settings_;
    std::unique_ptr<ClassRacesheetCheck> racesheetCheck_;
    std::unique_ptr<ClassFormats> formats_;
    ReferenceLists referenceLists_; // filled by databaseoperation_, read by the windows
    std::unique_ptr<ClassDatabaseOperation> databaseoperation_;
    std::unique_ptr<UpdateModule> updateModule_; // the update check's result
    std::unique_ptr<DesktopServices> desktop_;
    std::unique_ptr<AppDialogHost> dialogHost_;
    std::unique_ptr<BusyWindow> busyWindow_; // the program's one busy window, over dialogHost_
    std::unique_ptr<class AppUpdateWindowHost> updateHost_;
    std::unique_ptr<AppXmlViewerHost> xmlViewerHost_;
    std::unique_ptr<UserDialogs::Handler> dialogs_;
    std::unique_ptr<PdfDialogs::Host> pdfDialogs_;
    AuxiliaryServices auxiliaryServices_; // filled in the opening
    XMLOperation::XmlSources xmlSources_; // filled in the opening
    std::unique_ptr<XMLOperation::Module> xml_; // over the session, xmlSources_ and the XML display window
    std::unique_ptr<AuxiliaryWindows> windows_; // over the hosts, dialogs and services above
    std::unique_ptr<QTemporaryDir> documentsDir_;
    // Holds the busy window and the workers of the start-up until the window's first frame.
    std::unique_ptr<FirstFramePacing> pacing_;
    std::unique_ptr<QWidget> window_;
};

// The application object, from its construction to the end of the program. Throws when the
// running application is not an App.
App& App();

/*
 * Builds the main window's frame and first page, connects the controls to their handlers and takes
 * the links down again at the end. Control tables go through ControlFactory into registry_, where
 * the accessors at the end of the code find each frame control by name. Set-up keeps one order:
 * tables, bindings, tab order, opening handlers. ensurePagesBuilt() repeats that order for the
 * other pages, either after the first paint or when a look-up through registry() comes earlier.
 * constructed_ and laterPagesBuilt_ decide whether such a look-up starts the build.
 */
#include "mainwindow/win_mainwindow.h"

#include <QLayout>

#include "mainwindow/ControlFamilies.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowSupport.h"
#include "mainwindow/WindowLoadTarget.h"
#include "mainwindow/pages/ClosingPage.h"
#include "mainwindow/pages/EventDataPage.h"
#include "mainwindow/pages/SupportSystemsPage.h"
#include "mainwindow/pages/TableRows.h"
#include "mainwindow/pages/TimingDevicesPage.h"
#include "mainwindow/pages/TimingPage.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"
#include "widgets/WidgetForm.h"
#include "widgets/WorkerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

win_mainwindow::win_mainwindow(const MainWindowContext& context, MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), context_(context), services_(std::move(services))
{
    // Must come first: dialogs_ and the later uses of services_.xml are dereferenced without a
    // null check and rely on the slots being filled.
    services_.completeWithDefaults();
    dialogs_ = services_.dialogs.get();
    setObjectName(QStringLiteral("win_mainwindow"));
    // Closing only hides the window; the object lives on until its owner destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The page objects exist before CreateControls(), which asks eventData_ for its control table.
    // The other four pages create no controls yet.
    eventData_ = std::make_unique<EventDataPage>(*this);
    timingDevices_ = std::make_unique<TimingDevicesPage>(*this);
    supportSystems_ = std::make_unique<SupportSystemsPage>(*this);
    timing_ = std::make_unique<TimingPage>(*this);
    closing_ = std::make_unique<ClosingPage>(*this);
    Layout();
    CreateControls();
    form_ = std::make_unique<WidgetForm>(registry_);
    bindFrame();
    eventData_->bind();
    bindCompetitionData();
    bindUpdateCheck();
    bindInitialisation();
    registry_.applyTabOrder();
    openFrame();
    eventData_->open();
    // This window's sector pop-up holds no choice yet: its first choice fills the category and
    // event lists, also when an earlier window chose the same sector.
    context_.session.race.selected_sector.clear();
    can_version()->setVisible(true);
    can_version()->update();
    dialogs_->serve(this);
    // Up to here registry() returns just what is built. Set any earlier, a look-up from a binding
    // or opening handler would build pages 2 to 5 inside the constructor.
    constructed_ = true;
    loadTarget_ = std::make_unique<WindowLoadTarget>(*this);
    services_.xml->setLoadTarget(loadTarget_.get());
    // The settings object keeps a callback that captures this window, so the destructor has to
    // withdraw it with clearMainWindowPlace().
    if (context_.settings)
        context_.settings->setMainWindowPlace([this] {
            ClassSettings::MainWindowPlace place;
            // frameGeometry() includes the title bar and borders, unlike geometry().
            place.left = frameGeometry().left();
            place.top = frameGeometry().top();
            // The screen is kept as its position in Qt's screen list, -1 when it is not in the
            // list.
            place.screen = QGuiApplication::screens().indexOf(screen());
            return place;
        }, this);
}

win_mainwindow::~win_mainwindow()
{
    if (context_.settings)
        context_.settings->clearMainWindowPlace(this);
    // Another window may have installed its own target since; only this window's own one is taken
    // away.
    if (services_.xml->loadTarget() == loadTarget_.get())
        services_.xml->setLoadTarget(nullptr);
    // Comes before the unbinding below, so that no run routine is still working while its
    // callbacks and the members are removed.
    stopWorkers();
    dialogs_->closeProcessing();
    // The handlers need the members that go before the controls: unbind them first.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    for (const auto& name : registry_.names()) {
        QObject* o = registry_.object(name);
        // Removes the connections whose receiver or context object is this window, lambdas
        // included. The controls are Qt children and are deleted only by the base class, after
        // this class's members.
        QObject::disconnect(o, nullptr, this, nullptr);
        // Hooks are plain callbacks outside Qt's connections, so disconnect() does not reach them.
        // Registered objects that are not widgets give a null cast and are skipped.
        if (auto* w = qobject_cast<QWidget*>(o))
            Hooks::of(w).clear();
    }
    for (auto* t : {thread_checkupdate(), thread_init(), thread_getcompetitiondata(), thread_updatesportparameter(),
                    thread_updatetimingdevices()}) {
        t->runRoutine = nullptr;
        t->userInterfaceUpdate = nullptr;
    }
    if (auto* m = registry_.get<BevelButton>(QStringLiteral("btn_outputs")))
        m->menuSelected = nullptr;
}

void win_mainwindow::log(qint64 type, const QString& source, const QString& text) const
{
    // Without a log object the message is dropped.
    if (ClassLog* l = context_.log)
        l->LogDispatcher(type, source, text);
}

QList<FormPage*> win_mainwindow::pages() const
{
    // In page order, first to last; the pointers stay owned by the window.
    return {eventData_.get(), timingDevices_.get(), supportSystems_.get(), timing_.get(), closing_.get()};
}

QList<FormPage*> win_mainwindow::laterPages() const
{
    return {timingDevices_.get(), supportSystems_.get(), timing_.get(), closing_.get()};
}

const ControlRegistry& win_mainwindow::registry() const
{
    // Lets a const look-up build the missing pages. As this creates widgets, call it on the
    // user-interface thread only.
    if (constructed_ && !laterPagesBuilt_)
        const_cast<win_mainwindow*>(this)->ensurePagesBuilt();
    return registry_;
}

FormView& win_mainwindow::form() const
{
    // Called for its side effect: the form must not be read before the later pages' controls are
    // registered.
    registry();
    return *form_;
}

const ControlRegistry& win_mainwindow::registryWith(const QString& name) const
{
    // A name already registered, such as can_display, costs no build. An unknown name builds all
    // pages, and the registry returned still lacks it.
    return registry_.contains(name) ? registry_ : registry();
}

void win_mainwindow::ensurePagesBuilt()
{
    if (laterPagesBuilt_)
        return;
    // Set before the work starts: bindings and opening handlers may call registry(), which would
    // otherwise enter this method again and create the controls twice.
    laterPagesBuilt_ = true;
    // The same steps as for the first page: every table, then the bindings, the tab order and
    // the opening handlers.
    for (FormPage* page : laterPages())
        ControlFactory::createAll(registry_, content_, page->controls());
    // A loop of its own, so that the controls of all four pages exist when the first binding runs.
    for (FormPage* page : laterPages())
        page->bind();
    // The constructor's call covered only the frame and the first page.
    registry_.applyTabOrder();
    // A tab list taken earlier lacks the new controls and is taken again; if none was taken yet,
    // there is nothing to refresh.
    if (windowControlsSet)
        windowControls = registry_.tabControls();
    for (FormPage* page : laterPages())
        page->open();
}

// ---- construction ----

void win_mainwindow::Layout()
{
    // The window keeps the platform's background (its own colour EEEEEE is set but not painted).
    setWindowTitle(QString());
    // CustomizeWindowHint switches off the default title-bar buttons, so only the listed ones
    // appear and there is no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::CustomizeWindowHint);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    // The frame table is laid out for exactly this size: can_background starts at 58 and is 612
    // high, which ends at 670.
    content_->setFixedSize(900, 670);
    setCentralWidget(content_);
    // Not resizable: the window takes the fixed content area plus the menu bar, nothing more.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void win_mainwindow::CreateControls()
{
    ControlFactory::createAll(registry_, content_, frameControls());
    registry_.get<Canvas>(QStringLiteral("can_ZEV"))->setBackdrop(MainWindowSupport::picture(QStringLiteral("ZEV_42")));
    ControlFactory::createAll(registry_, content_, eventData_->controls());
    createMembers();
}

// A row names its parent, and the parent's row stands before it. Positions count from the content
// area, not from the parent: btn_reset at y 634 would otherwise lie below the 612 high
// can_background. The tab numbers 900 to 904 run from Next at the right to Reset at the left.
QList<ControlSpec> win_mainwindow::frameControls() const
{
    using namespace TableRows;
    using K = ControlKind;
    const QString disp = QStringLiteral("can_display");
    const QString bg = QStringLiteral("can_background");
    return {
        control("can_display", K::Canvas, "", 0, 0, 900, 60),
        label("lbl_report", disp, 117, 7, 665, 32, "Racesheet").font("Myriad Pro", 24).colour(kGrey5E)
            .aligned(Qt::AlignHCenter).tab(1),
        control("can_ZEV", K::Canvas, disp, 9, 9, 42, 42),
        label("lbl_forcodex", disp, 120, 36, 660, 20, "").font("Myriad Pro", 14).colour(kGrey5E)
            .aligned(Qt::AlignHCenter).tab(2),
        control("can_updateavailable", K::Canvas, disp, 780, 0, 120, 60).tab(3).hidden(),
        label("lbl_updateavailable", "can_updateavailable", 785, 12, 111, 36, "NEW VERSION\navailable")
            .font("Arial", 12, true).colour(kWhite).aligned(Qt::AlignHCenter).lines().hidden(),
        control("can_background", K::Canvas, "", 0, 58, 900, 612).tab(1),
        control("btn_reset", K::PushButton, bg, 20, 634, 130, 20).tab(904).text("Reset page")
            .tip("Reset all fields of the current page"),
        control("btn_outputs", K::BevelButton, bg, 162, 634, 130, 21).tab(903, false).text("Outputs")
            .tip("Output options").background(kWhite).colour(kBlack).hidden(),
        control("btn_discard", K::PushButton, bg, 467, 634, 130, 20).tab(902).text("Cancel and Close"),
        control("btn_back", K::PushButton, bg, 609, 634, 130, 20).tab(901).text("&Back").disabled(),
        control("btn_wizard_continue_ok", K::PushButton, bg, 750, 634, 130, 20).tab(900).text("&Next"),
        label("lbl_reportlanguageinfo", bg, 20, 60, 860, 20,
              "Accepted languages for report content: English, French, German")
            .font("Arial", 14).colour(QColor(0xFF, 0x54, 0x4D)).aligned(Qt::AlignHCenter),
        control("page_Racesheet", K::PagePanel, bg, 20, 78, 860, 546).tab(1, false).pageCount(5),
    };
}

// The workers, their timers and the version mark.
void win_mainwindow::createMembers()
{
    // The window owns the workers as Qt children. The same pointers are registered by name below,
    // so accessors and run routines reach the same objects.
    workers_ = {new WorkerThread(this), new WorkerThread(this), new WorkerThread(this), new WorkerThread(this),
                new WorkerThread(this)};
    registry_.addMember(QStringLiteral("thread_checkupdate"), workers_.checkupdate);
    auto* watchdog = new QTimer(this);
    // In milliseconds, so one tick is a second; the timers only get their intervals here and are
    // not started.
    watchdog->setInterval(1000);
    registry_.addMember(QStringLiteral("timer_checkupdates"), watchdog);
    registry_.addMember(QStringLiteral("thread_updatesportparameter"), workers_.updatesportparameter);
    registry_.addMember(QStringLiteral("thread_updatetimingdevices"), workers_.updatetimingdevices);
    registry_.addMember(QStringLiteral("thread_getcompetitiondata"), workers_.getcompetitiondata);
    registry_.addMember(QStringLiteral("thread_init"), workers_.init);
    auto* data = new QTimer(this);
    data->setInterval(100);
    registry_.addMember(QStringLiteral("timer_getcompetitiondata"), data);
    auto* keys = new QTimer(this);
    keys->setInterval(10);
    registry_.addMember(QStringLiteral("timer_KeyDetection"), keys);
    // Stays hidden until the constructor shows it after the opening handlers.
    ControlFactory::create(registry_, content_, control("can_version", ControlKind::Canvas, "", 780, 0, 120, 25).hidden());
}

// ---- bindings ----

void win_mainwindow::bindFrame()
{
    // can_updateavailable is left out because its own mouseDown hook below closes the information
    // windows.
    ControlFamilies::closeInfoOnClick(*this, {"can_display", "lbl_report", "can_ZEV", "lbl_updateavailable",
                                              "can_background", "lbl_reportlanguageinfo"});
    can_ZEV()->paint = [](QPainter& g) {
        const QPixmap logo = MainWindowSupport::picture(QStringLiteral("ZEV_42"));
        if (!logo.isNull())
            g.drawPixmap(0, 0, logo);
    };
    can_updateavailable()->paint = [this](QPainter& g) {
        Set_Background(2, can_updateavailable(), g, QString());
    };
    Hooks::of(can_updateavailable()).mouseDown = [this](int, int) {
        Show_Update();
        Close_InfoWindow();
        return false;
    };
    // The casts give both list elements one type; without them the list's type could not be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(can_updateavailable()), static_cast<QWidget*>(lbl_updateavailable())})
        Hooks::of(w).mouseEnter = [w] { w->setCursor(Qt::PointingHandCursor); };
    can_version()->paint = [this](QPainter& g) {
        QString text = context_.version.number;
        if (context_.version.stage == 2)
            text += QStringLiteral(" BETA");
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        g.setFont(f);
        g.setPen(ControlFactory::appearanceTextColour(TableRows::kGrey5E));
        // Right-aligned with a margin of 10: on the 120 wide canvas a text of 40 starts at 120 -
        // 10 - 40 = 70, with its baseline at 25 - 8 = 17. A text wider than 110 starts left of the
        // canvas and is cut off.
        const int w = int(QFontMetricsF(f).horizontalAdvance(text));
        g.drawText(can_version()->width() - 10 - w, can_version()->height() - 8, text);
    };
    connect(btn_reset(), &QPushButton::clicked, this, [this] { btn_reset_Pressed(); });
    // A callback, not a signal, so the destructor resets it separately.
    btn_outputs()->menuSelected = [this](const QString& item) { btn_outputs_MenuSelected(item); };
    connect(btn_discard(), &QPushButton::clicked, this, [this] { btn_discard_Pressed(); });
    connect(btn_back(), &QPushButton::clicked, this, [this] { btn_back_Pressed(); });
    connect(btn_wizard_continue_ok(), &QPushButton::clicked, this, [this] { btn_wizard_continue_ok_Pressed(); });
    connect(page_Racesheet(), &QStackedWidget::currentChanged, this, [this] { page_Racesheet_PanelChanged(); });
}

// The frame's opening handlers.
void win_mainwindow::openFrame()
{
    // can_display, can_ZEV: drop the backdrop; the logo moves right and is painted.
    can_display()->setBackdrop(QPixmap());
    QWidget* zev = can_ZEV();
    // From x 9 and width 42 this gives 9 + 54.6, cut to 63, so the logo ends at 105, left of
    // lbl_report at 117. The shift starts from the current position, so a second call would move
    // the logo again.
    zev->move(int(zev->x() + 1.3 * zev->width()), zev->y());
    can_ZEV()->setBackdrop(QPixmap());

    // btn_outputs: colours, icon and the menu of outputs.
    MainWindowSupport::styleOutputsButton(btn_outputs());
    btn_outputs()->setMenuItems({QStringLiteral("Save PDF"), QStringLiteral("View XML"),
                                 QStringLiteral("Save XML and Email")});
}

// ---- window events ----

bool win_mainwindow::event(QEvent* event)
{
    // The base class handles the event first, so the paint is done before the build is queued.
    const bool done = QMainWindow::event(event);
    // Once the window is on screen, the later pages follow without holding up its first paint.
    if (event->type() == QEvent::Paint && buildAfterPaint_ && !laterPagesBuilt_) {
        // Later paints must not queue the build again.
        buildAfterPaint_ = false;
        // With the window as context, the queued call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { ensurePagesBuilt(); });
    }
    return done;
}

void win_mainwindow::closeEvent(QCloseEvent* event)
{
    // A cancelled close leaves the window open and Closing() does not run.
    if (CancelClosing(quitting_)) {
        event->ignore();
        return;
    }
    event->accept();
    Closing();
}

void win_mainwindow::mousePressEvent(QMouseEvent* event)
{
    // False from MouseDown() means the click was not used up and goes on to the base class.
    if (!MouseDown(int(event->position().x()), int(event->position().y())))
        QMainWindow::mousePressEvent(event);
}

bool win_mainwindow::MouseDown(int, int)
{
    Close_InfoWindow();
    return false;
}

// ---- frame controls ----

#define FRAME_ACCESSOR(Type, name) \
    Type* win_mainwindow::name() const { return registry_.get<Type>(QStringLiteral(#name)); }

// The macro turns the method name into the registry key, so a control renamed in its table needs
// its accessor renamed too. It reads registry_ directly and therefore never starts the build of
// the later pages, which keeps these accessors usable in the constructor and destructor.
FRAME_ACCESSOR(Canvas, can_display)
FRAME_ACCESSOR(Label, lbl_report)
FRAME_ACCESSOR(Canvas, can_ZEV)
FRAME_ACCESSOR(Label, lbl_forcodex)
FRAME_ACCESSOR(Canvas, can_updateavailable)
FRAME_ACCESSOR(Label, lbl_updateavailable)
FRAME_ACCESSOR(WorkerThread, thread_checkupdate)
FRAME_ACCESSOR(QTimer, timer_checkupdates)
FRAME_ACCESSOR(Canvas, can_background)
FRAME_ACCESSOR(PushButton, btn_reset)
FRAME_ACCESSOR(BevelButton, btn_outputs)
FRAME_ACCESSOR(PushButton, btn_discard)
FRAME_ACCESSOR(PushButton, btn_back)
FRAME_ACCESSOR(PushButton, btn_wizard_continue_ok)
FRAME_ACCESSOR(Label, lbl_reportlanguageinfo)
FRAME_ACCESSOR(PagePanel, page_Racesheet)
FRAME_ACCESSOR(WorkerThread, thread_getcompetitiondata)
FRAME_ACCESSOR(WorkerThread, thread_init)
FRAME_ACCESSOR(WorkerThread, thread_updatesportparameter)
FRAME_ACCESSOR(WorkerThread, thread_updatetimingdevices)
FRAME_ACCESSOR(QTimer, timer_getcompetitiondata)
FRAME_ACCESSOR(QTimer, timer_KeyDetection)
FRAME_ACCESSOR(Canvas, can_version)

#include "mainwindow/win_mainwindow.h"

#include "mainwindow/MainWindowHost.h"
#include "mainwindow/MainWindowSupport.h"
#include "services/AppState.h"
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

namespace {
QPointer<win_mainwindow> current;
}

win_mainwindow::win_mainwindow(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services))
{
    services_.completeWithDefaults();
    host_ = services_.dialogs.get();
    setObjectName(QStringLiteral("win_mainwindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Layout();
    CreateControls();
    form_ = std::make_unique<WidgetForm>(registry_);
    bindFrame();
    bindEventPage();
    bindBatch3();
    bindCompetitionData();
    bindUpdateCheck();
    registry_.applyTabOrder();
    runOpeningHandlers();
    current = this;
    ClassSettings::setMainWindowPlace([this] {
        ClassSettings::MainWindowPlace place;
        place.left = frameGeometry().left();
        place.top = frameGeometry().top();
        place.screen = QGuiApplication::screens().indexOf(screen());
        return place;
    });
}

win_mainwindow::~win_mainwindow()
{
    if (current == this)
        ClassSettings::setMainWindowPlace(nullptr);
    for (auto* t : {thread_checkupdate(), thread_init(), thread_getcompetitiondata()})
        t->stop();
    host_->closeProcessing();
    // The handlers need the members that go before the controls: unbind them first.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    for (const auto& name : registry_.names()) {
        QObject* o = registry_.object(name);
        QObject::disconnect(o, nullptr, this, nullptr);
        if (auto* w = qobject_cast<QWidget*>(o))
            Hooks::of(w).clear();
    }
    for (auto* t : {thread_checkupdate(), thread_init(), thread_getcompetitiondata()}) {
        t->runRoutine = nullptr;
        t->userInterfaceUpdate = nullptr;
    }
    if (auto* m = registry_.get<BevelButton>(QStringLiteral("btn_outputs")))
        m->menuSelected = nullptr;
}

win_mainwindow* win_mainwindow::instance()
{
    return current.data();
}

void win_mainwindow::log(qint64 type, const QString& source, const QString& text) const
{
    if (ClassLog* l = appState().Log)
        l->LogDispatcher(type, source, text);
}

// ---- handler families ----

void win_mainwindow::clickFamily(const QStringList& names)
{
    for (const auto& n : names)
        Hooks::of(registry_.get<QWidget>(n)).mouseDown = [this](int, int) {
            Close_InfoWindow();
            return false;
        };
}

void win_mainwindow::enterKeyFamily(const QStringList& names)
{
    for (const auto& n : names) {
        QWidget* w = registry_.get<QWidget>(n);
        Hooks::of(w).keyDown = [this, w](const QString& key) {
            EnterToTab(key, w);
            return false;
        };
    }
}

void win_mainwindow::colourResetFamily(const QStringList& names)
{
    for (const auto& n : names) {
        auto* f = registry_.get<TextField>(n);
        connect(f, &QLineEdit::textChanged, this, [this, f] { Reset_Textfield_Colors(f); });
    }
}

void win_mainwindow::nationCaseFamily(const QStringList& names)
{
    for (const auto& n : names) {
        auto* f = registry_.get<TextField>(n);
        connect(f, &QLineEdit::textChanged, this, [this, f] {
            const QString upper = f->text().toUpper();
            if (upper != f->text())
                f->setText(upper);
            Reset_Textfield_Colors(f);
        });
    }
}

void win_mainwindow::focusLogFamily(const QStringList& names)
{
    for (const auto& n : names) {
        QWidget* w = registry_.get<QWidget>(n);
        const QString source = QStringLiteral("win_mainwindow.") + n + QStringLiteral(".FocusLost");
        Hooks::of(w).focusLost = [this, w, source] {
            const QString text = dynamic_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text()
                                                              : static_cast<QPlainTextEdit*>(w)->toPlainText();
            log(ClassLog::DEBUG, source, QStringLiteral("text entered: ") + text);
        };
    }
}

// ---- bindings ----

void win_mainwindow::bindFrame()
{
    clickFamily({"can_display", "lbl_report", "can_ZEV", "lbl_updateavailable", "can_background",
                 "lbl_reportlanguageinfo"});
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
    for (QWidget* w : {static_cast<QWidget*>(can_updateavailable()), static_cast<QWidget*>(lbl_updateavailable())})
        Hooks::of(w).mouseEnter = [w] { w->setCursor(Qt::PointingHandCursor); };
    can_version()->paint = [this](QPainter& g) {
        QString text = appState().versionNumber;
        if (appState().stageCode == 2)
            text += QStringLiteral(" BETA");
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(12);
        g.setFont(f);
        g.setPen(QColor(0x5E, 0x5E, 0x5E));
        const int w = int(QFontMetricsF(f).horizontalAdvance(text));
        g.drawText(can_version()->width() - 10 - w, can_version()->height() - 8, text);
    };
    thread_init()->runRoutine = [this](WorkerThread& t) {
        init = services_.database->checkLocalDatabase() ? 0 : 2;
        t.AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
    };
    thread_init()->userInterfaceUpdate = [this](const QList<OrderedMap>& r) { thread_init_UserInterfaceUpdate(r); };

    connect(btn_reset(), &QPushButton::clicked, this, [this] { btn_reset_Pressed(); });
    btn_outputs()->menuSelected = [this](const QString& item) { btn_outputs_MenuSelected(item); };
    connect(btn_discard(), &QPushButton::clicked, this, [this] { btn_discard_Pressed(); });
    connect(btn_back(), &QPushButton::clicked, this, [this] { btn_back_Pressed(); });
    connect(btn_wizard_continue_ok(), &QPushButton::clicked, this, [this] { btn_wizard_continue_ok_Pressed(); });
    connect(page_Racesheet(), &QStackedWidget::currentChanged, this, [this] { page_Racesheet_PanelChanged(); });
}

void win_mainwindow::bindEventPage()
{
    clickFamily({"grp_event", "grp_technicaldelegate", "grp_chiefoftiming", "grp_timekeeper", "lbl_codex",
                 "lbl_location", "lbl_eventname", "lbl_event", "lbl_race_date", "lbl_gender", "lbl_nation",
                 "lbl_season", "lbl_category", "lbl_NATcodex", "lbl_optional", "lbl_sector", "lbl_tdnation",
                 "lbl_tdfirstname", "lbl_tdlastname", "lbl_tdnumber", "lbl_cotemail", "lbl_cotphonenbr",
                 "lbl_cotnation", "lbl_cotfirstname", "lbl_cotlastname", "lbl_timekeeperemail",
                 "lbl_timekeeperphonenbr", "lbl_timekeepernation", "lbl_timekeeperfirstname",
                 "lbl_timekeeperlastname", "lbl_timekeepercompany", "cbo_event", "cbo_category", "cbo_gender",
                 "cbo_discipline"});
    enterKeyFamily({"cbo_event", "cbo_category", "cbo_gender", "cbo_discipline", "txt_location", "txt_eventname",
                    "txt_nation", "txt_season", "txt_NATracecodex", "txt_tdnation", "txt_tdnumber",
                    "txt_tdlastname", "txt_tdfirstname", "txt_cotnation", "txt_cotemail", "txt_cotphonenbr",
                    "txt_cotfirstname", "txt_cotlastname", "txt_timekeepercompany", "txt_timekeeperlastname",
                    "txt_timekeeperfirstname", "txt_timekeepernation", "txt_timekeeperphonenbr",
                    "txt_timekeeperemail"});
    colourResetFamily({"txt_date", "txt_location", "txt_eventname", "txt_NATracecodex", "txt_tdnumber",
                       "txt_tdlastname", "txt_tdfirstname", "txt_cotemail", "txt_cotphonenbr", "txt_cotfirstname",
                       "txt_cotlastname", "txt_timekeepercompany", "txt_timekeeperlastname",
                       "txt_timekeeperfirstname", "txt_timekeeperphonenbr", "txt_timekeeperemail"});
    nationCaseFamily({"txt_nation", "txt_tdnation", "txt_cotnation", "txt_timekeepernation"});
    focusLogFamily({"txt_date", "txt_location", "txt_eventname", "txt_nation", "txt_season", "txt_NATracecodex",
                    "txt_tdnation", "txt_tdnumber", "txt_tdlastname", "txt_tdfirstname", "txt_cotnation",
                    "txt_cotemail", "txt_cotphonenbr", "txt_cotfirstname", "txt_cotlastname",
                    "txt_timekeepercompany", "txt_timekeeperlastname", "txt_timekeeperfirstname",
                    "txt_timekeepernation", "txt_timekeeperphonenbr", "txt_timekeeperemail"});

    connect(cbo_discipline(), &PopupMenu::selectionChanged, this, [this] { cbo_discipline_SelectionChanged(); });
    connect(cbo_category(), &PopupMenu::selectionChanged, this, [this] { cbo_category_SelectionChanged(); });
    connect(cbo_event(), &PopupMenu::selectionChanged, this, [this] { cbo_event_SelectionChanged(); });
    connect(cbo_gender(), &PopupMenu::selectionChanged, this, [this] { cbo_gender_SelectionChanged(); });

    Hooks::of(txt_racecodex()).keyDown = [this](const QString& key) { return txt_racecodex_KeyDown(key); };
    Hooks::of(txt_racecodex()).focusLost = [this] { txt_racecodex_FocusLost(); };
    connect(txt_racecodex(), &QLineEdit::textChanged, this, [this] {
        Reset_Textfield_Colors(txt_racecodex());
        if (open == 0)
            EnableDisable_PageControls(1);
    });
    connect(txt_season(), &QLineEdit::textChanged, this, [this] { txt_season_TextChanged(); });
    connect(btn_getcompetitiondata(), &QPushButton::clicked, this, [this] {
        Close_InfoWindow();
        Get_RaceData();
    });

    Hooks::of(txt_date()).mouseDown = [this](int, int) {
        Show_Calendar();
        return false;
    };
    Hooks::of(btn_calendar()).mouseDown = [this](int, int) {
        btn_calendar()->setIcon(Set_Button_Background(btn_calendar(), 1));
        Show_Calendar();
        return true;
    };
    Hooks::of(btn_calendar()).mouseUp = [this](int, int) {
        btn_calendar()->setIcon(Set_Button_Background(btn_calendar(), 0));
        return true;
    };
    Hooks::of(btn_calendar()).keyDown = [this](const QString& key) {
        if (!MainWindowSupport::isConfirmingKey(key))
            return false;
        btn_calendar()->setIcon(Set_Button_Background(btn_calendar(), 1));
        Show_Calendar();
        return true;
    };
}

void win_mainwindow::bindBatch3()
{
    // Run pop-up of the missed times, certification strip and the head of the device grid.
    clickFamily({"cbo_missedRun", "grp_timing3", "lbl_verifyZEVrules", "rd_verifyZEVrules_yes", "rd_verifyZEVrules_no",
                 "grp_HardwareSoftware", "lbl_timerA", "lbl_finishcellsA1", "lbl_brand", "lbl_model",
                 "lbl_serialnumber", "lbl_homologation"});
    connect(cbo_missedRun(), &PopupMenu::selectionChanged, this, [this] {
        try {
            log(ClassLog::DEBUG, QStringLiteral("win_mainwindow.cbo_missedRun.SelectionChanged"),
                QStringLiteral("selected: ") + cbo_missedRun()->selectedRowText());
            TabToNextControl(cbo_missedRun());
        } catch (const std::exception& e) {
            ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_missedRun.SelectionChanged"));
        }
    });
    enterKeyFamily({"cbo_missedRun", "txt_timerA_serial", "txt_timerB_serial", "txt_startdevice_serial1", "txt_finishcellsA_serial1",
                    "txt_finishcellsB_serial1"});
    colourResetFamily({"txt_timerA_serial", "txt_timerB_serial", "txt_startdevice_serial1",
                       "txt_finishcellsA_serial1", "txt_finishcellsB_serial1"});
    focusLogFamily({"txt_timerA_serial", "txt_timerB_serial", "txt_startdevice_serial1", "txt_finishcellsA_serial1",
                    "txt_finishcellsB_serial1"});
}

void win_mainwindow::runOpeningHandlers()
{
    // can_display, can_ZEV: drop the backdrop; the logo moves right and is painted.
    can_display()->setBackdrop(QPixmap());
    QWidget* zev = can_ZEV();
    zev->move(int(zev->x() + 1.3 * zev->width()), zev->y());
    can_ZEV()->setBackdrop(QPixmap());

    // btn_outputs: colours, icon and the menu of outputs.
    MainWindowSupport::styleOutputsButton(btn_outputs());
    btn_outputs()->setMenuItems({QStringLiteral("Save PDF"), QStringLiteral("View XML"),
                                 QStringLiteral("Save XML and Email")});

    // Event-data page.
    setDateField(QDateTime::currentDateTime());
    txt_season()->setText(MainWindowSupport::currentSeason());
    try {
        const QList<std::pair<QString, QString>> genders = {
            {QString(), QStringLiteral("Select ...")}, {QStringLiteral("W"), QStringLiteral("Women")},
            {QStringLiteral("M"), QStringLiteral("Men")}, {QStringLiteral("A"), QStringLiteral("Mixed")}};
        for (const auto& g : genders)
            cbo_gender()->addRow(g.second, g.first);
        cbo_gender()->setSelectedRowIndex(0);
    } catch (const std::exception& e) {
        ErrorHook::report(e, QStringLiteral("win_mainwindow.cbo_gender.Opening"));
    }
    btn_calendar()->setIconSize(btn_calendar()->size());
    btn_calendar()->setIcon(Set_Button_Background(btn_calendar(), 0));

    // Version mark.
    can_version()->setVisible(true);
    can_version()->update();
}

void win_mainwindow::setDateField(const QDateTime& when)
{
    appState().now = when;
    const QDate day = when.date();
    txt_date()->setText(QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()));
}

// ---- window events ----

void win_mainwindow::closeEvent(QCloseEvent* event)
{
    if (CancelClosing(quitting_)) {
        event->ignore();
        return;
    }
    event->accept();
    Closing();
}

void win_mainwindow::mousePressEvent(QMouseEvent* event)
{
    if (!MouseDown(int(event->position().x()), int(event->position().y())))
        QMainWindow::mousePressEvent(event);
}

bool win_mainwindow::MouseDown(int, int)
{
    Close_InfoWindow();
    return false;
}

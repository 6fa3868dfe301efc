/*
 * Runs the update dialog from the version check to the start of the installer. The first showEvent
 * either shows a result already held or starts a worker thread and a watchdog timer, which report
 * through the shared value updateavailable_ (0 pending, 1 newer version, 2 none, -1 timed out) and
 * a "UIProgress" entry. Set_window_updateprogress turns the result into texts and buttons, and
 * btn_yes leads on to the download and the installer. The caption of btn_yes is the dialog's
 * state: btn_yes_Pressed compares it, so a changed caption must be changed there too. Closing
 * needs closing_ to be set first.
 */
#include "dialogs/win_updateprogress.h"

#include "data/ClassDatabaseOperation.h"
#include "data/InstallerDownload.h"
#include "data/UpdateModule.h"
#include "dialogs/DialogHost.h"
#include "dialogs/UpdateWindowHost.h"
#include "dialogs/win_processing_macOS.h"
#include "services/AppResources.h"
#include "services/ClassLog.h"
#include "services/Config.h"
#include "services/ErrorHook.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"
#include "widgets/WorkerThread.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

const QString kClass = QStringLiteral("win_updateprogress");

}

win_updateprogress::win_updateprogress(DialogHost& dialogs, UpdateWindowHost& host, UserDialogs::Handler& messages,
                                       ProgramVersion version, ClassLog* log, ClassDatabaseOperation* database,
                                       UpdateModule* update)
    : QDialog(nullptr), dialogs_(dialogs), host_(host), messages_(messages), version_(std::move(version)), log_(log),
      database_(database), update_(update)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    can_update_Opening();
}

// Turns a missing update module into an exception, so callers can use the reference without a null
// test.
UpdateModule& win_updateprogress::updates() const
{
    if (!update_)
        throw RuntimeException(QStringLiteral("the update module does not exist"), 0, "NilObjectException");
    return *update_;
}

void win_updateprogress::Layout()
{
    setObjectName(kClass);
    // A movable modal dialog without buttons in its title bar. The width stays 460 (a narrower
    // maximum would cut off the right-hand button).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setMinimumSize(50, 50);
    // Sets minimum and maximum alike, which replaces the minimum above. The 380 is the height for
    // building and centring; Event_Opening then cuts it to 192.
    setFixedSize(460, 380);
    setWindowTitle(QString());
}

void win_updateprogress::_CreateControls0()
{
    auto* canvas = new Canvas(this);
    canvas->setObjectName(QStringLiteral("can_update"));
    canvas->setBackdrop(QPixmap::fromImage(AppResources::Racesheet_Logo_256()));
    canvas->setGeometry(-132, -32, 256, 256);
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    canvas->setFocusPolicy(Qt::NoFocus);

    auto* worker = new WorkerThread(this);
    worker->setObjectName(QStringLiteral("thread_checkupdates"));
    // Runs in the worker thread and captures the shared state and the database pointer but not the
    // window, which may be closed before the server answers. The database must outlive the worker
    // for the same reason.
    worker->runRoutine = [state = updateavailable_, db = database_](WorkerThread& t) {
        ClassDatabaseOperation::setAutoupdate(0);
        const bool newer = db && db->MySQL_Check_SoftwareUpdate({&t.cancellation()});
        // Stored before the update is queued, since the handler skips an entry while the state is
        // still 0. A missing database counts as 2, no newer version.
        state->store(newer ? 1 : 2);
        t.AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
    };
    // This callback does use the window, so detachWorker has to abandon the worker before the
    // window goes.
    worker->userInterfaceUpdate = [this](const QList<OrderedMap>& r) { thread_checkupdates_UserInterfaceUpdate(r); };

    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer_checkupdates"));
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [this] { timer_checkupdates_Action(); });

    auto* html = new QTextBrowser(this);
    html->setObjectName(QStringLiteral("html_info"));
    // Starts at y 198, below the 192 pixels the window has at first, so the view needs
    // setWindowHeight(370) as well as setVisible(true).
    html->setGeometry(0, 198, 460, 185);
    html->setOpenLinks(false);
    html->setFrameShape(QFrame::NoFrame);
    html->setVisible(false);

    auto label = [this](const char* name, const QRect& r, int size, const QString& text, bool multiline,
                        Qt::Alignment align) {
        auto* l = new Label(this);
        l->setObjectName(QLatin1String(name));
        ControlFactory::setTextColour(l, Qt::black);
        l->setGeometry(r);
        l->setFont(DialogSupport::arial(size));
        l->setWordWrap(multiline);
        l->setAlignment(align | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
        return l;
    };
    Label* progress = label("lbl_progress", {84, 20, 363, 126}, 12,
                            QStringLiteral("Connect to ZEV server, please wait..."), true, Qt::AlignLeft);

    // A child of the label, so its position counts from the label's corner: 327 - 84 puts it at x
    // 327 of the window. findChild searches children of children too, so pgw_check() still finds
    // it.
    auto* wheel = new ProgressWheel(progress);
    wheel->setObjectName(QStringLiteral("pgw_check"));
    wheel->setGeometry(327 - 84, 0, 16, 16);
    wheel->setFocusPolicy(Qt::NoFocus);
    wheel->setVisible(false);

    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("prg_update"));
    bar->setGeometry(18, 131, 433, 11);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setVisible(false);

    label("lbl_download", {18, 144, 233, 14}, 10, QStringLiteral("Download..."), true, Qt::AlignLeft)->setVisible(false);

    auto button = [this](const char* name, int left, const QString& caption) {
        auto* b = new PushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 166, 100, 20);
        b->setFont(DialogSupport::arial(12));
        b->setText(caption);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setVisible(false);
        return b;
    };
    // The button that Escape presses, through reject(). The branches that leave btn_yes as the
    // closing button point it there.
    cancelButton_ = button("btn_cancel", 241, QStringLiteral("Cancel"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] { btn_cancel_Pressed(); });
    PushButton* yes = button("btn_yes", 352, QStringLiteral("Yes"));
    connect(yes, &QPushButton::clicked, this, [this] { btn_yes_Pressed(); });

    label("lbl_percent", {412, 144, 37, 14}, 10, QStringLiteral("100%"), false, Qt::AlignRight)->setVisible(false);

    setTabOrder(html, cancelButton_);
    setTabOrder(cancelButton_, yes);

    auto* download = new InstallerDownload(this);
    download->setObjectName(QStringLiteral("FileDownloader"));
    connect(download, &InstallerDownload::fileReceived, this,
            [this](const QString& url, int status, const QString& file) { FileDownloader_FileReceived(url, status, file); });
    connect(download, &InstallerDownload::receivingProgressed, this,
            [this](qint64 received, qint64 total) { FileDownloader_ReceivingProgressed(received, total); });
    connect(download, &InstallerDownload::error, this,
            [this](int number, const QString& message) { FileDownloader_Error(number, message); });
    connect(download, &InstallerDownload::headersReceived, this,
            [this](const QString& url, int status) { FileDownloader_HeadersReceived(url, status); });
}

template <class T>
T* win_updateprogress::control(const char* name) const
{
    // Matches on name and class together, so the names set in _CreateControls0 must stay as they
    // are, and one name must not be given to two objects of a class. A miss throws and does not
    // return null.
    T* c = findChild<T*>(QLatin1String(name));
    if (!c)
        throw RuntimeException(QStringLiteral("win_updateprogress has no control %1").arg(QLatin1String(name)), 0,
                               "NilObjectException");
    return c;
}

Canvas* win_updateprogress::can_update() const { return control<Canvas>("can_update"); }
WorkerThread* win_updateprogress::thread_checkupdates() const { return control<WorkerThread>("thread_checkupdates"); }
QTimer* win_updateprogress::timer_checkupdates() const { return control<QTimer>("timer_checkupdates"); }
QTextBrowser* win_updateprogress::html_info() const { return control<QTextBrowser>("html_info"); }
Label* win_updateprogress::lbl_progress() const { return control<Label>("lbl_progress"); }
QWidget* win_updateprogress::pgw_check() const { return control<ProgressWheel>("pgw_check"); }
QProgressBar* win_updateprogress::prg_update() const { return control<QProgressBar>("prg_update"); }
Label* win_updateprogress::lbl_download() const { return control<Label>("lbl_download"); }
PushButton* win_updateprogress::btn_cancel() const { return control<PushButton>("btn_cancel"); }
PushButton* win_updateprogress::btn_yes() const { return control<PushButton>("btn_yes"); }
Label* win_updateprogress::lbl_percent() const { return control<Label>("lbl_percent"); }
InstallerDownload* win_updateprogress::FileDownloader() const { return control<InstallerDownload>("FileDownloader"); }

void win_updateprogress::can_update_Opening()
{
    // The logo is painted faintly, not shown as a backdrop.
    Canvas* c = can_update();
    c->setBackdrop(QPixmap());
    c->paint = [](QPainter& g) {
        g.setOpacity(0.1);
        g.drawImage(0, 0, AppResources::Racesheet_Logo_256());
    };
    update();
}

void win_updateprogress::setWindowHeight(int height)
{
    setFixedSize(460, height);
}

// ---- opening, check worker, watchdog ----

void win_updateprogress::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window gets a show event each time it is shown again, for example after being hidden; the
    // flag keeps the check from starting twice.
    if (!opened_) {
        opened_ = true;
        Event_Opening();
    }
}

void win_updateprogress::Event_Opening()
{
    try {
        setWindowTitle(QStringLiteral("Update ") + version_.name);
        const QRect main = dialogs_.mainWindowFrame();
        // Centred while the size is still 460 x 380 and then made lower, so the top edge sits
        // where the tall form needs it and there is room for html_info to open below.
        DialogSupport::placeAt(this, DialogSupport::centredOver(main, size()));
        setWindowHeight(192);
        pgw_check()->setVisible(true);
        if (ClassDatabaseOperation::autoupdate() != 0) {
            Set_window_updateprogress();
        } else {
            lbl_progress()->setText(QStringLiteral("Connected to ZEV Server..."));
            // repaint() draws at once; update() would wait for the event loop, which the sleeps in
            // this method hold up.
            lbl_progress()->repaint();
            logEntry(99, QStringLiteral("win_updateprogress.Opening"), QStringLiteral("Connected to ZEV Server..."));
            QThread::msleep(100);
            lbl_progress()->setText(QStringLiteral("Check for updates..."));
            lbl_progress()->repaint();
            QThread::msleep(50);
            thread_checkupdates()->start();
            // The timer is the watchdog of the worker started above: at 100 ms a tick it gives up
            // after 50 ticks, about 5 seconds.
            timer_checkupdates()->start();
        }
        update();
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.Opening"));
    }
}

void win_updateprogress::timer_checkupdates_Action()
{
    try {
        pgw_check()->update();
        ++checkupdatecounter;
        if (checkupdatecounter >= 50 || *updateavailable_ > 0) {
            qint64 pending = 0;
            // The exchange succeeds just while the state is still 0, so a result stored by the
            // worker at the same moment is not overwritten. On success the worker has sent nothing
            // yet, so the timer queues the update that wakes the handler. With 1 or 2 already
            // stored, the worker's own update does that.
            if (updateavailable_->compare_exchange_strong(pending, -1))
                thread_checkupdates()->AddUserInterfaceUpdate({{QStringLiteral("UIProgress"), true}});
            timer_checkupdates()->stop();
        }
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.timer_checkupdates.Action"));
    }
}

void win_updateprogress::thread_checkupdates_UserInterfaceUpdate(const QList<OrderedMap>& results)
{
    for (const OrderedMap& r : results) {
        if (!r.contains(QStringLiteral("UIProgress")))
            continue;
        timer_checkupdates()->stop();
        if (thread_checkupdates()->isRunning())
            detachWorker();
        const qint64 state = *updateavailable_;
        // Both the worker and the timer can queue an entry. The first one handled sets the state
        // back to 0, so a second one falls out here.
        if (state == 0)
            continue;
        // Tested before the counter, so a newer version found on the 50th tick still leads to the
        // offer and not to the timeout text.
        if (state == 1) {
            pgw_check()->setVisible(false);
            Set_window_updateprogress();
            *updateavailable_ = 0;
            checkupdatecounter = 0;
        } else if (state == 2 || checkupdatecounter >= 50) {
            pgw_check()->setVisible(false);
            host_.hideUpdateBadge();
            const QString error = ClassDatabaseOperation::errorinfo();
            if (!error.isEmpty())
                lbl_progress()->setText(error);
            if (checkupdatecounter >= 50) {
                lbl_progress()->setText(QStringLiteral("Timeout while checking for updates. Please check your connection "
                                                       "to internet and firewall settings."));
                logEntry(1, QStringLiteral("win_updateprogress.thread_checkupdates.UserInterfaceUpdate"),
                    QStringLiteral("timeout while checking for updates"));
            }
            btn_yes()->setText(QStringLiteral("Close"));
            btn_yes()->setVisible(true);
            cancelButton_ = btn_yes(); // Escape closes the window
            // This call may replace the text set above: with downloadavailable() at 1 and no newer
            // version it becomes "Your version is the current version.". With 0 and no update info
            // the text stays, and so does the Close button.
            Set_window_updateprogress();
            *updateavailable_ = 0;
            checkupdatecounter = 0;
        }
    }
}

// A worker still inside the server call is cancelled and left to finish on its own: its later
// result is dropped and it deletes itself, so neither the window nor its closing waits for it.
void win_updateprogress::detachWorker()
{
    WorkerThread* t = thread_checkupdates();
    t->abandon();
    if (!t->isRunning())
        return;
    t->setObjectName(QString());
    // Deleting a running QThread is fatal in Qt, so the worker must not stay a child that the
    // window's destructor deletes.
    t->setParent(nullptr);
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    // It has no runRoutine and is not started: it stands in so that thread_checkupdates() does not
    // throw, for example when closeEvent calls detachWorker again.
    auto* fresh = new WorkerThread(this); // the window's member stays reachable
    fresh->setObjectName(QStringLiteral("thread_checkupdates"));
}

// ---- result and offer ----

void win_updateprogress::Set_window_updateprogress()
{
    try {
        win_updateprogress* w = this;
        const qint64 available = ClassDatabaseOperation::downloadavailable();
        const QString info = ClassDatabaseOperation::updateinfo();
        if (available >= 1) {
            if (updates().IsUpdateAvailable()) {
                pgw_check()->setVisible(false);
                w->lbl_progress()->setText(
                    QStringLiteral("A new version is available.\n\nYour version is ") + version_.number
                    + QStringLiteral("\nThe new version is ") + QString::number(updates().major.load())
                    + QLatin1Char('.') + QString::number(updates().minor.load()) + QLatin1Char('.')
                    + QString::number(updates().bug.load()) + QStringLiteral("\n\n"));
                // The name is kept in the update module: btn_yes_Pressed reads it back with
                // DownloadPath() and appends it to DownloadURL(). Without an entry in the settings
                // it is "Racesheet_Install.dmg".
                updates().setDownloadPath(
                    Config::value(QStringLiteral("update_installer_file"), QStringLiteral("Racesheet_Install.dmg")));
                w->downloadfolder = QStringLiteral("New version will be downloaded to your desktop folder.");
                w->lbl_progress()->setText(w->lbl_progress()->text() + w->downloadfolder
                                           + QStringLiteral("\n\nDownload now?"));
                // The caption is not set here: "Yes" from _CreateControls0 is what makes
                // btn_yes_Pressed start the download.
                w->btn_yes()->setVisible(true);
                w->btn_cancel()->setVisible(true);
                w->btn_cancel()->setText(QStringLiteral("No"));
                w->btn_cancel()->setFocus(Qt::OtherFocusReason);
            } else {
                w->pgw_check()->setVisible(false); // nothing runs any more
                w->lbl_progress()->setText(QStringLiteral("Your version is the current version."));
                w->btn_yes()->setVisible(true);
                w->btn_yes()->setText(QStringLiteral("Close"));
                w->cancelButton_ = w->btn_yes();
            }
            const QString url = updates().DownloadURL();
            // The info text wins over the change log. The address is joined without a separator,
            // here and in btn_yes_Pressed, so DownloadURL() has to end with a slash. If both are
            // empty the window stays low, with no empty view.
            if (available == 2 && (!info.isEmpty() || !url.isEmpty())) {
                w->setWindowHeight(370);
                w->html_info()->setVisible(true);
                if (!info.isEmpty())
                    w->html_info()->setHtml(info);
                else
                    w->loadChangeLog(url + QStringLiteral("changelog.htm"));
            }
        } else if (!info.isEmpty()) {
            w->pgw_check()->setVisible(false);
            w->lbl_progress()->setText(
                QStringLiteral("At the moment is no download available.\n\nPlease see the information below."));
            w->btn_yes()->setVisible(true);
            w->btn_yes()->setText(QStringLiteral("Close"));
            w->cancelButton_ = w->btn_yes();
            w->setWindowHeight(370);
            w->html_info()->setVisible(true);
            w->html_info()->setHtml(info);
        }
        // A modal window without any button to press would hold the program.
        if (w->btn_yes()->isHidden() && w->btn_cancel()->isHidden()) {
            // Reached with no download, no info text and no button shown earlier. isHidden() looks
            // at the button's own flag, so the test holds even when the window itself is not on
            // screen.
            w->pgw_check()->setVisible(false);
            w->btn_yes()->setText(QStringLiteral("Close"));
            w->btn_yes()->setVisible(true);
            w->cancelButton_ = w->btn_yes();
        }
        // With the value back at 0, the next window runs the worker again unless something sets it
        // anew.
        ClassDatabaseOperation::setAutoupdate(0);
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.Set_window_updateprogress"));
    }
}

// The change log lies beside the installer; it is fetched like the installer (https on the
// update host only) into a private folder and shown as text of this view.
void win_updateprogress::loadChangeLog(const QString& url)
{
    auto* view = html_info();
    view->setPlainText(QStringLiteral("Loading the change log..."));
    // The folder is removed when the last copy of this pointer goes. The lambda below holds one,
    // so the folder outlives this method and is there when the download finishes.
    auto dir = std::make_shared<QTemporaryDir>();
    if (!changelog_)
        changelog_ = new InstallerDownload(this);
    const QString file = dir->path() + QStringLiteral("/changelog.htm");
    auto failed = [view] { view->setPlainText(QStringLiteral("The change log could not be loaded.")); };
    connect(changelog_, &InstallerDownload::fileReceived, view, [view, dir, failed](const QString&, int, const QString& f) {
        QFile in(f);
        // A file over 1 MiB (1048576 bytes) is treated like one that cannot be opened.
        if (in.open(QIODevice::ReadOnly) && in.size() <= 1024 * 1024)
            view->setHtml(QString::fromUtf8(in.readAll()));
        else
            failed();
    });
    connect(changelog_, &InstallerDownload::error, view, failed);
    if (!dir->isValid() || !changelog_->start(url, file))
        failed();
}

// ---- buttons ----

void win_updateprogress::reject()
{
    // Escape presses the window's cancel button while it shows.
    if (cancelButton_ && !cancelButton_->isHidden())
        cancelButton_->click();
}

// The base method is left out: QDialog::closeEvent goes through reject(), which here clicks a
// button and does not close the window.
void win_updateprogress::closeEvent(QCloseEvent* e)
{
    // Only the window's buttons close it.
    if (!closing_) {
        e->ignore();
        return;
    }
    // Stops whatever could still call into this window before it is deleted. A running download is
    // cancelled here too, which is how the "Cancel" caption ends one.
    timer_checkupdates()->stop();
    detachWorker();
    FileDownloader()->cancel();
    if (changelog_)
        changelog_->cancel();
    e->accept(); // hiding ends the modal loop; the window deletes itself

}

void win_updateprogress::logEntry(qint64 type, const QString& source, const QString& text) const
{
    if (log_)
        log_->LogDispatcher(type, source, text);
}

void win_updateprogress::closeAndShowMain(const QString& logText)
{
    if (!logText.isEmpty())
        logEntry(99, QStringLiteral("win_updateprogress.btn_yes.Pressed"), logText);
    // Must come before close(), which closeEvent refuses without it. The window is deleted later
    // by the event loop, so dialogs_ can still be used on the way out.
    closing_ = true;
    close();
    dialogs_.showMainWindow();
}

void win_updateprogress::btn_cancel_Pressed()
{
    closeAndShowMain(QString());
}

void win_updateprogress::btn_yes_Pressed()
{
    try {
        // A run goes from "Yes" to "Cancel" during the download, then to "Install now" when the
        // file is there or "Close" after an error. An unknown caption does nothing.
        const QString caption = btn_yes()->text();
        if (caption == QLatin1String("Cancel")) {
            closeAndShowMain(QStringLiteral("Download canceled."));
        } else if (caption == QLatin1String("Close")) {
            closeAndShowMain(QStringLiteral("Download closed."));
        } else if (caption == QLatin1String("Install now")) {
            // If the file has been moved or deleted in the meantime, the button does nothing and
            // the window stays open.
            if (f.isEmpty() || !QFileInfo(f).isFile())
                return;
            // Opened before the program quits, so a failure leaves the program running and the
            // button ready for another try.
            if (!dialogs_.openUrl(QUrl::fromLocalFile(f))) {
                logEntry(1, QStringLiteral("win_updateprogress.btn_yes.Pressed"),
                    QStringLiteral("The installer could not be opened: ") + QDir::toNativeSeparators(f));
                messages_.message(QStringLiteral("The installer could not be opened:\n") + QDir::toNativeSeparators(f));
                return;
            }
            logEntry(99, QStringLiteral("win_updateprogress.btn_yes.Pressed"),
                QStringLiteral("Restart application for update installation."));
            closing_ = true; // the quit closes this window too
            host_.quitForInstall();
        } else if (caption == QLatin1String("Yes")) {
            const QString name = updates().DownloadPath();
            pgw_check()->setVisible(true);
            f = QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).filePath(name);
            lbl_progress()->setText(QStringLiteral("Please wait while downloading...\n\nDownload:  ") + name);
            prg_update()->setVisible(true);
            lbl_download()->setVisible(true);
            lbl_percent()->setVisible(true);
            // btn_yes takes over as the cancel button. cancelButton_ still points at the hidden
            // one, so Escape does nothing until the download ends.
            btn_cancel()->setVisible(false);
            // Set before Download(), which on failure calls FileDownloader_Error and has "Close"
            // put here; the other way round "Cancel" would replace it.
            btn_yes()->setText(QStringLiteral("Cancel"));
            if (Download(updates().DownloadURL() + name))
                logEntry(99, QStringLiteral("win_updateprogress.btn_yes.Pressed"), QStringLiteral("Download update to: ") + name);
        }
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.btn_yes.Pressed"));
    }
}

// Takes the part after the last slash as the file name: "a/b/x.dmg" gives "x.dmg", and "a/b/"
// gives an empty string, as does an address that starts with a slash. A space, a backslash, "."
// and ".." are refused, so the result names a file directly in the folder it is joined to.
QString win_updateprogress::TargetName(const QString& url)
{
    const QStringList parts = url.split(QLatin1Char('/'));
    if (parts.isEmpty() || parts.first().isEmpty())
        return QString();
    const QString last = parts.last();
    if (last.contains(QLatin1Char(' ')) || last == QLatin1String(".") || last == QLatin1String("..")
        || last.contains(QLatin1Char('\\')))
        return QString();
    return last;
}

bool win_updateprogress::Download(const QString& url)
{
    const QString name = TargetName(url);
    if (name.isEmpty()) {
        FileDownloader_Error(0, QStringLiteral("The download address names no file: ") + url);
        return false;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(desktop);
    const QString target = QDir(desktop).filePath(name);
    InstallerDownload* d = FileDownloader();
    if (!d->start(url, target)) {
        FileDownloader_Error(0, d->errorString());
        return false;
    }
    // Differs from the value set in btn_yes_Pressed when the configured name holds a slash:
    // "sub/x.dmg" is saved as "x.dmg" on the desktop.
    f = target; // "Install now" opens the file this download writes
    return true;
}

// ---- download events ----

void win_updateprogress::FileDownloader_HeadersReceived(const QString& url, int status)
{
    logEntry(0, QStringLiteral("win_updateprogress.FileDownloader.HeadersReceived"),
        QStringLiteral("URL: ") + url + QStringLiteral(", HTTP Status: ") + QString::number(status));
}

QString win_updateprogress::Megabytes(qint64 bytes)
{
    // Rounds down to two decimals, so an unfinished megabyte never shows as a full one: 1048575
    // bytes give .99 and not 1.00.
    const double figure = std::floor(static_cast<double>(bytes) / 1048576.0 * 100.0) / 100.0;
    const qint64 cents = std::llround(figure * 100.0);
    const qint64 whole = cents / 100;
    const qint64 part = std::abs(cents % 100);
    // A zero before the point is left out: 524288 bytes give ".50". A minus sign is then added by
    // hand, because a whole part of 0 carries none.
    QString text = whole != 0 ? QString::number(whole) : (cents < 0 ? QStringLiteral("-") : QString());
    return text + QLatin1Char('.') + QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

win_updateprogress::Progress win_updateprogress::ProgressTexts(qint64 received, qint64 total, int maximum)
{
    if (total <= 0) // size not announced: a busy bar and the bytes so far
        return {-1, Megabytes(received) + QStringLiteral(" MB"), QString()};
    const double ratio = static_cast<double>(received) / static_cast<double>(total);
    // 1572864 of 3145728 bytes give a ratio of 0.5, the value 50 and the texts "1.50 of 3.00 MB"
    // and "50%". The value is printed as a percentage, so maximum has to be 100 for the text to be
    // right.
    const qint64 value = std::llround(maximum * ratio);
    return {value, Megabytes(received) + QStringLiteral(" of ") + Megabytes(total) + QStringLiteral(" MB"),
            QString::number(value) + QLatin1Char('%')};
}

void win_updateprogress::FileDownloader_ReceivingProgressed(qint64 received, qint64 total)
{
    try {
        QProgressBar* bar = prg_update();
        const Progress p = ProgressTexts(received, total, 100);
        if (p.value < 0) {
            bar->setRange(0, 0);
        } else {
            bar->setRange(0, 100);
            progressvalue = p.value;
            // Held to 0 to 100 because more bytes may arrive than were announced; the percent
            // label shows the value as it is.
            bar->setValue(static_cast<int>(std::clamp<qint64>(progressvalue, 0, 100)));
        }
        progresstext = p.sizeText;
        lbl_download()->setText(progresstext);
        lbl_percent()->setText(p.percentText);
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.FileDownloader.ReceivingProgressed"));
    }
}

void win_updateprogress::FileDownloader_FileReceived(const QString&, int, const QString& file)
{
    try {
        // After a download of unknown size the range is still 0 to 0, and maximum() would be 0.
        prg_update()->setRange(0, 100);
        prg_update()->setValue(prg_update()->maximum());
        pgw_check()->setVisible(false);
        prg_update()->setVisible(false);
        lbl_download()->setVisible(false);
        lbl_percent()->setVisible(false);
        btn_yes()->setText(QStringLiteral("Install now"));
        btn_cancel()->setVisible(true);
        btn_cancel()->setText(QStringLiteral("No"));
        lbl_progress()->setText(QStringLiteral("Download completed.\n\nDo you want install the update now?\n\n"
                                               "Install now: Program will be closed,entered data get lost and update "
                                               "starts.\nNo: Return to the program. Update can be installed later."));
        if (file.isEmpty())
            throw RuntimeException(QStringLiteral("no file reference"), 0, "NilObjectException");
        logEntry(0, QStringLiteral("win_updateprogress.FileDownloader.FileReceived"),
            QStringLiteral("Download completed. The file is located here: ") + QDir::toNativeSeparators(file));
    } catch (const std::exception& e) {
        dialogs_.report(e, QStringLiteral("win_updateprogress.FileDownloader.FileReceived"));
    }
}

// Handles errors signalled by the downloader and those Download() meets itself, which come with
// number 0. The log and the message give the base address from DownloadURL(), not that of the
// file.
void win_updateprogress::FileDownloader_Error(int number, const QString& message)
{
    const QString error = QString::number(number) + QLatin1Char(' ') + message;
    const QString url = updates().DownloadURL();
    logEntry(1, QStringLiteral("win_updateprogress.FileDownloader.Error"),
        QStringLiteral("Tried to connect to: ") + url + QStringLiteral(", Download Error: ") + error);
    pgw_check()->setVisible(false);
    prg_update()->setVisible(false);
    lbl_download()->setVisible(false);
    lbl_percent()->setVisible(false);
    btn_yes()->setText(QStringLiteral("Close"));
    btn_yes()->setVisible(true);
    cancelButton_ = btn_yes(); // Escape closes the window
    // The window keeps saying what went wrong once the message is gone.
    const QString text = QStringLiteral("Tried to connect to: ") + url + QStringLiteral("\nDownload Error: ") + error;
    lbl_progress()->setText(text);
    // Comes last, so the window is already in its final state while the message is shown.
    messages_.message(text);
}

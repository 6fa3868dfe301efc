#pragma once
// The software-update window: checks the federation server for a newer version (or shows the
// start-up check's result), offers it with its change log, downloads the installer into the
// desktop folder and opens it on "Install now". One instance at a time (its owner keeps it in a
// OneWindow), shown modally.
#include "services/ProgramVersion.h"
#include "services/UserDialogs.h"

#include <QDialog>

#include <atomic>
#include <memory>

class Canvas;
class ClassDatabaseOperation;
class ClassLog;
class DialogHost;
class UpdateModule;
class UpdateWindowHost;
class InstallerDownload;
class Label;
class PushButton;
class QProgressBar;
class QTextBrowser;
class QTimer;
class WorkerThread;
class OrderedMap;

class win_updateprogress : public QDialog {
public:
    // In its laid-out state, not shown; deletes itself when closed. The check asks the database
    // service (none: no newer version), which leaves its result in update; the log may be missing.
    win_updateprogress(DialogHost& dialogs, UpdateWindowHost& host, UserDialogs::Handler& messages,
                       ProgramVersion version, ClassLog* log, ClassDatabaseOperation* database,
                       UpdateModule* update);
    // On its way out: no longer the open update window.
    bool isClosed() const { return closing_; }

    Canvas* can_update() const;
    WorkerThread* thread_checkupdates() const;
    QTimer* timer_checkupdates() const;
    QTextBrowser* html_info() const;
    Label* lbl_progress() const;
    QWidget* pgw_check() const; // the progress wheel
    QProgressBar* prg_update() const;
    Label* lbl_download() const;
    PushButton* btn_cancel() const;
    PushButton* btn_yes() const;
    Label* lbl_percent() const;
    InstallerDownload* FileDownloader() const;
    // The button the Escape key presses.
    PushButton* cancelButton() const { return cancelButton_; }

    // State of the window's own check: 0 no answer pending, 1 newer version, 2 none or failed,
    // -1 the watchdog gave up. Shared with the worker, which may outlive the window.
    qint64 updateavailable() const { return *updateavailable_; }
    qint64 checkupdatecounter = 0;
    QString f; // the installer file; "" until a download starts
    QString downloadfolder;
    QString progresstext;
    qint64 progressvalue = 0;

    void Event_Opening();
    void Set_window_updateprogress();
    void thread_checkupdates_UserInterfaceUpdate(const QList<OrderedMap>& results);
    void timer_checkupdates_Action();
    void btn_yes_Pressed();
    void btn_cancel_Pressed();
    // Starts the transfer of url into the desktop folder; false when it could not start (the
    // failed state is then shown).
    bool Download(const QString& url);
    void FileDownloader_HeadersReceived(const QString& url, int status);
    void FileDownloader_ReceivingProgressed(qint64 received, qint64 total);
    void FileDownloader_FileReceived(const QString& url, int status, const QString& file);
    void FileDownloader_Error(int number, const QString& message);

    // The progress texts of received of total bytes: bar value, size text ("##.00 of ##.00 MB")
    // and percentage; a total of zero or less gives value -1 (busy bar) and no percentage.
    struct Progress {
        qint64 value;
        QString sizeText;
        QString percentText;
    };
    static Progress ProgressTexts(qint64 received, qint64 total, int maximum = 100);
    // A byte count in megabytes, cut to two decimals, "##.00".
    static QString Megabytes(qint64 bytes);
    // The file name Download takes from an address ("" when there is none).
    static QString TargetName(const QString& url);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Layout();
    void _CreateControls0();
    void can_update_Opening();
    void setWindowHeight(int height);
    void closeAndShowMain(const QString& logText);
    void loadChangeLog(const QString& url);
    void detachWorker();
    void logEntry(qint64 type, const QString& source, const QString& text) const;
    template <class T>
    T* control(const char* name) const;

    DialogHost& dialogs_;
    UpdateWindowHost& host_;
    UserDialogs::Handler& messages_;
    const ProgramVersion version_;
    ClassLog* log_;
    ClassDatabaseOperation* database_;
    UpdateModule* update_;
    UpdateModule& updates() const; // throws when there is none
    std::shared_ptr<std::atomic<qint64>> updateavailable_ = std::make_shared<std::atomic<qint64>>(0);
    PushButton* cancelButton_ = nullptr;
    InstallerDownload* changelog_ = nullptr;
    bool opened_ = false;
    bool closing_ = false;
};

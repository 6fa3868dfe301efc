#pragma once
// The newest program version as the federation's server knows it, and the comparison with the
// running version. One object of the application, written by the update query (worker threads)
// and read by the update window and the main window.
#include <QString>
#include <atomic>
#include <mutex>

class ClassLog;

class UpdateModule {
public:
    // The running program's version; log (may be null) notes a newer version found.
    UpdateModule(qint64 runningMajor, qint64 runningMinor, qint64 runningBug, ClassLog* log = nullptr);
    UpdateModule(const UpdateModule&) = delete;
    UpdateModule& operator=(const UpdateModule&) = delete;

    // Address of the folder with the newest installer and change log ("" at start).
    QString DownloadURL() const;
    void setDownloadURL(const QString& url);

    // File name of the installer, set by the update window's offer ("" at start).
    QString DownloadPath() const;
    void setDownloadPath(const QString& name);

    // The server's newest version as last compared.
    std::atomic<qint64> major{0};
    std::atomic<qint64> minor{0};
    std::atomic<qint64> bug{0};

    // The newest version the server named (prog_version), read and written under one lock.
    QString progVersion() const;
    void setProgVersion(const QString& version);

    // True when prog_version is newer than the running program.
    bool IsUpdateAvailable();

    // The download address as the update window may use it: trimmed, scheme https required
    // (http is upgraded); anything else gives "". An empty address stays empty.
    static QString secureDownloadURL(const QString& url);

private:
    const qint64 runningMajor_;
    const qint64 runningMinor_;
    const qint64 runningBug_;
    ClassLog* const log_;
    mutable std::mutex mutex_;
    QString downloadUrl_;
    QString downloadPath_;
    QString progVersion_;
};

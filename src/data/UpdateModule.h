#pragma once
// The newest program version as the federation's server knows it, and the comparison with the
// running version. Written by the update query (worker threads), read by the update window.
#include <QString>
#include <atomic>

namespace UpdateModule {

// Address of the folder with the newest installer and change log ("" at start).
QString DownloadURL();
void setDownloadURL(const QString& url);

// File name of the installer, set by the update window's offer ("" at start).
QString DownloadPath();
void setDownloadPath(const QString& name);

// The server's newest version as last compared.
inline std::atomic<qint64> major{0};
inline std::atomic<qint64> minor{0};
inline std::atomic<qint64> bug{0};

// The application object's prog_version, read and written under one lock.
QString progVersion();
void setProgVersion(const QString& version);

// True when prog_version is newer than the running program.
bool IsUpdateAvailable();

// The download address as the update window may use it: trimmed, scheme https required
// (http is upgraded); anything else gives "". An empty address stays empty.
QString secureDownloadURL(const QString& url);

}

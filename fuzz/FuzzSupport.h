#pragma once
// What every fuzz target needs once: a private home and data folder, the offscreen Qt platform
// and a running QGuiApplication (screens, paths), with the program's log switched off.
#include "services/ClassLog.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzsupport {

inline QString start()
{
    static QString home;
    if (!home.isEmpty())
        return home;
    // In memory where it can be: saving a file syncs it to the disk, which would cost most of a run.
    struct stat shm {};
    const bool inMemory = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::access("/dev/shm", W_OK) == 0;
    std::string tmpl = std::string(inMemory ? "/dev/shm" : "/tmp") + "/racesheet-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl.data());
    if (!dir)
        std::abort();
    const std::string h(dir);
    ::mkdir((h + "/data").c_str(), 0700);
    setenv("HOME", dir, 1);
    setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole run
    ClassLog::setWriteToLogFile(0);
    home = QString::fromLocal8Bit(dir);
    std::atexit([] { QDir(home).removeRecursively(); }); // a crash keeps it, with what the run wrote
    return home;
}

// The input as text, bytes that are no UTF-8 replaced as a reader would.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

}

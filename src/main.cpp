#include "app/App.h"
#include "app/FontConfiguration.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <dlfcn.h>
#include <thread>

namespace {
// Whether Qt starts on the X window system: named first in QT_QPA_PLATFORM, or none named in an
// X session that is not a Wayland one.
bool startsOnX()
{
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(';'), 0, 0);
    if (!named.isEmpty())
        return named.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           && qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland");
}

// The plugins Qt opens one after the other while the application object starts and the window
// is built: the X platform plugin (with the libraries it needs) and every picture reader (the
// first picture read by its content asks each of them). A helper thread opens them meanwhile,
// so Qt finds them open; they stay open for the run, as Qt keeps them. Nothing is opened when Qt
// would look elsewhere for plugins or start on another platform.
std::jthread openPluginsAhead()
{
    if (!qEnvironmentVariableIsEmpty("QT_PLUGIN_PATH") || !startsOnX())
        return {};
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return std::jthread([plugins] {
        QStringList files{plugins + QStringLiteral("/platforms/libqxcb.so")};
        const QDir readers(plugins + QStringLiteral("/imageformats"));
        for (const QString& name : readers.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
            files << readers.filePath(name);
        for (const QString& file : files)
            ::dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NODELETE);
    });
}
}

int main(int argc, char** argv)
{
    // The plugins first: the application object needs them, the font configuration waits for
    // the first text.
    const std::jthread plugins = openPluginsAhead();
    FontConfiguration::startReading();
    class App app(argc, argv);
    return app.run();
}

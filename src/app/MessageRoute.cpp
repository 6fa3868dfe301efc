#include "app/MessageRoute.h"

#include "services/ClassLog.h"

#include <QtGlobal>
#include <mutex>
#include <shared_mutex>

namespace {

QtMessageHandler g_previousHandler = nullptr; // set before any other thread runs
// A thread writing a message to the log holds the lock shared; the log is replaced under it.
std::shared_mutex g_messageLogLock;
ClassLog* g_messageLog = nullptr;
thread_local bool g_inHandler = false;

void forward(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && g_previousHandler)
        g_previousHandler(type, context, text);
}

void writeMessage(ClassLog& log, QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool debug = type != QtCriticalMsg; // the platform's notes are no warnings to the user
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    log.LogDispatcher(debug ? ClassLog::DEBUG : ClassLog::WARNING, QStringLiteral("App.Messages"),
                      category == QLatin1String("default") ? text : category + QStringLiteral(": ") + text);
}

void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A message raised while this thread writes one (the log's own) is not logged again.
    if (type == QtFatalMsg || g_inHandler) {
        forward(type, context, text);
        return;
    }
    g_inHandler = true;
    bool logged = false;
    try {
        const std::shared_lock<std::shared_mutex> lock(g_messageLogLock);
        if (g_messageLog) {
            logged = true;
            writeMessage(*g_messageLog, type, context, text);
        }
    } catch (...) {
    }
    g_inHandler = false;
    if (!logged)
        forward(type, context, text);
}

}

namespace MessageRoute {

void install()
{
    g_previousHandler = qInstallMessageHandler(routeMessage);
}

void setLog(ClassLog* log)
{
    const std::unique_lock<std::shared_mutex> lock(g_messageLogLock);
    g_messageLog = log;
}

void uninstall()
{
    qInstallMessageHandler(g_previousHandler);
}

}

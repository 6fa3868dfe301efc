#include "services/ErrorHook.h"

#include <QReadWriteLock>

namespace {
QReadWriteLock lock;
ErrorHook::Handler current;
}

namespace ErrorHook {

void install(Handler handler)
{
    QWriteLocker l(&lock);
    current = std::move(handler);
}

bool installed()
{
    QReadLocker l(&lock);
    return static_cast<bool>(current);
}

void report(const std::exception& e, const QString& location)
{
    Handler h;
    {
        QReadLocker l(&lock);
        h = current;
    }
    if (h)
        h(e, location);
}

}

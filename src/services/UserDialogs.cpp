/*
 * Keeps one process-wide pointer to the installed handler and passes each request on to it; with
 * none installed a message is dropped and a file request answers an empty string, as a cancelled
 * dialog does.
 */
#include "services/UserDialogs.h"

#include <atomic>

namespace {
std::atomic<UserDialogs::Handler*> current{nullptr};
}

namespace UserDialogs {

void install(Handler* handler)
{
    current.store(handler);
}

void message(const QString& text)
{
    if (Handler* h = current.load())
        h->message(text);
}

QString saveFile(const QString& title, const QString& folder, const QString& suggestedName, const QString& filter)
{
    // Loaded once, so that the test and the call use the same pointer even when install runs in
    // between.
    Handler* h = current.load();
    return h ? h->saveFile(title, folder, suggestedName, filter) : QString();
}

QString openFile(const QString& title, const QString& folder, const QString& filter)
{
    Handler* h = current.load();
    return h ? h->openFile(title, folder, filter) : QString();
}

}

/*
 * Tells whether a network interface is up and resolves host names to a single address.
 * getaddrinfo() blocks and cannot be interrupted, so two further forms run it on a thread of its
 * own: one waits for the answer or a cancellation, the other returns at once and hands the answer
 * to a callback.
 */
#include "services/SystemNetwork.h"

#include "services/Cancellation.h"

#include <QThread>
#include <QUrl>
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// One interface that is up, running and not loopback is enough; whether any host can be reached is
// not tested.
bool SystemNetwork::connected()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        const unsigned int f = i->ifa_flags;
        found = (f & IFF_UP) && (f & IFF_RUNNING) && !(f & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return found;
}

QString SystemNetwork::firstAddress(const QString& host)
{
    // International names go to the resolver in their ASCII form.
    const QByteArray name = QUrl::toAce(host.trimmed());
    if (name.isEmpty())
        return QString();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Leaves out address families for which this computer has no address configured.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return QString();
    // IPv4 addresses come first, then IPv6 ones.
    QString v4, v6;
    char text[INET6_ADDRSTRLEN];
    // Stops at the first IPv4 address but reads on past IPv6 ones, keeping the first of them as
    // the fallback: for an IPv6 entry followed by an IPv4 one, the IPv4 address is returned.
    for (const addrinfo* a = found; a && v4.isEmpty(); a = a->ai_next) {
        if (a->ai_family == AF_INET
            && ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text))
            v4 = QString::fromLatin1(text);
        else if (a->ai_family == AF_INET6 && v6.isEmpty()
                 && ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, text,
                                sizeof text))
            v6 = QString::fromLatin1(text);
    }
    ::freeaddrinfo(found);
    return v4.isEmpty() ? v6 : v4;
}

namespace {
// One look-up on its own thread, shared by it and its waiter, whichever lets go last.
struct PendingLookUp {
    std::mutex lock;
    QString answer;     // under lock
    // A pipe: the waiter polls end 0 and the thread writes to end 1. Closing it in the destructor
    // keeps both ends valid for a thread that finishes after its waiter has left.
    int done[2] = {-1, -1}; // readable once the answer is there
    ~PendingLookUp()
    {
        for (const int fd : done)
            if (fd >= 0)
                ::close(fd);
    }
};
}

QString SystemNetwork::firstAddress(const QString& host, const Cancellation& cancel,
                                    const std::function<QString(const QString&)>& resolve)
{
    const std::function<QString(const QString&)> lookUp =
        resolve ? resolve : [](const QString& h) { return firstAddress(h); };
    if (cancel.cancelled())
        return QString();
    auto pending = std::make_shared<PendingLookUp>();
    // Without a pipe the look-up runs on the caller's thread, where a cancellation cannot cut it
    // short.
    if (::pipe2(pending->done, O_CLOEXEC | O_NONBLOCK) != 0)
        return lookUp(host);
    try {
        std::thread([pending, lookUp, host] {
            const QString answer = lookUp(host);
            {
                const std::lock_guard<std::mutex> held(pending->lock);
                pending->answer = answer;
            }
            // Sent after the answer is stored, so a waiter woken by this byte finds it in place.
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(pending->done[1], &byte, 1);
        }).detach();
    } catch (const std::system_error&) {
        return lookUp(host); // no thread to be had
    }
    // On cancellation the detached thread is left to finish by itself; its answer is dropped with
    // the last reference to pending.
    if (cancel.wait(pending->done[0], POLLIN, -1) != Cancellation::Wait::Ready)
        return QString();
    const std::lock_guard<std::mutex> held(pending->lock);
    return pending->answer;
}

void SystemNetwork::lookUp(const QString& host, QObject* context, std::function<void(const QString&)> done)
{
    // The answer crosses to the context's thread under a lock of ours: the end of the thread
    // alone orders nothing for the thread checker.
    struct Answer {
        std::mutex lock;
        QString text; // under lock
    };
    auto result = std::make_shared<Answer>();
    QThread* thread = QThread::create([host, result] {
        const QString found = firstAddress(host);
        const std::lock_guard<std::mutex> held(result->lock);
        result->text = found;
    });
    // With context as the receiver, done runs in the context's thread, and not at all if the
    // context is destroyed first.
    QObject::connect(thread, &QThread::finished, context, [done = std::move(done), result] {
        QString found;
        {
            const std::lock_guard<std::mutex> held(result->lock);
            found = result->text;
        }
        done(found);
    });
    // The thread object has no other owner, so it deletes itself once it has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

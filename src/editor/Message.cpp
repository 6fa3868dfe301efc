/*
 * Keeps each message's info as a small key/value list and routes messages to receivers through one
 * process-wide Bus. Every access to the Bus's fields takes its mutex, which is released before a
 * receiver or the error handler runs, because those may call back into the bus. A queued message
 * travels from queueMessage through arm, which posts a tick, to tick, which pops it and hands it
 * to sendMessage. tick then arms the next pass while messages remain.
 */
#include "Message.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace editor {

// Searches linearly, so a key occurs at most once and a replaced value keeps its original position
// in keys() and ToString().
void Message::AddInfo(qint64 key, const QVariant& value)
{
    for (auto& [k, v] : info) {
        if (k == key) {
            v = value;
            return;
        }
    }
    info.emplace_back(key, value);
}

// Returns a copy. A key stored with an invalid QVariant looks the same as an absent one; keys()
// tells them apart.
QVariant Message::Info(qint64 key) const
{
    for (const auto& [k, v] : info) {
        if (k == key)
            return v;
    }
    return {};
}

std::vector<qint64> Message::keys() const
{
    std::vector<qint64> out;
    for (const auto& e : info)
        out.push_back(e.first);
    return out;
}

// Type 0x1f0 with key 3 holding "abc" gives "Type: 0x1f0", then "3: abc", each ended by a newline.
// The sender is left out, and a value that QVariant cannot convert to a string shows as empty
// text.
QString Message::ToString() const
{
    QString s = QStringLiteral("Type: 0x%1\n").arg(reinterpret_cast<quintptr>(type), 0, 16);
    for (const auto& [k, v] : info)
        s += QString::number(k) + QStringLiteral(": ") + v.toString() + QLatin1Char('\n');
    return s;
}

namespace {

// The ticks of the queue run on the application's thread.
class QueueTicker : public QObject {
public:
    using QObject::QObject;
};

struct Bus {
    std::mutex lock;
    bool registryExists = false;
    // A vector of pairs, searched linearly. Pointers from receiversOf hold only until an entry is
    // added or removed, so use them under the same lock.
    std::vector<std::pair<const void*, std::vector<MessageReceiver*>>> registry;   // type -> receivers
    // Filled by the MessageReceiver constructor and emptied by its destructor; sendMessage checks
    // it before using a pointer from its snapshot.
    std::unordered_set<MessageReceiver*> alive;
    bool queueExists = false;
    std::deque<std::shared_ptr<Message>> queue;
    bool armed = false;   // a tick is posted
    QueueTicker* ticker = nullptr;
    std::function<void(const std::exception&)> onError;

    std::vector<MessageReceiver*>* receiversOf(const void* type)
    {
        for (auto& e : registry) {
            if (e.first == type)
                return &e.second;
        }
        return nullptr;
    }
    void dropType(const void* type)
    {
        registry.erase(std::remove_if(registry.begin(), registry.end(), [&](const auto& e) { return e.first == type; }),
                       registry.end());
    }
};

Bus& bus()
{
    static Bus* b = new Bus;   // outlives every static receiver
    return *b;
}

void tick();

// Called with the bus locked.
void arm(Bus& b)
{
    // At most one tick is pending, however many messages are queued. Without an application armed
    // stays false, so the next queueMessage tries again.
    if (b.armed)
        return;
    if (!b.ticker) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;   // no event loop to deliver from; messages wait
        b.ticker = new QueueTicker;
        // The ticker was just created on the calling thread, and Qt lets an object be moved only
        // from the thread it lives on.
        if (b.ticker->thread() != app->thread())
            b.ticker->moveToThread(app->thread());
    }
    b.armed = true;
    // The queued connection matters even on the application's thread: a direct call would run tick
    // while the caller still holds the non-recursive lock.
    QMetaObject::invokeMethod(b.ticker, [] { tick(); }, Qt::QueuedConnection);
}

void tick()
{
    Bus& b = bus();
    std::shared_ptr<Message> m;
    {
        std::lock_guard g(b.lock);
        // Cleared before delivery, so a receiver that queues a message can post the next tick
        // itself; the arm at the end then does nothing. The queue may be empty here because
        // forgetType can remove messages after the tick was posted.
        b.armed = false;
        if (b.queue.empty())
            return;
        m = std::move(b.queue.front());
        b.queue.pop_front();
    }
    try {
        MessageCenter::sendMessage(*m);
    } catch (const std::exception& e) {
        // The queue stays off: the messages behind wait for the next queued one.
        std::function<void(const std::exception&)> handler;
        {
            std::lock_guard g(b.lock);
            // Copied out so that it runs unlocked and may itself call setQueueErrorHandler.
            handler = b.onError;
        }
        if (handler)
            handler(e);
        else
            qWarning("editor message delivery failed: %s", e.what());
        return;
    }
    std::lock_guard g(b.lock);
    if (!b.queue.empty())
        arm(b);
}

} // namespace

MessageReceiver::MessageReceiver()
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    b.alive.insert(this);
}

MessageReceiver::~MessageReceiver()
{
    // Must come before the lock below: unregisterReceiver takes the same non-recursive mutex.
    MessageCenter::unregisterReceiver(this);
    Bus& b = bus();
    std::lock_guard g(b.lock);
    b.alive.erase(this);
}

namespace MessageCenter {

void registerForMessage(MessageReceiver* receiver, const void* type)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    // Never reset, so queueMessage goes on accepting messages after the last receiver has left.
    b.registryExists = true;
    auto* set = b.receiversOf(type);
    if (!set) {
        b.registry.emplace_back(type, std::vector<MessageReceiver*>{});
        set = &b.registry.back().second;
    }
    // Registering twice for a type still gives one call per message.
    if (std::find(set->begin(), set->end(), receiver) == set->end())
        set->push_back(receiver);
}

void unregisterForMessage(MessageReceiver* receiver, const void* type)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    auto* set = b.receiversOf(type);
    if (!set)
        return;
    set->erase(std::remove(set->begin(), set->end(), receiver), set->end());
    if (set->empty())
        b.dropType(type);
}

void unregisterReceiver(MessageReceiver* receiver)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    for (auto& e : b.registry)
        e.second.erase(std::remove(e.second.begin(), e.second.end(), receiver), e.second.end());
    b.registry.erase(std::remove_if(b.registry.begin(), b.registry.end(), [](const auto& e) { return e.second.empty(); }),
                     b.registry.end());
}

void sendMessage(Message& message)
{
    Bus& b = bus();
    std::vector<MessageReceiver*> snapshot;
    {
        std::lock_guard g(b.lock);
        const auto* set = b.receiversOf(message.MessageType());
        if (!set)
            return;
        // The copy lets receivers register and unregister during delivery without disturbing the
        // loop. A receiver added meanwhile first gets the next message.
        snapshot = *set;
    }
    for (MessageReceiver* r : snapshot) {
        {
            // A receiver unregistered during this delivery still gets it; one destroyed does not.
            std::lock_guard g(b.lock);
            if (!b.alive.count(r))
                continue;
        }
        r->receiveMessage(message);
    }
}

void queueMessage(std::shared_ptr<Message> message)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    if (!b.registryExists || !message)
        return;
    b.queueExists = true;
    b.queue.push_back(std::move(message));
    arm(b);
}

// A message being delivered has already left the queue and is not found. An invalid value also
// matches messages that lack the key, since two invalid variants compare equal.
bool isMessageInQueue(const void* type, qint64 key, const QVariant& value)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    for (const auto& m : b.queue) {
        if (m->MessageType() == type && m->Info(key) == value)
            return true;
    }
    return false;
}

void forgetType(const void* type)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    b.dropType(type);
    b.queue.erase(std::remove_if(b.queue.begin(), b.queue.end(), [&](const auto& m) { return m->MessageType() == type; }),
                  b.queue.end());
}

void setQueueErrorHandler(std::function<void(const std::exception&)> handler)
{
    Bus& b = bus();
    std::lock_guard g(b.lock);
    b.onError = std::move(handler);
}

} // namespace MessageCenter

} // namespace editor

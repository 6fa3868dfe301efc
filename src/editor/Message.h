// The editor's internal messages and the bus that delivers them.
//
// A message has a type (the sending object, compared by identity), a sender and numbered
// info entries. sendMessage delivers at once on the calling thread; queueMessage delivers
// later on the application's thread, one message per pass of its event loop.
#pragma once

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace editor {

class Message {
public:
    Message(const void* type, const void* sender) : type(type), messageSender(sender) {}

    // Replaces an earlier value under the same key.
    void AddInfo(qint64 key, const QVariant& value);
    // The empty value for a key that was never added.
    QVariant Info(qint64 key) const;
    qint64 InfoCount() const { return static_cast<qint64>(info.size()); }
    std::vector<qint64> keys() const;
    const void* MessageType() const { return type; }
    const void* Sender() const { return messageSender; }
    QString ToString() const;

private:
    const void* type;
    const void* messageSender;
    std::vector<std::pair<qint64, QVariant>> info;   // in the order the keys were added
};

class MessageReceiver {
public:
    MessageReceiver();
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;
    // A receiver that goes away is unregistered from every type.
    virtual ~MessageReceiver();
    virtual void receiveMessage(Message& message) = 0;
};

namespace MessageCenter {

void registerForMessage(MessageReceiver* receiver, const void* type);
void unregisterForMessage(MessageReceiver* receiver, const void* type);
void unregisterReceiver(MessageReceiver* receiver);
// Calls every receiver of the message's type, in registration order, on this thread.
// A receiver's exception ends the delivery and reaches the caller.
void sendMessage(Message& message);
// Dropped when no receiver was ever registered or message is null.
void queueMessage(std::shared_ptr<Message> message);
bool isMessageInQueue(const void* type, qint64 key, const QVariant& value);
// A sender that goes away: its type leaves the registry and its queued messages are dropped.
void forgetType(const void* type);
// Where an exception of a receiver during a queued delivery goes (default: qWarning).
void setQueueErrorHandler(std::function<void(const std::exception&)> handler);

} // namespace MessageCenter

} // namespace editor

/*
 * Checks delivery of messages to receivers registered by type, either at once through sendMessage
 * or one per event loop pass through queueMessage. A type is just an address, so the tests use
 * local variables as types and receivers that write what they get into a shared list. The center
 * is static and its registrations outlast a test, so tests unregister their receivers or let them
 * go out of scope.
 */
#include "editor/Message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace editor;

namespace {

// Writes an entry of name, colon, kind and argument, such as "r:4a" for kind 4 with argument "a".
// The entry is made before onReceive runs, so a receiver that throws still shows that it was
// reached.
class Log : public MessageReceiver {
public:
    explicit Log(QString name, QStringList* into) : name(std::move(name)), into(into) {}
    void receiveMessage(Message& m) override
    {
        *into << name + QLatin1Char(':') + QString::number(m.Info(1).toLongLong()) + m.Info(2).toString();
        if (onReceive)
            onReceive(m);
    }
    QString name;
    QStringList* into;
    std::function<void(Message&)> onReceive;
};

// The one address serves as both constructor arguments. Entry 1 holds the kind; entry 2 is left
// out when no argument is given, and the log then shows nothing after the kind.
std::shared_ptr<Message> msg(const void* type, qint64 kind, const QVariant& arg = {})
{
    auto m = std::make_shared<Message>(type, type);
    m->AddInfo(1, kind);
    if (arg.isValid())
        m->AddInfo(2, arg);
    return m;
}

// One pass of the event loop: one queued delivery.
void tick() { QCoreApplication::processEvents(); }

} // namespace

TEST(Message, InfoEntriesAndListing)
{
    int sender = 0;
    Message m(&sender, &sender);
    EXPECT_EQ(m.InfoCount(), 0);
    EXPECT_FALSE(m.Info(1).isValid());
    EXPECT_EQ(m.Info(1).toLongLong(), 0);   // a receiver reads kind 0
    // Without entries the listing is the type line alone, with the address in hexadecimal.
    EXPECT_EQ(m.ToString(), QStringLiteral("Type: 0x%1\n").arg(reinterpret_cast<quintptr>(&sender), 0, 16));
    m.AddInfo(2, qint64(5));
    // The second value under key 2 replaces the first, so the count stays 1.
    m.AddInfo(2, qint64(7));
    EXPECT_EQ(m.InfoCount(), 1);
    EXPECT_EQ(m.Info(2).toLongLong(), 7);
    EXPECT_EQ(m.Sender(), &sender);
    EXPECT_EQ(m.MessageType(), &sender);
}

TEST(MessageCenter, SendReachesTheTypesReceiversOnceEach)
{
    int typeA = 0, typeB = 0;
    QStringList got;
    Log one(QStringLiteral("one"), &got), two(QStringLiteral("two"), &got);
    MessageCenter::registerForMessage(&one, &typeA);
    // Registering the same receiver again for a type must not bring it the message twice.
    MessageCenter::registerForMessage(&one, &typeA);
    MessageCenter::registerForMessage(&two, &typeA);
    MessageCenter::sendMessage(*msg(&typeA, 1));
    MessageCenter::sendMessage(*msg(&typeB, 1));   // nobody listens
    EXPECT_EQ(got, QStringList({"one:1", "two:1"}));

    // Unregistering during a delivery: the other still gets this message, not the next.
    got.clear();
    // "one" is registered first and so runs first, which means "two" is removed while its own
    // delivery of this message is still to come.
    one.onReceive = [&](Message&) { MessageCenter::unregisterForMessage(&two, &typeA); };
    MessageCenter::sendMessage(*msg(&typeA, 2));
    MessageCenter::sendMessage(*msg(&typeA, 3));
    EXPECT_EQ(got, QStringList({"one:2", "two:2", "one:3"}));
    one.onReceive = nullptr;

    // An exception ends the delivery and reaches the sender.
    MessageCenter::registerForMessage(&two, &typeA);
    got.clear();
    // "two" was registered again just above, yet it gets nothing, as the exception from "one"
    // stops the delivery before its turn.
    one.onReceive = [](Message&) { throw std::runtime_error("receiver failed"); };
    EXPECT_THROW(MessageCenter::sendMessage(*msg(&typeA, 4)), std::runtime_error);
    EXPECT_EQ(got, QStringList({"one:4"}));
    MessageCenter::unregisterReceiver(&one);
    MessageCenter::unregisterReceiver(&two);
}

TEST(MessageCenter, UnregisterReceiverDropsOnlyTypesLeftEmpty)
{
    // "a" is alone on t1 and t2 but shares t3 with "b". Once "a" is gone, the sends to t1 and t2
    // reach nobody and the one to t3 still finds "b".
    int t1 = 0, t2 = 0, t3 = 0;
    QStringList got;
    Log a(QStringLiteral("a"), &got), b(QStringLiteral("b"), &got);
    for (const void* t : {&t1, &t2, &t3})
        MessageCenter::registerForMessage(&a, t);
    MessageCenter::registerForMessage(&b, &t3);
    MessageCenter::unregisterForMessage(&b, &t1);   // not registered there: no effect
    MessageCenter::unregisterReceiver(&a);
    for (const void* t : {&t1, &t2, &t3})
        MessageCenter::sendMessage(*msg(t, 1));
    EXPECT_EQ(got, QStringList({"b:1"}));
    MessageCenter::unregisterReceiver(&b);
}

TEST(MessageCenter, QueuedMessagesArriveOnePerPassInOrderAfterSentOnes)
{
    int type = 0;
    QStringList got;
    Log r(QStringLiteral("r"), &got);
    MessageCenter::registerForMessage(&r, &type);
    MessageCenter::queueMessage(msg(&type, 4, QStringLiteral("a")));
    MessageCenter::queueMessage(msg(&type, 4, QStringLiteral("b")));
    MessageCenter::queueMessage(msg(&type, 4, QStringLiteral("c")));
    // A null message is accepted and ignored: the log below holds the three real ones and nothing
    // else.
    MessageCenter::queueMessage(nullptr);
    // Sent after three messages were queued, yet it arrives first, because it does not go through
    // the queue.
    MessageCenter::sendMessage(*msg(&type, 2));
    EXPECT_EQ(got, QStringList({"r:2"}));
    // A queued message is found by its type and the value of one entry, here kind 4 under key 1;
    // another value under that key does not match.
    EXPECT_TRUE(MessageCenter::isMessageInQueue(&type, 1, qint64(4)));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(&type, 1, qint64(0)));
    tick();
    EXPECT_EQ(got, QStringList({"r:2", "r:4a"}));
    tick();
    tick();
    tick();
    EXPECT_EQ(got, QStringList({"r:2", "r:4a", "r:4b", "r:4c"}));
    EXPECT_FALSE(MessageCenter::isMessageInQueue(&type, 1, qint64(4)));

    // The message being delivered is no longer in the queue.
    got.clear();
    // Starts as true, so the test also fails if the receiver is never called.
    bool seenInQueue = true;
    r.onReceive = [&](Message&) { seenInQueue = MessageCenter::isMessageInQueue(&type, 1, qint64(0)); };
    MessageCenter::queueMessage(msg(&type, 0));
    tick();
    EXPECT_FALSE(seenInQueue);
    MessageCenter::unregisterReceiver(&r);
}

TEST(MessageCenter, AFailedQueuedDeliveryLeavesTheRestWaitingForTheNextMessage)
{
    int type = 0;
    QStringList got;
    QStringList errors;
    // The handler refers to the local list of errors and the center keeps it, so it is taken out
    // again before the test ends.
    MessageCenter::setQueueErrorHandler([&](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    Log r(QStringLiteral("r"), &got);
    MessageCenter::registerForMessage(&r, &type);
    r.onReceive = [](Message& m) {
        if (m.Info(2).toString() == QLatin1String("bad"))
            throw std::runtime_error("bad message");
    };
    MessageCenter::queueMessage(msg(&type, 1, QStringLiteral("bad")));
    MessageCenter::queueMessage(msg(&type, 1, QStringLiteral("x")));
    // Five passes are more than the two messages need. "x" still does not arrive, which shows that
    // the queue has stopped rather than being slow.
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(got, QStringList({"r:1bad"}));
    EXPECT_EQ(errors, QStringList({"bad message"}));
    // Queueing "y" sets the deliveries going again, and "x" comes first because it kept its place.
    MessageCenter::queueMessage(msg(&type, 1, QStringLiteral("y")));
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(got, QStringList({"r:1bad", "r:1x", "r:1y"}));
    MessageCenter::setQueueErrorHandler(nullptr);
    MessageCenter::unregisterReceiver(&r);
}

TEST(MessageCenter, AReceiverOrSenderThatGoesAwayIsForgotten)
{
    int type = 0;
    QStringList got;
    {
        Log gone(QStringLiteral("gone"), &got);
        MessageCenter::registerForMessage(&gone, &type);
        // Queued while the receiver lives and due after it is destroyed: neither this message nor
        // the one sent later may reach it.
        MessageCenter::queueMessage(msg(&type, 1));
    }
    tick();
    MessageCenter::sendMessage(*msg(&type, 2));
    EXPECT_TRUE(got.isEmpty());

    Log r(QStringLiteral("r"), &got);
    MessageCenter::registerForMessage(&r, &type);
    MessageCenter::queueMessage(msg(&type, 3));
    // The receiver is still alive here, so the silence that follows comes from the type: its
    // queued message and its registration are both gone.
    MessageCenter::forgetType(&type);
    tick();
    MessageCenter::sendMessage(*msg(&type, 4));
    EXPECT_TRUE(got.isEmpty());
}

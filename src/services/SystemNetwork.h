#pragma once
// Whether the machine is on a network and what a host name resolves to, from the system's own
// interfaces and resolver.
#include <QString>
#include <functional>

class Cancellation;
class QObject;

namespace SystemNetwork {
// An interface other than loopback is up and running.
bool connected();
// The host's first IPv4 address as text ("192.0.2.1"), else its first IPv6 one ("2001:db8::1");
// empty when the name does not resolve. Blocks while the resolver works.
QString firstAddress(const QString& host);
// The same through resolve (empty: firstAddress) on a thread of its own, so that the cancellation
// ends the wait at once: the answer is then empty, and the look-up ends by itself.
QString firstAddress(const QString& host, const Cancellation& cancel,
                     const std::function<QString(const QString&)>& resolve = {});
// firstAddress on a thread of its own; done runs on context's thread, not at all once context
// is gone.
void lookUp(const QString& host, QObject* context, std::function<void(const QString&)> done);
}

#pragma once
// Qt's messages and our debug output, from any thread, go to the application's log (debug
// entries only with debug logging on), never to the terminal; without a log only critical
// messages reach the handler that was there before.
class ClassLog;

namespace MessageRoute {

// Installs the handler; before the application object exists.
void install();
// Messages go to log from now on (none: nullptr). Returns once no thread writes a message to the
// log it replaces, so that log may go.
void setLog(ClassLog* log);
// Puts the handler that was there before install back.
void uninstall();

}

/*
 * Turns a caught exception into the fields the error handlers read. A RuntimeException brings its
 * own number and class name; others are named by their demangled run-time type and keep number 0.
 */
#include "services/ErrorHook.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && d ? d.get() : name);
}
}

ErrorInfo describeError(const std::exception& e)
{
    ErrorInfo info;
    info.message = QString::fromUtf8(e.what());
    if (const auto* r = dynamic_cast<const RuntimeException*>(&e)) {
        info.number = r->number();
        info.shortName = QString::fromLatin1(r->className());
        info.fullName = QStringLiteral("Racesheet.") + info.shortName;
    } else {
        info.fullName = demangle(typeid(e).name());
        info.shortName = info.fullName.section(QStringLiteral("::"), -1);
    }
    return info;
}

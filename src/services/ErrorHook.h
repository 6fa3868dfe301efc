#pragma once
#include <QString>
#include <exception>
#include <functional>

// The program-wide error handler lives in the application object; lower layers reach it
// through this hook, which the application installs at start-up. Without one, reports are dropped.
namespace ErrorHook {
using Handler = std::function<void(const std::exception&, const QString& location)>;
void install(Handler handler);
bool installed();
void report(const std::exception& e, const QString& location);
}

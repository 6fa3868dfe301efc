#pragma once
// Where a caught run-time error goes: the program's error handler, handed to every object that
// reports one (mostly inside the log it writes through).
#include <QString>
#include <exception>

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Records the error caught at location ("Class.Method" or "window.control.Event").
    virtual void report(const std::exception& e, const QString& location) = 0;
};

#pragma once
// The error handler of a test: hands each report to handler (none set: the report is dropped).
#include "services/ErrorReporter.h"

#include <functional>

class TestErrors : public ErrorReporter {
public:
    using Handler = std::function<void(const std::exception&, const QString& location)>;
    TestErrors() = default;
    explicit TestErrors(Handler h) : handler(std::move(h)) {}
    void report(const std::exception& e, const QString& location) override
    {
        if (handler)
            handler(e, location);
    }
    Handler handler;
};

// The error handler of the objects a test program shares between its tests (the checker, the value
// formats and the windows made from the application state).
inline TestErrors& testErrors()
{
    static TestErrors errors;
    return errors;
}

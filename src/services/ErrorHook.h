#pragma once
#include <QString>
#include <QStringList>
#include <exception>
#include <stdexcept>

// Run-time errors as the error handlers read them: an error number, a message, the class name
// (short and with its namespace) and the stack frames (we record none).
class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const QString& message, int number = 0,
                              const char* className = "RuntimeException")
        : std::runtime_error(message.toStdString()), number_(number), className_(className)
    {
    }
    int number() const { return number_; }
    const char* className() const { return className_; }

private:
    int number_;
    const char* className_;
};

struct ErrorInfo {
    int number = 0;
    QString message;
    QString shortName; // e.g. "NilObjectException", "out_of_range"
    QString fullName;  // with namespace, e.g. "Racesheet.NilObjectException", "std::out_of_range"
    QStringList stack;
};
ErrorInfo describeError(const std::exception& e);

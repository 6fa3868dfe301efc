#pragma once
// Checks, zero tests and conversions of the time, speed, e-mail, telephone and name texts.
// Stateless apart from its log; one instance serves any number of callers.
#include <QString>
#include <memory>

class ClassLog;
class ErrorReporter;

class ClassFormats {
public:
    // errors: the program's error handler, which gets the failures of the checks and conversions
    // (missing: they go to the log file and out as warnings).
    explicit ClassFormats(ErrorReporter* errors = nullptr);
    ~ClassFormats();

    // Format checks: True when the text has the format (an empty text passes unless noted).
    bool CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(const QString& value);
    bool CheckSpeedFormat_kKKMMmRegEx(const QString& value); // not trimmed
    bool CheckTimeFormat_HHMMSSZRegEx(const QString& value);
    bool CheckTimeFormat_HHMMSSZZRegEx(const QString& value);
    bool CheckTimeFormat_TOD_HHMMRegEx(const QString& value);
    bool CheckTimeFormat_TOD_HHMMSSRegEx(const QString& value);
    bool CheckTimeFormat_TOD_HHMMSSZZRegEx(const QString& value);
    bool CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(const QString& value);
    bool ValidateEmail(const QString& value);
    bool ValidateTelephone(const QString& value); // empty fails
    bool CheckName_RegEx(const QString& value);   // not trimmed, empty fails

    // Zero tests: True when the trimmed text begins with a zero form of the test's chain.
    bool CheckZeroTime_HHMMSSZZ(const QString& value);
    bool CheckZeroTime_HMMSSZZ(const QString& value);
    bool CheckZeroTime_MMSSZZ(const QString& value);
    bool CheckZeroTime_MSSZZ(const QString& value);
    bool CheckZeroTime_SSZZ(const QString& value);
    bool CheckZeroTime_SZZ(const QString& value);
    bool CheckZeroTime_HHMMSSZZZ(const QString& value);
    bool CheckZeroTime_HMMSSZZZ(const QString& value);
    bool CheckZeroTime_MMSSZZZ(const QString& value);
    bool CheckZeroTime_MSSZZZ(const QString& value);
    bool CheckZeroTime_SSZZZ(const QString& value);
    bool CheckZeroTime_SZZZ(const QString& value);
    bool CheckZeroTime_HHMMSS(const QString& value);
    bool CheckZeroTime_HHMM(const QString& value);
    bool CheckZeroSpeed_kKKMM(const QString& value);

    // Time conversions: [[h:]m:]s[.fraction] in seconds; differences rounded to millionths.
    double Get_SecondsFromTime(const QString& time);
    double Get_TODDiffAsSeconds(const QString& t1, const QString& t2, bool absolute);
    double Get_SecondsDiffAsSeconds(double timeA, double timeB, bool absolute);

    void Errorhandler(const std::exception& e, const QString& location);

    ClassLog& Log() { return *log_; }

private:
    bool check(const QString& value, const char* method, const QString& pattern, bool trim, bool emptyPasses);
    bool zeroChain(const QString& value, const char* method, int first, int last);
    double roundedDiff(double diff, const QString& source, bool calcLine, bool absolute);

    std::unique_ptr<ClassLog> log_;
};

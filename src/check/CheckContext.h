#pragma once
// The state of one whole-report check, handed to every page check: the form, the issues by
// control (or text key), the first page with an issue and the run sub-page to lead back to.
#include "services/OrderedMap.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class ClassDatabaseOperation;
class ClassFormats;
class ClassLog;
class ClassRacesheetCheck;
class FormView;

// What a check reads beside the form, handed over by its owner. The pointed-to values belong to
// the owner, outlive the check and are read at each use; a missing one reads as noted.
struct CheckSources {
    ClassRacesheetCheck* checker = nullptr;       // the session's checker; missing: a use throws
    const QString* competition = nullptr;         // event code chosen last (untrimmed); missing: ""
    const QString* category = nullptr;            // category code chosen last; missing: ""
    const OrderedMap* disciplines = nullptr;      // event code -> description; missing: empty
    ClassDatabaseOperation* database = nullptr;   // the calendar without a request; missing: a use throws
    ClassLog* log = nullptr;                      // missing: a log of the check's own
    ClassFormats* formats = nullptr;              // missing: the checker's
    QString versionNumber;                        // the report's "Prog_version"

    // The log the check writes and reports errors through: the one given, else the checker's;
    // nullptr without either.
    ClassLog* checkLog() const;
};

class CheckContext {
public:
    CheckContext(FormView& form, OrderedMap& issues, const CheckSources& sources)
        : form(form), issues(issues), sources(sources)
    {
    }

    FormView& form;
    OrderedMap& issues; // control name or text key -> message; a later message replaces
    const CheckSources sources;

    // -1 until a step reports an issue, then the pass (0 to 4) that reported the first one.
    int firstIssuePage = -1;
    // Inner page of page_Timingpart1 of the last run check with an issue; -1 for none.
    int runSubPage = -1;
    // The two whole-configuration rules of the timing-devices check ("" when they had nothing to say).
    QString checktimer;
    QString checkfinishdevice;
    // Asks the federation's calendar for the race as MySQL_Get_CompetitionData does (the race, an
    // empty map for none, nothing when the request failed); empty: the database service is asked directly.
    using CompetitionRequest =
        std::function<std::optional<OrderedMap>(const QString& sector, const QString& season, const QString& codex)>;
    CompetitionRequest requestCompetitionData;
    // The calendar's answer to the check's own request (nothing until it was answered).
    std::optional<OrderedMap> competitionData;

    void record(const QString& key, const QString& message) { issues.insert(key, message); }
    void takePage(int page)
    {
        if (firstIssuePage < 0)
            firstIssuePage = page;
    }
    // A page check that failed inside: the failure goes to the error handler under tag, and an
    // issue on that page tells the user (never "no issue", which would let the report out unchecked).
    void internalError(const std::exception& e, const QString& tag, int page);
    static QString internalErrorKey(int page);

    // Read anew at every use.
    ClassRacesheetCheck& checker() const;  // throws when there is none
    static QString sector();               // settings "sector"; throws when the key is missing
    QString competition() const;           // event code chosen last (untrimmed)
    QString category() const;              // category code chosen last
    ClassFormats& formats() const;         // the sources' value formats, else the checker's; throws without
    ClassDatabaseOperation& database() const; // throws when there is none
    const OrderedMap& disciplines() const;

    // One line in the program's log under "win_mainwindow.Check_Data".
    void log(qint64 type, const QString& text) const;
};

inline const QString InternalErrorMessage =
    QStringLiteral("Internal error while checking this page, see the log file.");

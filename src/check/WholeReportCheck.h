#pragma once
// The gate in front of every output (PDF, XML preview, XML to save and mail): rebuilds the report
// model from the form, runs the page checks in five passes, marks the text fields with an issue,
// lets the user decide in the issues window, and otherwise leads back to the first page with one.
#include "check/CheckContext.h"
#include "services/OrderedMap.h"

#include <QString>
#include <functional>

class CheckWindow;
class FormView;

class WholeReportCheck {
public:
    WholeReportCheck(FormView& form, CheckWindow& window, const CheckSources& sources)
        : form_(form), window_(window), sources_(sources)
    {
    }

    // kind: "XML", "PDF" or "PREVIEW" (only the issues window's heading depends on it). True when
    // there is nothing to show or the user pressed "Continue"; false after "Cancel and Check
    // Data" and after a failure of the check itself. The busy window is closed on every way out.
    // Runs on the user-interface thread; the calendar request inside it goes through
    // requestCompetitionData when that is set, else it is synchronous and bounded by the server's
    // time-outs.
    bool Check_Data(const QString& kind);

    // The calendar request of the check (see CheckContext::requestCompetitionData).
    CheckContext::CompetitionRequest requestCompetitionData;
    // The calendar's race as the last check received it (see CheckContext::competitionData).
    std::optional<OrderedMap> competitionData;

    // The messages of the last check, by control name or text key, in the order recorded; kept
    // until the next check starts.
    OrderedMap checkdataissues;

    // The first-issue page and run sub-page of the last check (-1: none).
    int firstIssuePage() const { return firstIssuePage_; }
    int runSubPage() const { return runSubPage_; }

    // Marks every issue key that is a text field, in the issues' order; the start clock's
    // homologation field is passed over (its message is still listed).
    static void markFields(const OrderedMap& issues, CheckWindow& window);
    // After "Cancel and Check Data": the first-issue page, and with a run sub-page of 0 or more
    // that inner page of page_Timingpart1 with its two switch buttons.
    static void leadBack(FormView& form, int page, int runSubPage);

private:
    void runPasses(CheckContext& ctx);

    FormView& form_;
    CheckWindow& window_;
    CheckSources sources_;
    int firstIssuePage_ = -1;
    int runSubPage_ = -1;
};

// Page 3, the four runs: one engine, each run's differences as data. A run in use is noted in
// Runs_used, its eighteen fields are copied trimmed, and its times, bibs, net and best times are
// judged under the System A and System B gates; run 2 also asks about the delayed start door.
#include "check/PageChecks.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "services/ClassFormats.h"
#include "services/ErrorHook.h"

namespace {

using C = ClassRacesheetCheck;
using FormatPredicate = bool (C::*)(const QString&, const QString&) const;

// One step of a run's caption rule: when either predicate holds, the caption becomes the text.
// The steps are taken in order and the last that holds wins.
struct CaptionStep {
    FormatPredicate first;
    FormatPredicate second; // may be null
    const char* caption;
};

struct RunSpec {
    qint64 run;
    qint64 subPage;            // inner page of page_Timingpart1 holding the run
    const char* tag;           // error-handler location
    QList<CaptionStep> captions;
    bool startsRunList;        // run 1: writes Runs and starts a new Runs_used
    bool needsFourthRun;       // run 4: Has_4run before the group's flag
    bool sameStartTime;        // run 1: first and last start compared where the format asks
    bool finishAMayStayEmpty;  // System A finish rows forgiven by Has_Timing_optional
    const char* bestTimePrefix;// before the caption in the best time's label
    bool delayedStartDoor;     // run 2: the delayed-start-door question
};

const QList<RunSpec>& runs()
{
    static const QList<RunSpec> specs = {
        {1, 0, "win_mainwindow.Check_Data_Timing1_run1",
         {{&C::Has_Finals, nullptr, "Finals"},
          {&C::Has_1Quali, &C::Has_1Quali_1Final, "Qualification"},
          {&C::Has_2Quali_1Final, &C::Has_2Quali, "Qualification run 1"}},
         true, false, true, true, "", false},
        {2, 0, "win_mainwindow.Check_Data_Timing1_run2",
         {{&C::Has_1Quali_1Final, nullptr, "Finals"},
          {&C::Has_1Quali_2Finals, nullptr, "Final run 1"},
          {&C::Has_2Quali_1Final, &C::Has_2Quali, "Qualification run 2"}},
         false, false, false, true, "", true},
        {3, 1, "win_mainwindow.Check_Data_Timing1_run3",
         {{&C::Has_2Quali_1Final, nullptr, "Finals"}, {&C::Has_1Quali_2Finals, nullptr, "Final run 2"}},
         false, false, false, true, "best athlete ", false},
        {4, 1, "win_mainwindow.Check_Data_Timing1_run4", {}, false, true, false, false, "best athlete ", false},
    };
    return specs;
}

// The eighteen report keys of a run and their controls, in copy order; %1 is the run number.
const std::pair<const char*, const char*> kCopied[] = {
    {"Firstbib_%1", "txt_finish_first%1_BIB"},
    {"Firststarttime_A_%1", "txt_startTOD_first%1_A"},
    {"Firstfinishtime_A_%1", "txt_finishTOD_first%1_A"},
    {"Firststarttime_B_%1", "txt_startTOD_first%1_B"},
    {"Firstfinishtime_B_%1", "txt_finishTOD_first%1_B"},
    {"Firststarttime_HAND_%1", "txt_startTOD_first%1_hand"},
    {"Firstfinishtime_HAND_%1", "txt_finishTOD_first%1_hand"},
    {"Firstnettime_%1", "txt_finish_first%1_net"},
    {"Lastbib_%1", "txt_finish_last%1_BIB"},
    {"Laststarttime_A_%1", "txt_startTOD_last%1_A"},
    {"Lastfinishtime_A_%1", "txt_finishTOD_last%1_A"},
    {"Laststarttime_B_%1", "txt_startTOD_last%1_B"},
    {"Lastfinishtime_B_%1", "txt_finishTOD_last%1_B"},
    {"Laststarttime_HAND_%1", "txt_startTOD_last%1_hand"},
    {"Lastfinishtime_HAND_%1", "txt_finishTOD_last%1_hand"},
    {"Lastnettime_%1", "txt_finish_last%1_net"},
    {"Besttime_%1", "txt_besttime%1"},
    {"Bestbib_%1", "txt_bestBIB%1"},
};

// Hand rows in their order: start and finish of the first athlete, then of the last.
const std::pair<const char*, const char*> kHandRows[] = {
    {"txt_startTOD_first%1_hand", "Precision or format of hand time finish start for first athlete "},
    {"txt_finishTOD_first%1_hand", "Precision or format of hand time finish finish for first athlete "},
    {"txt_startTOD_last%1_hand", "Precision or format of hand time finish start for last athlete "},
    {"txt_finishTOD_last%1_hand", "Precision or format of hand time finish finish for last athlete "},
};

class RunCheck {
public:
    RunCheck(CheckContext& ctx, const RunSpec& spec) : ctx_(ctx), form_(ctx.form), spec_(spec) {}

    qint64 run()
    {
        if (!checker().Has_page4(sector(), discipline()))
            return result_;
        if (spec_.startsRunList) {
            const QString runs = QStringLiteral("cbo_runs");
            const int row = form_.selectedIndex(runs);
            if (row < 0)
                throw RuntimeException(QStringLiteral("no run format is chosen"), 0, "OutOfBoundsException");
            ctx_.checker().Racesheet.insert(QStringLiteral("Runs"), form_.rowTag(runs, row));
        }
        if (spec_.needsFourthRun && !checker().Has_4run(sector(), discipline()))
            return result_;
        if (!form_.visible(QStringLiteral("grp_run%1").arg(spec_.run)))
            return result_;

        noteRunInUse();
        for (const auto& [key, control] : kCopied)
            ctx_.checker().Racesheet.insert(QString::fromLatin1(key).arg(spec_.run), field(control).trimmed());

        caption_ = QStringLiteral("run %1").arg(spec_.run);
        if (!checked("chk_systemA_notused")) {
            settleCaption();
            systemTimes("A");
            handTimes();
            bibsAndTimes();
        }
        if (!checked("chk_systemB_notused"))
            systemTimes("B");
        if (spec_.delayedStartDoor)
            delayedStartDoor();
        return result_;
    }

private:
    const C& checker() const { return ctx_.checker(); }
    static QString sector() { return CheckContext::sector(); }
    QString discipline() const { return ctx_.competition(); }

    QString name(const char* pattern) const { return QString::fromLatin1(pattern).arg(spec_.run); }
    QString field(const char* pattern) const { return form_.text(name(pattern)); }
    bool checked(const char* control) const { return form_.checked(QLatin1String(control)); }

    // The message goes to the check's issues by control only; the report's per-field issues
    // (CheckIssues) keep their fresh values for the run fields.
    void record(const QString& control, const QString& message)
    {
        ctx_.record(control, message);
        result_ = spec_.subPage;
    }

    // Run 1 starts the list; later runs extend it, or start it when no earlier run did.
    void noteRunInUse()
    {
        const QString key = QStringLiteral("Runs_used");
        const QVariant held = ctx_.checker().Racesheet.value(key);
        QVariantList used;
        if (!spec_.startsRunList && held.typeId() == QMetaType::QVariantList)
            used = held.toList();
        used << QVariant::fromValue<qint64>(spec_.run);
        ctx_.checker().Racesheet.insert(key, used);
    }

    void settleCaption()
    {
        for (const CaptionStep& step : spec_.captions) {
            const C& c = checker();
            if ((c.*step.first)(sector(), discipline()) || (step.second && (c.*step.second)(sector(), discipline())))
                caption_ = QLatin1String(step.caption);
        }
    }

    // Start of the first and last athlete, the same-start rule where the run has it, then the
    // finishes.
    void systemTimes(const char* system)
    {
        const QString suffix = QLatin1Char('_') + QLatin1String(system);
        const QString homologation = QStringLiteral("txt_timer%1_homologation").arg(QLatin1String(system));
        const QString startFirst = name("txt_startTOD_first%1") + suffix;
        const QString startLast = name("txt_startTOD_last%1") + suffix;
        const bool finishForgiven = spec_.finishAMayStayEmpty || QLatin1String(system) != QLatin1String("A");
        systemTime(startFirst, homologation, system, "Start", "first", true);
        systemTime(startLast, homologation, system, "Start", "last", true);
        if (spec_.sameStartTime)
            sameStartTime(startFirst, startLast, system);
        systemTime(name("txt_finishTOD_first%1") + suffix, homologation, system, "Finish", "first", finishForgiven);
        systemTime(name("txt_finishTOD_last%1") + suffix, homologation, system, "Finish", "last", finishForgiven);
    }

    void systemTime(const QString& control, const QString& homologation, const char* system, const char* kind,
                    const char* position, bool mayStayEmpty)
    {
        const QString message = checker().DataCheck_Timing_TOD_HHMMSSZZZ(
            sector(), discipline(), spec_.run, form_.text(control), form_.text(homologation), QLatin1String(system),
            QLatin1String(kind), QLatin1String(position), caption_);
        if (message.isEmpty())
            return;
        if (mayStayEmpty && checker().Has_Timing_optional(form_.text(control), sector(), discipline()))
            return;
        record(control, message);
    }

    void sameStartTime(const QString& first, const QString& last, const char* system)
    {
        if (!checker().Has_same_start_time_first_last(sector(), discipline()))
            return;
        const QString firstText = form_.text(first);
        const QString lastText = form_.text(last);
        if (!firstText.trimmed().isEmpty() && !lastText.trimmed().isEmpty()
            && formats().Get_TODDiffAsSeconds(firstText, lastText, true) == 0)
            return;
        record(last, QStringLiteral("Start time for first and last athlete in system %1 should be the same for this "
                                    "competition format.")
                         .arg(QLatin1String(system)));
    }

    ClassFormats& formats() const { return ctx_.formats(); }

    // An accepted but empty hand time fails unless timing or hand timing may stay empty.
    void handTimes()
    {
        if (checker().Has_no_hand_timing(sector(), discipline(), spec_.run))
            return;
        for (const auto& [pattern, prefix] : kHandRows) {
            const QString control = name(pattern);
            const QString text = form_.text(control);
            bool ok = checker().DataCheck_Timing_TOD_Hand_HHMMSSZZ(sector(), discipline(), spec_.run, text);
            if (ok && text.trimmed().isEmpty())
                ok = checker().Has_Timing_optional(text, sector(), discipline())
                    || checker().Has_hand_timing_optional(sector(), discipline(), spec_.run);
            if (!ok)
                record(control, QLatin1String(prefix) + caption_);
        }
    }

    void bibsAndTimes()
    {
        const C& c = checker();
        if (!c.Has_nettimes_optional(sector(), discipline(), spec_.run)) {
            bib("txt_finish_first%1_BIB", "txt_finish_first%1_net", "BIB of the first athlete ", false);
            bib("txt_finish_last%1_BIB", "txt_finish_last%1_net", "BIB of the last athlete ", false);
            time("txt_finish_first%1_net", false, QStringLiteral("first athlete ") + caption_);
            time("txt_finish_last%1_net", false, QStringLiteral("last athlete ") + caption_);
        }
        if (!c.Has_besttime_optional(sector(), discipline(), spec_.run)) {
            bib("txt_bestBIB%1", "txt_besttime%1", "BIB of the best athlete ", true);
            time("txt_besttime%1", true, QLatin1String(spec_.bestTimePrefix) + caption_);
        }
    }

    void bib(const char* bibField, const char* timeField, const char* label, bool best)
    {
        const QString message = checker().DataCheck_Timing_BIB(sector(), discipline(), spec_.run, field(bibField),
                                                               field(timeField), QLatin1String(label) + caption_, best);
        if (!message.isEmpty())
            record(name(bibField), message);
    }

    void time(const char* timeField, bool best, const QString& label)
    {
        const QString message =
            checker().DataCheck_Timing_NetTime(sector(), discipline(), spec_.run, field(timeField), best, label);
        if (!message.isEmpty())
            record(name(timeField), message);
    }

    void delayedStartDoor()
    {
        if (!checker().Has_delayed_startdoor(sector(), discipline()))
            return;
        const bool yes = checked("rd_delayed_startdoor_used_yes");
        const bool no = checked("rd_delayed_startdoor_used_no");
        if (yes)
            ctx_.checker().Racesheet.insert(QStringLiteral("Delayedstartdoor"), QStringLiteral("yes"));
        else if (no)
            ctx_.checker().Racesheet.insert(QStringLiteral("Delayedstartdoor"), QStringLiteral("no"));
        else
            record(QStringLiteral("rd_delayed_startdoor_used_yes"),
                   QStringLiteral("Delayed start door for ") + caption_ + QStringLiteral(" used?"));
    }

    CheckContext& ctx_;
    FormView& form_;
    const RunSpec& spec_;
    qint64 result_ = -1;
    QString caption_;
};

// A failure inside is reported and shown as an issue on the run's page; the run's inner page
// leads the user back.
qint64 checkRun(CheckContext& ctx, int index)
{
    const RunSpec& spec = runs().at(index);
    try {
        return RunCheck(ctx, spec).run();
    } catch (const std::exception& e) {
        ctx.internalError(e, QLatin1String(spec.tag), 3);
        return spec.subPage;
    }
}

} // namespace

namespace PageChecks {

qint64 Check_Data_Timing1_run1(CheckContext& ctx) { return checkRun(ctx, 0); }
qint64 Check_Data_Timing1_run2(CheckContext& ctx) { return checkRun(ctx, 1); }
qint64 Check_Data_Timing1_run3(CheckContext& ctx) { return checkRun(ctx, 2); }
qint64 Check_Data_Timing1_run4(CheckContext& ctx) { return checkRun(ctx, 3); }

} // namespace PageChecks

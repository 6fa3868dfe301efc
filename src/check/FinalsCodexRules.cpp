// Freestyle and snowboard: one report covers qualification and finals of Moguls, cross and
// parallel events and goes out under the codex of the finals. The calendar side catches a report
// under the qualification's codex, the run side one under its category or without one of the runs.
#include "check/PageChecks.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"
#include "report/ValidatorText.h"

using ValidatorText::oneOf;
using ValidatorText::same;

namespace {

const QString kQualification = QStringLiteral("QUA");
// Both checks below use this list, so a code added here is covered on the calendar side and the
// run side at once.
const QStringList kParallel = {QStringLiteral("PSL"), QStringLiteral("PGS"), QStringLiteral("PRT")};
const QString kCodexField = QStringLiteral("txt_racecodex");
const QString kRun1Start = QStringLiteral("txt_startTOD_first1_A");
const QString kRun3Start = QStringLiteral("txt_startTOD_first3_A");

// Walks the entries and returns the name of the first one whose key matches. An unknown sector
// throws instead of giving an empty name, and neither this file's calendar check nor its record
// helper catches that.
QString sectorName(const ClassRacesheetCheck& checker, const QString& sector)
{
    for (const auto& e : checker.sectors_racesheett.entries())
        if (same(e.first, sector))
            return e.second;
    throw std::out_of_range(("no sector " + sector).toStdString());
}

} // namespace

namespace PageChecks {

// Combines two sources: the category comes from the calendar entry, the event from the form's
// pop-up. A message needs both, for example a calendar category of QUA with MO chosen in sector
// FS. It goes to the codex field, and unlike Check_FinalsCodex_Runs this function takes no page.
void Check_FinalsCodex_Calendar(CheckContext& ctx, const OrderedMap& competitionData)
{
    const QString sector = CheckContext::sector();
    const bool qualification = same(competitionData.value(QStringLiteral("Catcode")).toString(), kQualification);
    const QString event = ctx.form.selectedTag(QStringLiteral("cbo_event")).toString().trimmed();
    // The tail is joined directly to the sector name, so each text passed in has to begin with a
    // blank. The name is looked up only when there is something to record.
    const auto record = [&](const char* tail) {
        ctx.record(kCodexField, QStringLiteral("Racesheet for ") + sectorName(ctx.checker(), sector)
                                    + QLatin1String(tail));
    };
    if (same(sector, QStringLiteral("FS"))) {
        if (qualification && same(event, QStringLiteral("MO")))
            record(" Moguls Qualification + Final should be sent only for the competition codex of the Finals. "
                   "Please resend the report with competition codex for Finals.");
        if (qualification && same(event, QStringLiteral("SXQF")))
            record(" Ski Cross Qualification + Final should be sent only for the competition codex of the Finals. "
                   "Please resend the report with competition codex for Finals.");
    } else if (same(sector, QStringLiteral("SB"))) {
        if (qualification && same(event, QStringLiteral("SBXQF")))
            record(" Cross Qualification + Final should be sent only for the competition codex of the Finals. "
                   "Please resend the report with competition codex for Finals.");
        else if (qualification && oneOf(event, kParallel))
            record(" Parallel events should be sent only for the competition codex of the Finals. "
                   "Please resend the report with competition codex for Finals.");
    }
}

void Check_FinalsCodex_Runs(CheckContext& ctx)
{
    const QString sector = CheckContext::sector();
    const QString event = ctx.competition();
    // This is the report's own category, not the calendar's as in the function above.
    const bool qualification = same(ctx.category(), kQualification);
    const ClassRacesheetCheck& checker = ctx.checker();
    const auto used = [&](qint64 run) { return checker.Check_Run_used(CheckContext::sector(), event, run); };

    if (same(sector, QStringLiteral("FS"))) {
        // Moguls is judged by its runs, whatever the category: run 1 and run 3 must both be used.
        // With run 1 used and run 3 empty the condition holds, and the message goes to run 3.
        if (same(event, QStringLiteral("MO")) && (!used(1) || !used(3))) {
            ctx.takePage(3);
            const QString message = QStringLiteral(
                "Please use the competition codex for Finals to send the Racesheet for FS Moguls Qualification and "
                "Finals together.");
            // At most one run gets the message, and run 1 comes first: if both are unused and
            // visible, only run 1 is marked. Run 3 is looked at when run 1 is used or its group is
            // hidden. The inner panel is switched along with the message, 0 for run 1 and 1 for
            // run 3, so that the marked field is on the panel shown.
            if (!used(1) && ctx.form.visible(QStringLiteral("grp_run1"))) {
                ctx.record(kRun1Start, message);
                ctx.form.setPanelIndex(QStringLiteral("page_Timingpart1"), 0);
            } else if (!used(3) && ctx.form.visible(QStringLiteral("grp_run3"))) {
                ctx.record(kRun3Start, message);
                ctx.form.setPanelIndex(QStringLiteral("page_Timingpart1"), 1);
            }
        }
        // For cross the category alone decides and no run is examined. The start time of run 1 is
        // just the place where the message is shown, so it appears there even when that run is
        // filled in.
        if (same(event, QStringLiteral("SXQF")) && qualification) {
            ctx.record(kRun1Start, QStringLiteral("Please use the competition codex for Finals to send the Racesheet "
                                                  "for FS Cross Qualification + Final together."));
            ctx.takePage(3);
        }
    } else if (same(sector, QStringLiteral("SB"))) {
        if (same(event, QStringLiteral("SBXQF")) && qualification) {
            ctx.record(kRun1Start, QStringLiteral("Please use the competition codex for Finals to send the Racesheet "
                                                  "for SB Cross Qualification + Final together."));
            ctx.takePage(3);
        }
        // Works like the cross case: PGS under QUA puts the message on run 1 and takes page 3.
        // SBXQF is not in kParallel, so one report can't get both snowboard messages.
        if (oneOf(event, kParallel) && qualification) {
            ctx.record(kRun1Start, QStringLiteral("Please use the competition codex for Finals to send the Racesheet "
                                                  "for SB Parallel events together."));
            ctx.takePage(3);
        }
    }
}

} // namespace PageChecks

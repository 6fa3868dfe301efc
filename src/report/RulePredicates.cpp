// Rule predicates of the checker: run structure, applicability of devices and time formats,
// per-run timing, timer precision and the start-side requirements.
#include "report/ClassRacesheetCheck.h"

#include "report/RaceLevelRules.h"
#include "report/ValidatorText.h"
#include "services/ClassLog.h"
#include "services/ErrorHook.h"
#include "services/ErrorReporter.h"

namespace {

using ValidatorText::Tag;

// The look-up form: the sector is a key, its list is not empty and holds the code.
bool lookup(const ClassRacesheetCheck& check, const RuleTable& table, const QString& sector, const QString& code,
            const char* name)
{
    try {
        // A failure is reported and then reads as "not listed", so a caller cannot tell the two
        // apart from the result alone.
        return table.holds(sector, code);
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return false;
    }
}

// The table of a per-run rule: runs 1 and 4, 2, 3; none for any other run.
const RuleTable* forRun(qint64 run, const RuleTable& run1, const RuleTable& run2, const RuleTable& run3)
{
    switch (run) {
    case 1:
    case 4: return &run1;
    case 2: return &run2;
    case 3: return &run3;
    default: return nullptr;
    }
}

bool listedForRun(qint64 run, const RuleTable& run1, const RuleTable& run2, const RuleTable& run3,
                  const QString& sector, const QString& discipline)
{
    const RuleTable* t = forRun(run, run1, run2, run3);
    // A run without a table counts as not listed. Callers that negate the answer therefore get
    // true for it: Need_timing with run 5 finds no table and, outside its CC special case, says
    // timing is needed.
    return t && t->holds(sector, discipline);
}

// The look-up form on the table of the run.
bool perRunLookup(const ClassRacesheetCheck& check, qint64 run, const RuleTable& run1, const RuleTable& run2,
                  const RuleTable& run3, const QString& sector, const QString& discipline, const char* name)
{
    try {
        // The try block sits here so that listedForRun itself can throw; Need_timing and
        // Has_besttime_optional call that one directly and report under their own names.
        return listedForRun(run, run1, run2, run3, sector, discipline);
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return false;
    }
}

} // namespace

void ClassRacesheetCheck::Errorhandler(const std::exception& e, const QString& location) const
{
    // A reporter given to the checker takes precedence. Without one the free function gets the raw
    // log pointer, which can be null, as the checks on Log further down show. The method is const
    // because the const predicates report through it.
    if (errors_)
        errors_->report(e, location);
    else
        reportError(Log.get(), e, location);
}

qint64 ClassRacesheetCheck::raceLevel() const
{
    // Throwing keeps a missing service apart from the -1 that the service returns when it finds no
    // level. The predicates here that ask for the level do so inside a try block, so the exception
    // ends as a report plus their fallback answer.
    if (!Databaseoperation)
        throw RuntimeException(QStringLiteral("the checker has no database service object"), 0, "NilObjectException");
    return Databaseoperation->SQL_Get_RaceLevel();
}

// Generates one predicate per table. #Name turns the predicate's name into the text that an error
// report gives as location, so renaming a predicate renames its location too. The macro is
// undefined again after its last use.
#define RULE_LOOKUP(Name, table)                                                                   \
    bool ClassRacesheetCheck::Name(const QString& sector, const QString& discipline) const         \
    {                                                                                              \
        return lookup(*this, table, sector, discipline, #Name);                                    \
    }

// ---------------------------------------------------------------------------------------------
// Run structure

RULE_LOOKUP(Has_1run_only, disciplines_run1)
RULE_LOOKUP(Has_1Quali, disciplines_with_1_quali)
RULE_LOOKUP(Has_2Quali, disciplines_with_2_quali)
RULE_LOOKUP(Has_Finals, disciplines_with_finals)
RULE_LOOKUP(Has_Finals_optional, disciplines_with_optional_finals)
RULE_LOOKUP(Has_1Quali_1Final, disciplines_with_1_quali_1_final)
RULE_LOOKUP(Has_2Quali_1Final, disciplines_with_2_quali_1_final)
RULE_LOOKUP(Has_2Quali_1Final_Quali2_optional, disciplines_with_2_quali_1_final_quali_2_optional)
RULE_LOOKUP(Has_1Quali_2Finals, disciplines_with_1_quali_2_finals)
RULE_LOOKUP(Has_3run, disciplines_run3)
RULE_LOOKUP(Has_4run, disciplines_run4)

bool ClassRacesheetCheck::Has_2run(const QString& sector, const QString& discipline) const
{
    // Two runs is the answer left over when no exclusion below applies. Without this guard a blank
    // code that no table lists would fall through to true.
    if (sector.isEmpty() || discipline.isEmpty())
        return false;
    // Joined with AND: only a discipline with all six structures at once is excluded here.
    if (Has_1Quali_1Final(sector, discipline) && Has_2Quali(sector, discipline) && Has_3run(sector, discipline)
        && Has_1Quali_2Finals(sector, discipline) && Has_2Quali_1Final(sector, discipline)
        && Has_4run(sector, discipline))
        return false;
    if (Has_Finals(sector, discipline))
        return false;
    // Only fixed structures exclude a discipline: optional finals, as told by Has_Finals_optional,
    // are not asked about and do not change the answer.
    if (Has_1run_only(sector, discipline))
        return false;
    if (Has_1Quali(sector, discipline))
        return false;
    return true;
}

bool ClassRacesheetCheck::Has_2run_optional(const QString& sector, const QString& category,
                                            const QString& discipline) const
{
    // The table is keyed by sector and discipline only, so this one case that also depends on the
    // category is decided in code. AL with SL in FQUA or WQUA gives true; in another category the
    // table decides.
    if (sector == QLatin1String("AL") && (category == QLatin1String("FQUA") || category == QLatin1String("WQUA"))
        && discipline == QLatin1String("SL"))
        return true;
    return lookup(*this, disciplines_run2_optional, sector, discipline, "Has_2run_optional");
}

bool ClassRacesheetCheck::Has_no_racesheet(const QString& sector, const QString& category) const
{
    // Only the sector is upper-cased; the category goes in as it was passed. There is no try block
    // here, unlike in the neighbouring predicates, so an exception from the table reaches the
    // caller.
    return categories_no_racesheet.holds(sector.toUpper(), category);
}

// ---------------------------------------------------------------------------------------------
// Applicability

RULE_LOOKUP(Has_2Courses, disciplines_with_2_courses)
RULE_LOOKUP(Has_delayed_startdoor, disciplines_with_delayed_startdoor)
RULE_LOOKUP(Has_finishcells, disciplines_with_finishcells)
RULE_LOOKUP(Has_finishcells_courseB, disciplines_with_finishcell_courseB)
RULE_LOOKUP(Has_hand_timing, disciplines_with_handtiming)
RULE_LOOKUP(Has_heatstartgate, disciplines_with_heatstartgate)
RULE_LOOKUP(Has_photofinish, disciplines_with_photofinish)
RULE_LOOKUP(Has_speed, disciplines_with_speed)
RULE_LOOKUP(Has_startclock, disciplines_with_startclock)
RULE_LOOKUP(Has_startdevice, disciplines_with_startdevice)
RULE_LOOKUP(Has_startdeviceB, disciplines_with_startdeviceB)
RULE_LOOKUP(Has_startgun, disciplines_with_startgun)
RULE_LOOKUP(Has_times_10th_seconds, discplines_with_10th_seconds)
RULE_LOOKUP(Has_times_hours, discplines_with_hours)
RULE_LOOKUP(Has_transponder, disciplines_with_transponders)
RULE_LOOKUP(Has_videostart, disciplines_with_videostart)
RULE_LOOKUP(Has_photofinishB_optional, disciplines_with_photofinishB_optional)
RULE_LOOKUP(Has_photofinishB_or_videofinish, disciplines_with_photofinishB_or_videofinish)
#undef RULE_LOOKUP

bool ClassRacesheetCheck::Has_page4(const QString& sector, const QString& discipline) const
{
    try {
        // The table lists the exceptions, so an unlisted discipline has a page 4. A failed lookup
        // still answers false and does not count as unlisted.
        return !disciplines_no_page4.holds(sector, discipline);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Has_page4"));
        return false;
    }
}

bool ClassRacesheetCheck::Has_timerB_optional(const QString& sector, const QString& discipline) const
{
    try {
        // The fallback is true here, not false as in the lookups above: after a failed lookup
        // timer B counts as optional, and Need_timerB then answers that it is not needed.
        return disciplines_timerB_optional.holds(sector, discipline);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Has_timerB_optional"));
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Per-run timing

bool ClassRacesheetCheck::Has_no_besttime(const QString& sector, const QString& discipline, qint64 run) const
{
    return perRunLookup(*this, run, disciplines_no_besttime, disciplines_no_besttime_run2, disciplines_no_besttime_run3, sector, discipline, "Has_no_besttime");
}

bool ClassRacesheetCheck::Has_besttime_optional(const QString& sector, const QString& discipline, qint64 run) const
{
    try {
        // A run that has no best time at all also counts as optional, so a caller can ask this
        // predicate alone. A discipline listed only in disciplines_no_besttime_run2 gives true for
        // run 2 although the optional table lacks it.
        if (Has_no_besttime(sector, discipline, run))
            return true;
        return listedForRun(run, disciplines_besttime_optional, disciplines_besttime_optional_run2,
                            disciplines_besttime_optional_run3, sector, discipline);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Has_besttime_optional"));
        return false;
    }
}

bool ClassRacesheetCheck::Has_nettimes_optional(const QString& sector, const QString& discipline, qint64 run) const
{
    return perRunLookup(*this, run, disciplines_nettimes_optional, disciplines_nettimes_optional_run2, disciplines_nettimes_optional_run3, sector, discipline, "Has_nettimes_optional");
}

bool ClassRacesheetCheck::Has_no_hand_timing(const QString& sector, const QString& discipline, qint64 run) const
{
    return perRunLookup(*this, run, disciplines_no_handtiming, disciplines_no_handtiming_2, disciplines_no_handtiming_3, sector, discipline, "Has_no_hand_timing");
}

bool ClassRacesheetCheck::Need_timing(const QString& sector, const QString& discipline, qint64 run) const
{
    try {
        // For this pair the race level alone decides, and neither the run nor the tables are
        // looked at. Level 0 needs timing; levels 1 to 4 do not, nor does -1 for a level that was
        // not found.
        if (sector == QLatin1String("CC") && discipline == QLatin1String("SF"))
            return raceLevel() == 0;
        return !listedForRun(run, disciplines_no_timing_needed, disciplines_no_timing_needed_run2,
                             disciplines_no_timing_needed_run3, sector, discipline);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Need_timing"));
        return false;
    }
}

bool ClassRacesheetCheck::Need_hand_timing(const QString& sector, const QString& discipline, qint64 run) const
{
    // These AL disciplines do not use the AL row of the table below; their levels depend on
    // whether a photo finish brand is entered.
    static const QStringList alWithPhotoRule = {"PSL", "PGS", "TE", "TP", "CE", "PARQ", "PGSQ", "PSLQ"};
    static const QList<LevelRow> rows = {
        {{"CC"}, {}, {{0, 1}}},
        {{"NK"}, {}, {{0, 1}}},
        {{"AL"}, {}, {{0, 1, 2, 3, 4}}},
        {{"FS", "SB"}, {}, {{1, 2, 3, 4}}},
        {{"MA", "GS"}, {}, {{0, 1, 2, 3, 4}}},
    };
    try {
        // The conditions run from general to specific: the run needs timing at all, the discipline
        // knows hand timing, and this run is not exempt. Only then does the race level count, and
        // each failed condition ends the check with false.
        if (!Need_timing(sector, discipline, run))
            return false;
        if (!Has_hand_timing(sector, discipline))
            return false;
        if (Has_no_hand_timing(sector, discipline, run))
            return false;
        QList<qint64> levels;
        if (sector == QLatin1String("AL") && alWithPhotoRule.contains(discipline)) {
            // A brand on either course is enough. For AL with PSL and both brands empty the levels
            // are 0 and 1, so level 1 needs hand timing and level 2 does not. With one brand
            // filled in, the list stays empty and the answer is false at every level.
            const bool photo = !Racesheet.at(QStringLiteral("A_photo_brand")).toString().isEmpty()
                || !Racesheet.at(QStringLiteral("B_photo_brand")).toString().isEmpty();
            if (!photo)
                levels = {0, 1};
        } else {
            levels = levelsFor(rows, sector, discipline);
        }
        // Leaving here spares the database a question whose answer could not change the result.
        if (levels.isEmpty())
            return false;
        // A level of -1 (not found) is in none of the lists, so hand timing is then not required.
        return levels.contains(raceLevel());
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Need_hand_timing"));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Timer precision

namespace {

// Decimals of a time: the characters after its first point (all of them without a point).
qsizetype timeDecimals(const QString& time)
{
    // For "1:23.45" this is 7 - 4 - 1 = 2. Without a point indexOf gives -1, so "83" yields 2 -
    // (-1) - 1 = 2, its full length.
    return time.size() - time.indexOf(QLatin1Char('.')) - 1;
}

QString precisionText(const QString& time, qsizetype decimals, const QString& precision)
{
    // The number in brackets is the count of decimals the precision text stands for, its length
    // less one. It is the same value the two checks compare with, so keep the three in step.
    return time + QStringLiteral(" time precision: ") + QString::number(decimals) + QStringLiteral(" timer precision: ")
        + precision + QStringLiteral(" (") + QString::number(precision.size() - 1) + QLatin1Char(')');
}

} // namespace

bool ClassRacesheetCheck::Check_Timer_Precision(const QString& time, const QString& precision) const
{
    const QString src = Tag + QStringLiteral("Check_Timer_Precision");
    try {
        // With one of the two texts missing there is nothing to compare, and the check passes.
        if (time.isEmpty() || precision.isEmpty())
            return true;
        // This must come before the comparison: "0" has length 1 and would demand 0 decimals,
        // failing a time such as "1:23.45".
        if (precision == QLatin1String("0"))
            return true;
        const qsizetype decimals = timeDecimals(time);
        if (Log)
            Log->WriteLogFile(ClassLog::DEBUG, src, precisionText(time, decimals, precision));
        // The length of the precision text sets the expected decimals, not its numeric value: a
        // text of four characters such as "1000" expects three, so "1:23.456" passes and "1:23.45"
        // fails.
        return precision.size() - 1 == decimals;
    } catch (const std::exception& e) {
        Errorhandler(e, src);
        // A check that could not be carried out passes, so an internal error is reported but never
        // shows up as a wrong precision.
        return true;
    }
}

bool ClassRacesheetCheck::Check_Timer_Precision_with_Homologation(const QString& time,
                                                                  const QString& homologation) const
{
    const QString src = Tag + QStringLiteral("Check_Timer_Precision_with_Homologation");
    try {
        const QString t = time.trimmed();
        const QString codex = homologation.trimmed();
        // Blank input passes before the service is needed, so such a call succeeds even on a
        // checker without a database service.
        if (t.isEmpty() || codex.isEmpty())
            return true;
        if (!Databaseoperation)
            throw RuntimeException(QStringLiteral("the checker has no database service object"), 0, "NilObjectException");
        const QString precision = Databaseoperation->SQL_Get_Timer_Precision(codex);
        // An empty answer means the database found no precision for this codex. The time then
        // passes, as it does for "0", because there is nothing to measure it against.
        if (precision.isEmpty() || precision == QLatin1String("0"))
            return true;
        // The decimals are counted on the trimmed text, since a trailing blank would count as one
        // more decimal. The log line below shows the time as it was passed in.
        const qsizetype decimals = timeDecimals(t);
        if (Log)
            Log->LogDispatcher(ClassLog::DEBUG, src, precisionText(time, decimals, precision));
        return precision.size() - 1 == decimals;
    } catch (const std::exception& e) {
        Errorhandler(e, src);
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Start-side requirements

namespace {

// The level-list form: the device applies, then the race level is in the rule's list.
template <typename Applies>
bool levelRule(const ClassRacesheetCheck& check, Applies applies, const QList<LevelRow>& rows, const QString& sector,
               const QString& discipline, const char* name, qint64 (ClassRacesheetCheck::*level)() const)
{
    try {
        // The condition arrives as a callable so that it runs inside this try block, and an
        // exception it lets through is reported under the rule's name.
        if (!applies())
            return false;
        const QList<qint64> levels = levelsFor(rows, sector, discipline);
        if (levels.isEmpty())
            return false;
        // The level comes through a member pointer and is fetched only now, so a device that does
        // not apply, or a rule without levels, costs no database call.
        return levels.contains((check.*level)());
    } catch (const std::exception& e) {
        check.Errorhandler(e, Tag + QLatin1String(name));
        return false;
    }
}

} // namespace

bool ClassRacesheetCheck::Need_startdevice(const QString& sector, const QString& discipline) const
{
    // For CC the row with named disciplines lists levels 0 and 1, the row without any only level
    // 0. Named rows stand ahead of their sector's general row throughout this table; keep new rows
    // in that order.
    static const QList<LevelRow> rows = {
        {{"CC"}, {"IN", "SQ", "TSPQ"}, {{0, 1}}},
        {{"CC"}, {}, {{0}}},
        {{"AL"}, {}, {{0, 1, 2, 3, 4}}},
        {{"FS"}, {"XT", "SXT"}, {{1}}},
        {{"FS"}, {"DM", "DMT"}, {{1, 2, 3, 4}}},
        {{"FS"}, {}, {{1, 2}}},
        {{"SB"}, {"SBXQF", "SBXF"}, {{1, 2}}},
        {{"SB"}, {"BXT", "XT"}, {{1}}},
        {{"SB"}, {}, {{1, 2, 3, 4}}},
        {{"GS", "MA"}, {}, {{0, 1, 2, 3, 4}}},
        {{"SS"}, {}, {{0}}},
    };
    // A start gun satisfies the condition as well as a start device does, so a discipline listed
    // only for the gun can still need one here.
    return levelRule(
        *this, [&] { return Has_startdevice(sector, discipline) || Has_startgun(sector, discipline); }, rows, sector,
        discipline, "Need_startdevice", &ClassRacesheetCheck::raceLevel);
}

bool ClassRacesheetCheck::Need_startdeviceB(const QString& sector, const QString& discipline) const
{
    static const QList<LevelRow> rows = {
        {{"AL", "GS"}, {}, {{0, 1}}},
        {{"SB"}, {"SBXQF"}, {{1, 2}}},
        {{"SB"}, {}, {{1, 2, 3, 4}}},
        {{"FS"}, {"MO"}, {{1, 2, 3, 4}}},
        {{"FS"}, {}, {{1, 2}}},
        {{"SS"}, {}, {{0}}},
    };
    // Unlike the rule for the first device, this one does not consider the start gun.
    return levelRule(
        *this, [&] { return Has_startdeviceB(sector, discipline); }, rows, sector, discipline, "Need_startdeviceB",
        &ClassRacesheetCheck::raceLevel);
}

bool ClassRacesheetCheck::Need_startclock(const QString& sector, const QString& discipline) const
{
    static const QList<LevelRow> rows = {
        {{"CC"}, {"IN", "SQ", "TSPQ"}, {{0}}},
        {{"CC"}, {}, {{}}},
        {{"AL", "MA", "GS"}, {}, {{0, 1, 2}}},
        {{"FS", "SB"}, {}, {{1}}},
    };
    return levelRule(
        *this, [&] { return Has_startclock(sector, discipline); }, rows, sector, discipline, "Need_startclock",
        &ClassRacesheetCheck::raceLevel);
}

bool ClassRacesheetCheck::Need_heatstartgate(const QString& sector, const QString& discipline) const
{
    static const QList<LevelRow> rows = {{{"CC"}, {"SF"}, {{0}}}};
    return levelRule(
        *this, [&] { return Has_heatstartgate(sector, discipline); }, rows, sector, discipline, "Need_heatstartgate",
        &ClassRacesheetCheck::raceLevel);
}

bool ClassRacesheetCheck::Need_videostart(const QString& sector, const QString& discipline) const
{
    static const QList<LevelRow> rows = {{{"NK"}, {}, {{0, 1}}}};
    return levelRule(
        *this, [&] { return Has_videostart(sector, discipline); }, rows, sector, discipline, "Need_videostart",
        &ClassRacesheetCheck::raceLevel);
}

bool ClassRacesheetCheck::Need_timerB(const QString& sector, const QString& discipline, const QString& connectionA,
                                      const QString& connectionB) const
{
    // The race levels at which timer B may be left out while both systems are connected to the start.
    static const QList<LevelRow> rows = {
        {{"AL", "GS"}, {}, {{2, 3, 4}}},
        {{"SB", "FS"}, {}, {{3, 4}}},
        {{"SS"}, {}, {{1, 2, 3, 4}}},
    };
    try {
        // An optional timer B settles the matter before the levels and connections are looked at.
        if (Has_timerB_optional(sector, discipline))
            return false;
        const QList<qint64> levels = levelsFor(rows, sector, discipline);
        // The list works the other way round from the rules above: it names levels that allow
        // leaving timer B out. No levels therefore means that it is required, and so does a level
        // of -1, which no row contains.
        if (levels.isEmpty())
            return true;
        if (!levels.contains(raceLevel()))
            return true;
        const QString none = QStringLiteral("No connection");
        // The phrase may stand anywhere in the text and in any case. For AL at level 3, unless
        // timer B is optional, two connected systems give false, while "no connection" on either
        // one gives true. An empty text does not contain the phrase and counts as connected.
        if (connectionA.contains(none, Qt::CaseInsensitive))
            return true;
        if (connectionB.contains(none, Qt::CaseInsensitive))
            return true;
        return false;
    } catch (const std::exception& e) {
        // When the level cannot be read the answer falls back to required, the stricter side,
        // whereas a failed lookup in Has_timerB_optional ends in not required.
        Errorhandler(e, Tag + QStringLiteral("Need_timerB"));
        return true;
    }
}

bool ClassRacesheetCheck::Need_homologation(const QString& sector) const
{
    try {
        // The sector must match an entry exactly, including case; it is not upper-cased here as it
        // is in Has_no_racesheet.
        return !sector_without_homologation.contains(sector);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Need_homologation"));
        return false;
    }
}

bool ClassRacesheetCheck::Need_homologation_startdevice(const QString& sector, const QString& discipline) const
{
    try {
        // Only a real start device counts. A discipline that has just a start gun gets false here,
        // even where Need_startdevice answers true.
        if (!Has_startdevice(sector, discipline))
            return false;
        // The second table lists exceptions among the disciplines with a start device, so one that
        // is missing from it does need the homologation.
        return !disciplines_with_startdevice_no_homologation.holds(sector, discipline);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Need_homologation_startdevice"));
        return false;
    }
}

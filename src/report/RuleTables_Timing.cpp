// Hand timing, timing needed, net and best times, speed, transponders, shared start times, precision,
// disciplines without a report. Per-run families: base table = runs 1 and 4, _2/_run2 = run 2,
// _3/_run3 = run 3.
#include "report/RuleData.h"

namespace RuleData {

// SXQF and SBXQF are listed here although later runs of theirs are exempt, so this table alone
// does not settle runs 2 and 3; the numbered tables below have to be asked too.
RuleTable disciplines_with_handtiming()
{
    return {
        {"AL", {"DH", "SG", "AC", "K", "SL", "TE", "TP", "PAR", "PGS", "PSL", "CE", "GS", "PARQ", "PGSQ",
                "PSLQ", "KOS", "KOG", "IND"}},
        {"CC", {"IN", "PU", "MS", "SA", "SQ", "SF", "RE", "TS", "MA", "OT", "TSPQ"}},
        {"NK", {"GU", "TE", "TS", "MS", "SP"}},
        {"FS", {"SXQF", "DM", "DMT", "MO"}},
        {"SB", {"GS", "SL", "PGS", "PSL", "PGSQ", "PSLQ", "PRT", "SBXQF", "BSL"}},
        {"MA", {"DH", "GS", "SL", "SG", "AC"}},
        {"GS", {"GS", "SL", "SG", "SC", "TE", "PGS", "PSL", "K"}},
        {"TM", {"CL", "GS", "PSQF", "PSF", "SP", "TSP"}},
    };
}

// Shares no code with disciplines_with_handtiming. The two are not complements, though: SS has a
// row in neither, so both answer no for it.
RuleTable disciplines_no_handtiming()
{
    return {
        {"SB", {"SBXF", "BXT", "XT"}},
        {"FS", {"SXF", "SXT", "XT"}},
    };
}
// SXQF has one qualification and then a final, so its exemption starts at run 2.
RuleTable disciplines_no_handtiming_2() { return {{"FS", {"SXQF"}}}; }
// SBXQF can have two qualifications before its final, so the exemption falls on run 3 instead.
RuleTable disciplines_no_handtiming_3() { return {{"SB", {"SBXQF"}}}; }

// An empty table is a valid rule: holds() finds no sector and answers no for every code, while
// at() and keyAt() throw.
RuleTable disciplines_handtiming_optional() { return {}; }
RuleTable disciplines_handtiming_optional_2() { return {}; }
RuleTable disciplines_handtiming_optional_3() { return {}; }

// The FS and SB rows match disciplines_no_handtiming. CC SF is extra and also stands in
// disciplines_with_handtiming, so "no timing needed" must not be read as "no hand timing".
RuleTable disciplines_no_timing_needed()
{
    return {
        {"CC", {"SF"}},
        {"FS", {"SXF", "SXT", "XT"}},
        {"SB", {"SBXF", "BXT", "XT"}},
    };
}
RuleTable disciplines_no_timing_needed_run2() { return {{"FS", {"SXQF"}}}; }
RuleTable disciplines_no_timing_needed_run3() { return {{"SB", {"SBXQF"}}}; }

RuleTable disciplines_with_transponders()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PGS", "PSL", "CE"}},
        {"CC", {"IN", "PU", "MS", "SA", "SF", "RE", "TS", "SQ", "MA", "OT", "TSPQ"}},
        {"NK", {"GU", "TE", "TS", "MS", "SP"}},
        {"FS", {"SXQF", "SXF", "SXT", "XT"}},
        {"SB", {"PGS", "PSL", "PRT", "SBXQF", "SBXF", "BXT", "XT"}},
        {"GS", {"TE", "PGS", "PSL"}},
    };
}

// In the one-line form the outer braces are the table, the next ones a single sector entry and the
// innermost its code list.
RuleTable disciplines_with_speed() { return {{"SS", {"A"}}}; }

RuleTable disciplines_nettimes_optional()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PGS", "PSL", "CE", "PGSQ", "PSLQ", "PARQ"}},
        {"CC", {"SF", "TS"}},
        {"FS", {"SXF", "SXT", "XT"}},
        {"SB", {"SBXF", "PRT", "BXT", "XT"}},
        {"GS", {"TE", "PGS", "PSL"}},
        {"TM", {"PSF", "TSP"}},
    };
}
RuleTable disciplines_nettimes_optional_run2() { return {{"FS", {"SXQF"}}}; }
// MO, PGS and PSL appear for run 3 only. In FS and SB the base table does not list them, so their
// earlier runs get no exemption from it.
RuleTable disciplines_nettimes_optional_run3()
{
    return {
        {"FS", {"MO"}},
        {"SB", {"SBXQF", "PGS", "PSL"}},
    };
}

// Has the same codes per sector as disciplines_nettimes_optional except SB PRT, which is in
// disciplines_besttime_optional instead. Keep PRT out of this table, or it would be both without a
// best time and optional.
RuleTable disciplines_no_besttime()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PSL", "PGS", "CE", "PGSQ", "PSLQ", "PARQ"}},
        {"CC", {"SF", "TS"}},
        {"FS", {"SXF", "SXT", "XT"}},
        {"SB", {"SBXF", "BXT", "XT"}},
        {"GS", {"PGS", "PSL", "TE"}},
        {"TM", {"PSF", "TSP"}},
    };
}
RuleTable disciplines_no_besttime_run2() { return {{"FS", {"SXQF"}}}; }
RuleTable disciplines_no_besttime_run3() { return {{"SB", {"SBXQF"}}}; }

RuleTable disciplines_besttime_optional() { return {{"SB", {"PRT"}}}; }
RuleTable disciplines_besttime_optional_run2() { return {}; }
// With disciplines_no_besttime_run3 this makes up the run 3 net-time table: SBXQF has no best time
// there, while MO, PGS and PSL may have one.
RuleTable disciplines_besttime_optional_run3()
{
    return {
        {"FS", {"MO"}},
        {"SB", {"PGS", "PSL"}},
    };
}

RuleTable disciplines_same_start_time_first_last()
{
    return {
        {"CC", {"MS", "SA", "PU", "RE", "TS", "MA"}},
        {"NK", {"GU", "MS", "TE", "TS", "SP"}},
    };
}

// The CC row is that of disciplines_same_start_time_first_last plus IN and OT; the NK rows are
// equal.
RuleTable discplines_with_hours()
{
    return {
        {"CC", {"IN", "MS", "SA", "PU", "RE", "MA", "OT", "TS"}},
        {"NK", {"GU", "MS", "TE", "TS", "SP"}},
    };
}

// Differs from discplines_with_hours in one code: CC TS has hours but is not listed for tenths.
RuleTable discplines_with_10th_seconds()
{
    return {
        {"CC", {"IN", "MS", "SA", "PU", "RE", "MA", "OT"}},
        {"NK", {"GU", "MS", "TE", "TS", "SP"}},
    };
}

// Codes match as whole strings, so "SS-BA" is an entry of its own and does not depend on "SS" or
// "BA". The sector matters as well: AC answers yes for FS and no for AL.
RuleTable disciplines_no_racesheet()
{
    return {
        {"SB", {"HP", "BA", "SBS", "SS", "RE", "SS-BA"}},
        {"FS", {"AE", "HP", "SS", "AET", "AETQ", "BA", "BAT", "AES", "RE", "AC"}},
    };
}

} // namespace RuleData

// Timer B and the start: start devices, start clock, start gun, start door, video start, heat start gates.
#include "report/RuleData.h"

namespace RuleData {

// The same code can differ between sectors: holds("SB", "SL") is yes, holds("AL", "SL") is no.
RuleTable disciplines_timerB_optional()
{
    return {
        {"AL", {"PAR", "PGS", "PSL", "CE", "PARQ", "PSLQ", "PGSQ"}},
        {"FS", {"DM", "DMT", "SXQF"}},
        {"SB", {"PGS", "PSL", "PRT", "SBXQF", "SL", "GS", "PGSQ", "PSLQ", "BSL"}},
        {"GS", {"PGS", "PSL"}},
        {"SS", {"A"}},
    };
}

// GS lists SG twice, as the federation's data does.
RuleTable disciplines_with_startdevice()
{
    // A code repeated inside one list changes no answer, since contains() stops at the first
    // match; only repeated sector keys replace each other. NK has no row, so every NK code answers
    // no.
    return {
        {"AL", {"DH", "GS", "SL", "SG", "AC", "KOS", "KOG", "CAR", "K", "IND", "TE", "TP", "PAR", "PGS",
                "PSL", "CE", "PARQ", "PSLQ", "PGSQ"}},
        {"CC", {"IN", "SQ", "PU", "MS", "SA", "SF", "RE", "TS", "MA", "OT", "TSPQ"}},
        {"FS", {"SXQF", "SXF", "MO", "DM", "DMT", "SXT", "XT"}},
        {"SB", {"PGS", "PSL", "PGSQ", "PSLQ", "PRT", "SBXQF", "SBXF", "BXT", "SL", "GS", "XT", "BSL"}},
        {"MA", {"DH", "GS", "SL", "SG", "AC"}},
        {"GS", {"GS", "SL", "SG", "SC", "TE", "PGS", "PSL", "SG", "K"}},
        {"TM", {"CL", "GS", "PSQF", "PSF", "SP", "TSP", "AC"}},
        {"SS", {"A"}},
    };
}

// Both codes are also in disciplines_with_different_startdevices_A_B, so a yes here does not imply
// a no there.
RuleTable disciplines_with_same_startdevice()
{
    return {
        {"FS", {"SXQF"}},
        {"SB", {"SBXQF"}},
    };
}

// TM lists TPS (not TSP), as the finish-cell table of the red course does.
RuleTable disciplines_with_startdeviceB()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PSL", "PGS", "CE", "PARQ", "PSLQ", "PGSQ"}},
        {"FS", {"SXQF", "MO"}},
        {"SB", {"SBXQF", "PGS", "PSL", "PRT", "PSLQ", "PGSQ"}},
        {"GS", {"TE", "PSL", "PGS"}},
        {"TM", {"PSQF", "PSF", "TPS"}},
        {"SS", {"A"}},
    };
}

// DM and DMT have two courses by disciplines_with_2_courses but are not in
// disciplines_with_startdeviceB. Adding them there would make both tables answer yes.
RuleTable disciplines_with_single_startdevice()
{
    return {
        {"FS", {"DM", "DMT"}},
    };
}

RuleTable disciplines_with_different_startdevices_A_B()
{
    return {
        {"FS", {"SXQF"}},
        {"SB", {"SBXQF"}},
    };
}

// The CC row is the start-device row without IN, SQ and TSPQ, which are exactly the CC codes of
// disciplines_with_startclock.
RuleTable disciplines_with_startdevice_no_homologation()
{
    return {
        {"CC", {"PU", "MS", "SA", "SF", "RE", "TS", "MA", "OT"}},
        {"FS", {"DM", "DMT"}},
    };
}

RuleTable disciplines_with_heatstartgate()
{
    return {
        {"CC", {"SF"}},
    };
}

// SL counts only in SB; the AL, GS and MA rows leave it out.
RuleTable disciplines_with_startclock()
{
    return {
        {"CC", {"IN", "SQ", "TSPQ"}},
        {"AL", {"DH", "SG", "AC", "CE", "GS"}},
        {"FS", {"SXQF"}},
        {"SB", {"GS", "SL", "SBXQF", "BSL"}},
        {"GS", {"GS", "SG", "SC", "K"}},
        {"MA", {"DH", "GS", "SG", "AC"}},
        {"TM", {"CL", "GS", "SP"}},
    };
}

// Rows exist only for AL, SB and FS, the same three sectors that sector_with_startdoor returns.
RuleTable disciplines_with_delayed_startdoor()
{
    return {
        {"AL", {"PAR", "PARQ", "PGS", "PSL", "CE", "TE", "TP", "PGSQ", "PSLQ"}},
        {"SB", {"PGS", "PSL", "PRT", "BXT", "XT"}},
        {"FS", {"SXT", "XT"}},
    };
}

// In CC the gun, video and clock tables split the eleven start-device codes without overlap: seven
// here, PU with video start, and IN, SQ and TSPQ with a start clock. A new CC code belongs in one
// of them if that split is to hold.
RuleTable disciplines_with_startgun()
{
    return {
        {"CC", {"SF", "MS", "SA", "RE", "TS", "MA", "OT"}},
        {"NK", {"MS"}},
    };
}

// The NK codes here and MS in the start gun table do not overlap either.
RuleTable disciplines_with_videostart()
{
    return {
        {"CC", {"PU"}},
        {"NK", {"GU", "TE", "TS", "SP"}},
    };
}

} // namespace RuleData

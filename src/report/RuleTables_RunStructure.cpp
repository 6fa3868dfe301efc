// Run structure: number of runs, qualifications and finals, courses, the synchronisation/run page.
#include "report/RuleData.h"

namespace RuleData {

// Being listed here does not rule out a second run: AL DH and SG also stand in
// disciplines_run2_optional.
RuleTable disciplines_run1()
{
    return {
        {"AL", {"DH", "SG"}},
        {"CC", {"IN", "SQ", "SF", "MS", "SA", "PU", "RE", "TS", "MA", "OT", "TSPQ"}},
        {"NK", {"GU", "MS", "TE", "TS"}},
        {"TM", {"CL"}},
        {"MA", {"DH", "SG"}},
        {"GS", {"DH", "SG"}},
    };
}

RuleTable disciplines_run2_optional()
{
    return {
        {"AL", {"DH", "SG"}},
        {"MA", {"DH", "SG", "GS"}},
        {"GS", {"DH", "SG"}},
    };
}

// AL PSLQ and PGSQ are in the two-qualification table as well, while PARQ is only in that one.
RuleTable disciplines_with_1_quali()
{
    return {
        {"AL", {"PSLQ", "PGSQ"}},
        {"CC", {"SQ", "TSPQ"}},
    };
}

RuleTable disciplines_with_2_quali()
{
    return {
        {"AL", {"PARQ", "PSLQ", "PGSQ"}},
        {"SB", {"PSLQ", "PGSQ"}},
    };
}

RuleTable disciplines_with_finals()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PSL", "PGS", "CE"}},
        {"CC", {"SF", "TS"}},
        {"FS", {"SXF", "SXT", "XT"}},
        {"SB", {"SBXF", "PRT", "BXT", "XT"}},
        {"GS", {"PGS", "PSL", "TE"}},
        {"TM", {"PSF", "TSP"}},
    };
}

// Overlaps disciplines_with_finals: CC SF is in both tables, TM PSF only in that one and TM PSQF
// only here.
RuleTable disciplines_with_optional_finals()
{
    return {
        {"CC", {"SF"}},
        {"FS", {"SXF", "SXQF", "SXT", "XT"}},
        {"SB", {"SBXF", "SBXQF", "BXT", "XT"}},
        {"TM", {"PSQF", "TSP"}},
    };
}

RuleTable disciplines_with_1_quali_1_final()
{
    return {
        {"FS", {"SXQF"}},
        {"TM", {"PSQF"}},
    };
}

// Holds the same codes as the table with the optional second qualification. RunStructureOf asks
// the optional question only when the required one fails, so the required form wins for a code
// that both accept.
RuleTable disciplines_with_2_quali_1_final()
{
    return {
        {"FS", {"MO"}},
        {"SB", {"PGS", "PSL", "SBXQF"}},
    };
}

RuleTable disciplines_with_2_quali_1_final_quali_2_optional()
{
    return {
        {"FS", {"MO"}},
        {"SB", {"PGS", "PSL", "SBXQF"}},
    };
}

RuleTable disciplines_with_1_quali_2_finals()
{
    return {
        {"TM", {"TSP"}},
        {"SS", {"A"}},
    };
}

// The nine AL codes are the same as in disciplines_with_startdeviceB and
// disciplines_with_finishcell_courseB. When one of these AL rows changes, check the other two.
RuleTable disciplines_with_2_courses()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PSL", "PGS", "CE", "PARQ", "PGSQ", "PSLQ"}},
        {"FS", {"DM", "DMT"}},
        {"SB", {"PGS", "PSL", "PRT", "PGSQ", "PSLQ"}},
        {"GS", {"PGS", "PSL", "TE"}},
        {"TM", {"PSQF", "PSF", "TSP"}},
    };
}

// Together with disciplines_run4 this sets how far a slalom goes: GS SL is in both tables, whereas
// AL SL and MA SL are in this one only.
RuleTable disciplines_run3()
{
    return {
        {"AL", {"SL"}},
        {"MA", {"SL"}},
        {"GS", {"SL"}},
    };
}

RuleTable disciplines_run4()
{
    return {
        {"GS", {"SL"}},
    };
}

// A yes here means that the page is absent. Sectors without a row answer no, so for them the page
// is not ruled out.
RuleTable disciplines_no_page4()
{
    return {
        {"FS", {"DM", "DMT"}},
    };
}

} // namespace RuleData

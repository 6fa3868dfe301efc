// Finish devices: finish cells, red-course finish cells, photo finish, second photo finish or video.
#include "report/RuleData.h"

namespace RuleData {

RuleTable disciplines_with_finishcells()
{
    return {
        {"AL", {"DH", "SG", "AC", "SL", "TE", "TP", "K", "PAR", "PGS", "PSL", "CE", "GS", "PARQ", "PGSQ",
                "PSLQ", "KOS", "KOG", "IND"}},
        {"CC", {"IN", "SQ", "PU", "MS", "SA", "SF", "RE", "TS", "MA", "OT", "TSPQ"}},
        {"NK", {"GU", "TE", "TS", "MS", "SP"}},
        {"FS", {"SXQF", "MO", "DM", "DMT"}},
        {"SB", {"GS", "SL", "PGS", "PSL", "PRT", "SBXQF", "PGSQ", "PSLQ", "BSL"}},
        {"GS", {"GS", "SL", "SG", "SC", "TE", "PGS", "PSL", "K"}},
        {"TM", {"CL", "GS", "PSQF", "PSF", "SP", "TSP"}},
        {"MA", {"DH", "GS", "SL", "SG", "AC"}},
        {"SS", {"A"}},
    };
}

// TM lists TPS (not TSP), as the second start-device table does.
RuleTable disciplines_with_finishcell_courseB()
{
    return {
        {"AL", {"TE", "TP", "PAR", "PGS", "PSL", "CE", "PARQ", "PGSQ", "PSLQ"}},
        {"FS", {"DM", "DMT"}},
        {"SB", {"PGS", "PSL", "PRT", "PGSQ", "PSLQ"}},
        {"GS", {"TE", "PSL", "PGS"}},
        {"TM", {"PSQF", "PSF", "TPS"}},
    };
}

// GS is given twice; the later list replaces the earlier one, so GS answers yes for TE, PSL, PGS only.
RuleTable disciplines_with_photofinish()
{
    return {
        {"AL", {"DH", "GS", "SL", "SG", "AC", "KOS", "KOG", "CAR", "K", "IND", "TE", "TP", "PAR", "PGS",
                "PSL", "CE", "PARQ", "PSLQ", "PGSQ"}},
        {"CC", {"IN", "PU", "MS", "SA", "SF", "SQ", "RE", "TS", "MA", "OT", "TSPQ"}},
        {"NK", {"GU", "TE", "TS", "MS", "SP"}},
        {"MA", {"DH", "GS", "SL", "SG", "AC"}},
        {"GS", {"GS", "SL", "SG", "SC", "TE", "PGS", "PSL", "K"}},
        {"FS", {"SXQF", "SXF", "SXT", "XT"}},
        {"SB", {"PGS", "PSL", "PRT", "SBXQF", "SBXF", "BXT", "XT"}},
        {"GS", {"TE", "PSL", "PGS"}},
    };
}

RuleTable disciplines_with_photofinishB_optional()
{
    return {
        {"CC", {"IN", "SQ", "TSPQ"}},
    };
}

RuleTable disciplines_with_photofinishB_or_videofinish()
{
    return {
        {"FS", {"SXQF", "SXF", "SXT", "XT"}},
        {"SB", {"SBXQF", "SBXF", "BXT", "XT"}},
    };
}

} // namespace RuleData

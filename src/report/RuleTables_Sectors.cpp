// Sectors, sector lists and category tables.
#include "report/RuleData.h"

namespace RuleData {

// GS, MA, SS and TM also occur as discipline or category codes elsewhere. RuleTable::holds takes
// the sector first, and swapped arguments still compile: holds("DH", "AL") finds no row and
// answers no.
NameTable sectors_racesheett()
{
    return {
        {"CC", "Cross-Country"},
        {"NK", "Nordic Combined"},
        {"AL", "Alpine"},
        {"FS", "Freestyle"},
        {"SB", "Snowboard"},
        {"TM", "Telemark"},
        {"MA", "Masters"},
        {"GS", "Grass Skiing"},
        {"SS", "Speed Skiing"},
    };
}

// A sector list answers for the whole sector, whatever the discipline. CC, MA and GS are absent
// here although disciplines_with_startdevice has rows for them.
QStringList sector_with_start_photocell() { return {"AL", "NK", "FS", "SB", "TM", "SS"}; }
QStringList sector_with_startdoor() { return {"AL", "FS", "SB"}; }
QStringList sector_with_photofinish() { return {"CC", "NK", "SB", "FS", "AL"}; }
QStringList sector_without_homologation() { return {"NK"}; }
QStringList sector_no_error() { return {"CC", "NK"}; }
QStringList sector_with_TDnumber() { return {"AL", "FS", "SB", "MA"}; }

// The lists hold category codes, so the second argument of holds() must be a category here, not a
// discipline.
RuleTable categories_exclude_from_parameter_update()
{
    return {
        {"CC", {"TSPSF"}},
        {"NK", {"PR"}},
        {"FS", {"QUA"}},
        {"SB", {"QUA"}},
    };
}

RuleTable categories_no_valid_check()
{
    return {
        {"AL", {"OWG", "WSC", "WC", "NGP", "WJC", "ANC", "EC", "FEC", "NAC", "SAC", "UVS", "ECOM", "COM"}},
    };
}

// Discipline codes of the federation's server that the discipline download leaves out.
RuleTable disciplines_exclude_from_parameter_update()
{
    // Letter case counts, because holds() compares exactly: CC leaves out "Tsp" and "TSPQ", but
    // holds("CC", "TSP") answers no. Changing the case of these entries changes what is left out.
    return {
        {"CC", {"DI", "Dpu", "Mar", "50k", "50kLTC", "ML", "Pur", "PurLTC", "RDI", "Skt", "SktLTC", "SP",
                "TE", "Tsp", "TSPQ", "10k", "10kLTC", "15k", "15kLTC", "30k", "30kLTC", "5k", "5kLTC"}},
        {"NK", {"CSP", "GU", "GUG", "GUL", "GUM", "GUN", "GUS", "HCS", "HSP", "IM", "IN", "ICL",
                "ICN", "ICS", "ICM", "ICG", "MS", "MSG", "MSL", "MSM", "MSN", "MSS", "MTS", "NK",
                "PEN", "SP", "QSP", "SSPS", "SSPM", "SSPN", "SSPL", "SSPG", "SSPQN", "TE", "TEG", "TEL",
                "TM", "TEM", "TEN", "TES", "Tsp", "TspG", "TspL", "TspM", "TspN", "TspS"}},
        {"FS", {"SX"}},
        {"SB", {"SBX", "DSL", "DGS"}},
        {"TM", {"PS"}},
    };
}

// QUA is accepted here although the FS row of categories_exclude_from_parameter_update also has
// it; the two questions are independent.
QStringList FS_categories_SX_with_racesheet() { return {"OWG", "WSC", "WC", "WJC", "QUA"}; }
QStringList SB_categories_SBX_with_racesheet() { return {"OWG", "WSC", "WC", "WJC", "QUA"}; }

// Exclusions apply per sector: TRA answers yes for AL and NK, but no for CC, FS and SB.
RuleTable categories_no_racesheet()
{
    return {
        {"AL", {"TRA", "CHI", "DAR", "PARA"}},
        {"CC", {"CHI", "PARA"}},
        {"NK", {"TRA", "CHI", "PR"}},
        {"FS", {"CHI"}},
        {"SB", {"CHI", "PARA"}},
    };
}

} // namespace RuleData

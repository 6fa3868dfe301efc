// The system's own discipline codes and their names, per sector.
#include "report/RuleData.h"

namespace RuleData {

// Rows keep this order in keys() and entries(), so moving a line changes the order callers see.
// TSPQ is also in the CC list of disciplines_exclude_from_parameter_update: left out of the
// download, named here.
NameTable disciplines_CC()
{
    return {
        {"IN", "Interval Start"},
        {"MS", "Mass Start"},
        {"SA", "Skiathlon"},
        {"SQ", "Sprint Qualification"},
        {"SF", "Sprint Final"},
        {"PU", "Pursuit"},
        {"RE", "Relay"},
        {"TSPQ", "Team Sprint Qualification"},
        {"TS", "Team Sprint Final"},
        {"MA", "Marathon/Popular"},
        {"OT", "Other"},
    };
}

NameTable disciplines_NK()
{
    return {
        {"GU", "Individual Gundersen"},
        {"MS", "Individual Mass Start"},
        {"IC", "Individual Compact"},
        {"SSP", "Super Sprint"},
        {"TE", "Team"},
        {"TS", "Team Sprint"},
    };
}

// Not every FS code of the rule tables has a name here. MO and DM have none, so at("MO") throws
// std::out_of_range; ask contains() first.
NameTable disciplines_FS()
{
    return {
        {"SXQF", "Ski Cross Qualification + Final"},
        {"SXF", "Ski Cross Final"},
    };
}

NameTable disciplines_SB()
{
    return {
        {"SBXQF", "Snowboard Cross Qualification + Final"},
        {"SBXF", "Snowboard Cross Final"},
    };
}

// Three qualification codes only. SL or PGS in AL has no entry, and at() throws for it.
NameTable disciplines_AL()
{
    return {
        {"PARQ", "Parallel Qualification"},
        {"PSLQ", "Parallel Slalom Qualification"},
        {"PGSQ", "Parallel Giant Slalom Qualification"},
    };
}

NameTable disciplines_TM()
{
    return {
        {"PSQF", "Parallel Sprint Qualification + Final"},
        {"PSF", "Parallel Sprint Final"},
    };
}

} // namespace RuleData

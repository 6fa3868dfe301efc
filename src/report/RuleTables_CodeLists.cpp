// Code lists: device kinds without homologation, genders, invalid device names, device categories.
#include "report/RuleData.h"

namespace RuleData {

QStringList not_homologated_device_categories()
{
    return {"PHOTOFINISH", "TRANSPONDER", "TRANSPONDER_DECODER", "HEATSTARTGATES",
            "VIDEOSTART", "VIDEOFINISH", "STARTCLOCK"};
}

QStringList Genders() { return {"A", "M", "W"}; }

// One-character names that are no device brand or model.
QStringList notvaliddevice_name_1()
{
    return {"-", ".", ":", "_", "?", "!", QStringLiteral("\u00A7"), "&", "%", "$", "(", ")",
            "|", "/", "\\", "'", "\"", "@", "+", "*", "#", "<", ">"};
}

// Placeholder words (compared with the upper-case name).
QStringList notvaliddevice_name_X()
{
    return {"N/A", "--", "..", "__", ",,", ";;", "NO", "NO NAME", "UNKNOWN", "NONAME", "NA",
            "N.A", "N.A.", "NONE", "NOT", "NOTAPPLICABLE", "NOT APPLICABLE"};
}

CategoryNameTable transponderchipcategory() { return {{100, "active"}, {101, "passive"}}; }
CategoryNameTable transponderdecodercategory() { return {{102, "active"}, {103, "passive"}}; }
CategoryNameTable heatstartgatecategory() { return {{110, "with wand"}, {111, "with photo cell"}}; }

} // namespace RuleData

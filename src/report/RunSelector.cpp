/*
 * Turns the run-structure flags of a race into the choices of the run selector. A constant table
 * pairs flags with entries; one pass over it keeps the last row that holds, and the kept entries
 * are copied into Qt strings.
 */
#include "report/RunSelector.h"

namespace {

struct Label {
    const char* tag = nullptr; // null ends the entries
    const char* label = nullptr;
};
using Entries = Label[5];

struct Step {
    bool RunStructure::*when;
    bool RunStructure::*orWhen; // may be null
    Entries entries;
};

// Order decides: with Has_2run and Has_3run both set, the later row wins and the result is 1, 2
// and 3 runs.
const Step steps[] = {
    {&RunStructure::Has_1run_only, nullptr, {{"1", "1 run"}}},
    {&RunStructure::Has_1Quali, nullptr, {{"1", "Qualification"}}},
    {&RunStructure::Has_Finals, nullptr, {{"1", "Finals"}}},
    {&RunStructure::Has_2run, &RunStructure::Has_2run_optional, {{"1", "1 run"}, {"2", "2 runs"}}},
    {&RunStructure::Has_1Quali_1Final, nullptr, {{"2", "Qualification + Final"}}},
    {&RunStructure::Has_2Quali_1Final, &RunStructure::Has_2Quali_1Final_Quali2_optional,
     {{"3", "Qualifications + Finals"}}},
    {&RunStructure::Has_1Quali_2Finals, nullptr, {{"3", "Qualification + Finals"}}},
    {&RunStructure::Has_3run, nullptr, {{"1", "1 run"}, {"2", "2 runs"}, {"3", "3 runs"}}},
    {&RunStructure::Has_4run, nullptr, {{"1", "1 run"}, {"2", "2 runs"}, {"3", "3 runs"}, {"4", "4 runs"}}},
};

const Entries startValue = {{"1", "1 run"}};

} // namespace

QList<RunSelectorEntry> RunSelectorEntries(const RunStructure& race)
{
    const Label* chosen = startValue;
    for (const Step& s : steps)
        if (race.*s.when || (s.orWhen && race.*s.orWhen))
            chosen = s.entries;
    QList<RunSelectorEntry> entries;
    // Entries has five places and a row fills at most four, so a null tag is there to stop at.
    for (const Label* l = chosen; l->tag; ++l)
        entries.append({QString::fromLatin1(l->tag), QString::fromLatin1(l->label)});
    return entries;
}

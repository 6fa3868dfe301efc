#pragma once
// Entries of the run selector from the run structure of a race.
#include <QList>
#include <QString>

// The answers of the run-structure predicates for one sector, category and discipline.
struct RunStructure {
    bool Has_1run_only = false;
    bool Has_1Quali = false;
    bool Has_Finals = false;
    bool Has_2run = false;
    bool Has_2run_optional = false;
    bool Has_1Quali_1Final = false;
    bool Has_2Quali_1Final = false;
    bool Has_2Quali_1Final_Quali2_optional = false;
    bool Has_1Quali_2Finals = false;
    bool Has_3run = false;
    bool Has_4run = false;
};

struct RunSelectorEntry {
    QString tag;   // the number of run slots the entry uses, "1" to "4"
    QString label;
    bool operator==(const RunSelectorEntry&) const = default;
};

// The steps are tried in order; every step whose condition holds replaces the entries before it.
// Without any, the race has the single entry "1 run".
QList<RunSelectorEntry> RunSelectorEntries(const RunStructure& race);

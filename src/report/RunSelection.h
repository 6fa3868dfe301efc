#pragma once
// The run selector's configuration for one race: its rows, the row selected after filling and
// the highest run the move-times menu may move between.
#include "report/RunSelector.h"

#include <QList>
#include <QString>

class ClassRacesheetCheck;

struct RunSelection {
    QList<RunSelectorEntry> entries;
    int defaultRow = 0;     // "2 runs" where the list offers a choice, else the only row
    qint64 moveLimit = 0;   // 2 for the two-run list, 3 for the three- and four-run lists, else 0
};

// The rows, default row and move limit that follow from a run structure.
RunSelection RunSelectionFor(const RunStructure& race);

// The run structure of the race as the checker's rules give it; the second question of an
// "or else" pair is asked only when the first does not hold.
RunStructure RunStructureOf(const ClassRacesheetCheck& check, const QString& sector, const QString& category,
                            const QString& competition);

#pragma once
// Emptying one page of the five-page form, control by control, as "Reset page" and the loading of
// a report file do it. The status pictures of the device rows are the window's to remove.
#include "services/OrderedMap.h"

#include <QDateTime>

class FormView;
struct RaceSelection;

namespace PageClearing {

// Page 0 event data and officials, 1 timing devices, 2 support systems and software,
// 3 synchronisation and runs, 4 timing part 2 and certification; any other page clears nothing.
// `now` becomes the race selection's date of the last reset and the date field of page 0; `report`,
// when given, is the report model that keeps page 3's hidden run-2 group. Throws when a control is
// missing (the window reports it).
void ClearFormDataOnPage(FormView& form, qint64 page, const QDateTime& now, RaceSelection& race,
                         OrderedMap* report = nullptr);

}

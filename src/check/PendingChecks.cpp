// The device and run checks join the whole-report check here; until then they find nothing.
#include "check/PageChecks.h"

namespace PageChecks {

bool Check_Data_TimingDevices(CheckContext&) { return false; }
bool Check_Data_TimingSupportDevices(CheckContext&) { return false; }
qint64 Check_Data_Timing1_run1(CheckContext&) { return -1; }
qint64 Check_Data_Timing1_run2(CheckContext&) { return -1; }
qint64 Check_Data_Timing1_run3(CheckContext&) { return -1; }
qint64 Check_Data_Timing1_run4(CheckContext&) { return -1; }

} // namespace PageChecks

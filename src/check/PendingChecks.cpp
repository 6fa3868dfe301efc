// The device checks join the whole-report check here; until then they find nothing.
#include "check/PageChecks.h"

namespace PageChecks {

bool Check_Data_TimingDevices(CheckContext&) { return false; }
bool Check_Data_TimingSupportDevices(CheckContext&) { return false; }

} // namespace PageChecks

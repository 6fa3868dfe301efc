// The support-device check joins the whole-report check here; until then it finds nothing.
#include "check/PageChecks.h"

namespace PageChecks {

bool Check_Data_TimingSupportDevices(CheckContext&) { return false; }

} // namespace PageChecks

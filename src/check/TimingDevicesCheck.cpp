// Page 1: the timing devices, in the order the report lists them, between the two rules on the
// whole timing configuration.
#include "check/DeviceRows.h"
#include "check/PageChecks.h"
#include "check/PreparedLookups.h"

namespace PageChecks {

bool Check_Data_TimingDevices(CheckContext& ctx)
{
    try {
        ctx.checktimer.clear();
        ctx.checkfinishdevice.clear();
        const PreparedLookups prepared(ctx.checker());
        DeviceRows::Engine engine(ctx);
        engine.timingDevicesPage();
        return engine.issue();
    } catch (const std::exception& e) {
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_TimingDevices"), 1);
        return true;
    }
}

} // namespace PageChecks

// Page 2: transponder chips and decoder, heat start gates, video at start and finish, result software.
#include "check/DeviceRows.h"
#include "check/PageChecks.h"

namespace PageChecks {

bool Check_Data_TimingSupportDevices(CheckContext& ctx)
{
    try {
        DeviceRows::Engine engine(ctx);
        engine.supportDevices();
        return engine.issue();
    } catch (const std::exception& e) {
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_TimingSupportDevices"), 2);
        return true;
    }
}

} // namespace PageChecks

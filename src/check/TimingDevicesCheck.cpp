// Page 1: the timing devices. The timers at the finish and the start units so far; the start
// devices, start clock, finish cells, photo finish, connections and the two configuration rules
// are still to come.
#include "check/DeviceRows.h"
#include "check/PageChecks.h"

namespace PageChecks {

bool Check_Data_TimingDevices(CheckContext& ctx)
{
    try {
        DeviceRows::Engine engine(ctx);
        engine.timersAndStartUnits();
        return engine.issue();
    } catch (const std::exception& e) {
        ctx.internalError(e, QStringLiteral("win_mainwindow.Check_Data_TimingDevices"), 1);
        return true;
    }
}

} // namespace PageChecks

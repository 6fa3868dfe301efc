// The network probe of the window's opening: looked up ahead, taken once, then looked up anew.
#include "app/AppMainWindowServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppXmlViewerHost.h"
#include "app/AuxiliaryWindows.h"
#include "app/OpenWindows.h"
#include "dialogs/FakeDialogHost.h"
#include "report/ReportSession.h"
#include "xml/XMLOperation.h"

#include <gtest/gtest.h>

TEST(NetworkProbedAhead, FirstAnswerIsTheLookUpStartedAtCreationLaterOnesLookAnew)
{
    qputenv("RACESHEET_PROBE_HOST", "localhost");
    ReportSession session;
    FakeDialogHost dialogs;
    OpenWindows open;
    AppUpdateWindowHost update(open);
    AppXmlViewerHost viewers(dialogs, open);
    AuxiliaryServices services;
    RecordedUserDialogs messages;
    AuxiliaryWindows windows(dialogs, messages, update, viewers,
                             ProgramVersion{"Racesheet", "6.4.3", 491, 3}, services);
    const XMLOperation::XmlSources sources;
    XMLOperation::Module xml(session, sources, windows.preview());
    const bool reachable
        = AppMainWindowServices::make(nullptr, nullptr, session, xml, windows, nullptr, open).network->internetReachable();
    std::unique_ptr<NetworkProbe> ahead = AppMainWindowServices::networkProbedAhead();
    // No host to look up from here on: only the look-up started above can answer true.
    qputenv("RACESHEET_PROBE_HOST", "");
    EXPECT_EQ(ahead->internetReachable(), reachable);
    EXPECT_FALSE(ahead->internetReachable());
    qunsetenv("RACESHEET_PROBE_HOST");
}

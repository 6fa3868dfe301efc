#pragma once
// The database service's sources in a test program: the program's name, the race chosen in the
// run's report session (or the one given) and the run's one update module (running 6.4.3).
#include "data/ClassDatabaseOperation.h"
#include "data/UpdateModule.h"
#include "report/ReportSession.h"
#include "services/AppState.h"
#include "services/SystemNetwork.h"

#include <functional>
#include <mutex>

// The network answer of the test program's database services: the one a test sets, else (an
// empty function) the system's.
struct TestNetworkCheck {
    std::mutex lock;
    std::function<bool()> check;
};
inline TestNetworkCheck& testNetworkCheck()
{
    static TestNetworkCheck network;
    return network;
}
inline void setTestNetworkCheck(std::function<bool()> check)
{
    const std::lock_guard<std::mutex> held(testNetworkCheck().lock);
    testNetworkCheck().check = std::move(check);
}
inline bool testNetworkConnected()
{
    std::function<bool()> check;
    {
        const std::lock_guard<std::mutex> held(testNetworkCheck().lock);
        check = testNetworkCheck().check;
    }
    return check ? check() : SystemNetwork::connected();
}

inline UpdateModule& testUpdateModule()
{
    static UpdateModule update(6, 4, 3);
    return update;
}

inline DatabaseSources testDatabaseSources(const RaceSelection& race = appState().session->race,
                                           UpdateModule& update = testUpdateModule())
{
    return {ProgramVersion{QStringLiteral("Racesheet"), QStringLiteral("6.4.3"), 491, 3}, race, update,
            &testNetworkConnected};
}

// The same with the test's error handler.
inline DatabaseSources testDatabaseSources(ErrorReporter* errors)
{
    DatabaseSources sources = testDatabaseSources();
    sources.errors = errors;
    return sources;
}

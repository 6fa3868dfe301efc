#pragma once
// The database service's sources in a test program: the program's name, the race chosen in the
// run's report session (or the one given) and the run's one update module (running 6.4.3).
#include "data/ClassDatabaseOperation.h"
#include "data/UpdateModule.h"
#include "report/ReportSession.h"
#include "services/AppState.h"

inline UpdateModule& testUpdateModule()
{
    static UpdateModule update(6, 4, 3);
    return update;
}

inline DatabaseSources testDatabaseSources(const RaceSelection& race = appState().session->race,
                                           UpdateModule& update = testUpdateModule())
{
    return {ProgramVersion{QStringLiteral("Racesheet"), QStringLiteral("6.4.3"), 491, 3}, race, update};
}

/*
 * Builds the one shared AppState on the first call.
 */
#include "services/AppState.h"

AppState& appState()
{
    static AppState state;
    return state;
}

#pragma once
#include <QString>

namespace Paths {
// Application data folder (log, settings, local database); created when missing.
QString appDataDir();
// Run-time resources: $RACESHEET_RESOURCES, else <exe dir>/../Resources, else the installed share folder.
QString resourcesDir();
QString resource(const QString& name);
}

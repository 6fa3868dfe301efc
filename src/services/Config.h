#pragma once
#include <QString>

// Site-specific and secret values (server host and account, CA file, cipher key, addresses).
// Looked up in this order: environment variable RACESHEET_<KEY in upper case>, the user's
// configuration file ($RACESHEET_CONFIG, else racesheet.conf in the application data folder),
// then racesheet.conf among the resources, which holds the defaults of a developer setup.
namespace Config {
QString value(const QString& key, const QString& fallback = QString());
int intValue(const QString& key, int fallback);
// Forget cached files (tests change them).
void reload();
}

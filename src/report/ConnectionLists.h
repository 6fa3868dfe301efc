#pragma once
// The connections to the start a report can name, in the order of the form's pop-ups and of the
// settings' default connections (a row index into these lists, after "Select ..." as row 0).
#include <QStringList>

namespace ConnectionLists {

// System A and System B timers.
inline QStringList CONNECTION_TO_START()
{
    return {QStringLiteral("Cable"), QStringLiteral("Radio"), QStringLiteral("LAN"), QStringLiteral("WLAN"),
            QStringLiteral("Mobile"), QStringLiteral("USB"), QStringLiteral("No connection"), QStringLiteral("Other")};
}

// Voice communication with the start.
inline QStringList CONNECTION_TO_START_VOICE()
{
    return {QStringLiteral("Not used"), QStringLiteral("Cable"), QStringLiteral("Radio"), QStringLiteral("LAN"),
            QStringLiteral("WLAN"), QStringLiteral("Mobile"), QStringLiteral("USB"), QStringLiteral("Other")};
}

}

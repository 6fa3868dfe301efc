#pragma once
// The keys of the settings store, each with its type and default, in one table. Use them instead
// of writing a key's name:
//   ClassSettings::Get(SettingsKey::sector)           QString, the default when the key is missing
//   ClassSettings::Get(SettingsKey::emailsend)        qint64
//   ClassSettings::Set(SettingsKey::sector, "CC")
// A key also converts to its name (QString), so the name-based calls take it as well:
//   ClassSettings::ItemInt(SettingsKey::writelogfile, 0)
// A new key: one row in RACESHEET_SETTINGS (in the file's order), TEXT for text and INT for
// integers; Define_Settings lays it with its default.
#include <QString>
#include <QVariant>
#include <QtGlobal>

struct TextSetting {
    const char* name;
    const char* fallback;
    operator QString() const { return QString::fromLatin1(name); }
    // The default as text (a null string when empty).
    QString defaultText() const { return *fallback ? QString::fromLatin1(fallback) : QString(); }
};

struct IntSetting {
    const char* name;
    qint64 fallback;
    operator QString() const { return QString::fromLatin1(name); }
};

// Every key the defaults lay, in the order the settings file lists them.
#define RACESHEET_SETTINGS(TEXT, INT) \
    INT(autoupdate, 1) \
    INT(chkvoicecom, 0) \
    INT(connectionA, 0) \
    INT(connectionB, 0) \
    INT(connectionvoicecom, 0) \
    TEXT(defaultxmlpath, "") \
    TEXT(emailadress, "") \
    INT(emailautentification, 0) \
    TEXT(emailcc, "") \
    INT(emailconnectionsecurity, 0) \
    INT(emailconnectiontype, 0) \
    TEXT(emailpassword, "") \
    INT(emailsend, 0) \
    INT(emailsettings, 0) \
    TEXT(emailsmtpport, "") \
    TEXT(emailsmtpserver, "") \
    TEXT(emailuser, "") \
    TEXT(finishcellsA_brand, "") \
    TEXT(finishcellsA_homologation, "") \
    TEXT(finishcellsA_model, "") \
    TEXT(finishcellsA_serial, "") \
    TEXT(finishcellsB_brand, "") \
    TEXT(finishcellsB_homologation, "") \
    TEXT(finishcellsB_model, "") \
    TEXT(finishcellsB_serial, "") \
    TEXT(finishcellsA_brand2, "") \
    TEXT(finishcellsA_homologation2, "") \
    TEXT(finishcellsA_model2, "") \
    TEXT(finishcellsA_serial2, "") \
    TEXT(finishcellsB_brand2, "") \
    TEXT(finishcellsB_homologation2, "") \
    TEXT(finishcellsB_model2, "") \
    TEXT(finishcellsB_serial2, "") \
    TEXT(heatstartgates_brand, "") \
    TEXT(heatstartgates_model, "") \
    TEXT(heatstartgates_serial, "") \
    TEXT(lastdeviceupdate, "") \
    TEXT(lastsportparameterupdate, "") \
    INT(logdebug, 0) \
    TEXT(photofinishA_brand, "") \
    TEXT(photofinishA_homologation, "") \
    TEXT(photofinishA_model, "") \
    TEXT(photofinishA_serial, "") \
    TEXT(photofinishB_brand, "") \
    TEXT(photofinishB_homologation, "") \
    TEXT(photofinishB_model, "") \
    TEXT(photofinishB_serial, "") \
    TEXT(savepdfpath, "") \
    INT(screen, 0) \
    TEXT(sector, "AL") \
    TEXT(settingsexportpath, "") \
    TEXT(settingsimportpath, "") \
    INT(showemailguideline, 0) \
    INT(shownotification, 0) \
    INT(showpdf, 0) \
    TEXT(software_brand, "") \
    TEXT(software_version, "") \
    INT(splitterattleft, 365) \
    TEXT(startclock_brand, "") \
    TEXT(startclock_homologation, "") \
    TEXT(startclock_model, "") \
    TEXT(startclock_serial, "") \
    TEXT(startdevice_brand, "") \
    TEXT(startdevice_homologation, "") \
    TEXT(startdevice_model, "") \
    TEXT(startdevice_serial, "") \
    TEXT(startdevice_brand2, "") \
    TEXT(startdevice_homologation2, "") \
    TEXT(startdevice_model2, "") \
    TEXT(startdevice_serial2, "") \
    TEXT(timekeepercompany, "") \
    TEXT(timekeeperemail, "") \
    TEXT(timekeeperfirstname, "") \
    TEXT(timekeeperlastname, "") \
    TEXT(timekeepernation, "") \
    TEXT(timekeeperphonenbr, "") \
    TEXT(timerA_brand, "") \
    TEXT(timerA_homologation, "") \
    TEXT(timerA_model, "") \
    TEXT(timerA_serial, "") \
    TEXT(timerAstart_brand, "") \
    TEXT(timerAstart_homologation, "") \
    TEXT(timerAstart_model, "") \
    TEXT(timerAstart_serial, "") \
    TEXT(timerB_brand, "") \
    TEXT(timerB_homologation, "") \
    TEXT(timerB_model, "") \
    TEXT(timerB_serial, "") \
    TEXT(timerBstart_brand, "") \
    TEXT(timerBstart_homologation, "") \
    TEXT(timerBstart_model, "") \
    TEXT(timerBstart_serial, "") \
    TEXT(transponder_decoder_brand, "") \
    TEXT(transponder_decoder_model, "") \
    TEXT(transponder_decoder_serial, "") \
    TEXT(transponder_brand, "") \
    TEXT(transponder_model, "") \
    TEXT(transponder_serial, "") \
    TEXT(version, "") /* laid as the running version */ \
    TEXT(videofinish_brand, "") \
    TEXT(videofinish_model, "") \
    TEXT(videofinish_resolution, "") \
    TEXT(videofinish_frequency, "") \
    TEXT(videofinish_serial, "") \
    TEXT(videostart_brand, "") \
    TEXT(videostart_model, "") \
    TEXT(videostart_resolution, "") \
    TEXT(videostart_frequency, "") \
    TEXT(videostart_serial, "") \
    INT(WinAttTop, 0) /* laid as the middle of the first screen */ \
    INT(WinAttLeft, 0) /* laid as the middle of the first screen */ \
    INT(WinAttWidth, 1024) \
    INT(WinAttHeight, 700) \
    INT(winleft, 100) \
    INT(wintop, 100) \
    INT(winheight, 0) \
    INT(winwidth, 0) \
    INT(writelogfile, 1) \
    TEXT(xmlsavepath, "")

namespace SettingsKey {
#define RACESHEET_TEXT_KEY(key, value) inline constexpr TextSetting key{#key, value};
#define RACESHEET_INT_KEY(key, value) inline constexpr IntSetting key{#key, value};
RACESHEET_SETTINGS(RACESHEET_TEXT_KEY, RACESHEET_INT_KEY)
#undef RACESHEET_TEXT_KEY
#undef RACESHEET_INT_KEY

// Log switches: read with these fallbacks, not among the defaults laid.
inline constexpr IntSetting logscreendebug{"logscreendebug", 0};
inline constexpr IntSetting logscreenerror{"logscreenerror", 1};
inline constexpr IntSetting logscreeninfo{"logscreeninfo", 0};
inline constexpr IntSetting logscreenconnection{"logscreenconnection", 0};
inline constexpr IntSetting logfileinterval{"logfileinterval", -1};
}

namespace SettingsKey {
// A key's default as the settings dictionary holds it.
inline QVariant defaultValue(const TextSetting& key)
{
    return key.defaultText();
}
inline QVariant defaultValue(const IntSetting& key)
{
    return key.fallback;
}
}

#pragma once
// The pictures and documents among the application's resources (the Resources folder).
// Each is loaded on first use and kept for the run; every name has a cache of its own.
// A picture that fails to load comes back null and is tried again at the next call; a document
// that is missing comes back empty for the rest of the run. Safe from any thread.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace AppResources {

// The picture of a name (file <name>.png in Resources); null when it can't be loaded.
QImage picture(const QString& name);
// The bytes of a document file in Resources, unchanged; empty when missing or unreadable.
QByteArray document(const QString& fileName);
// Forgets every cache (tests).
void resetCaches();

// Documents.
QByteArray zev_template_p();
// The file the template is read from (it need not exist).
QString zev_template_p_file();
QByteArray Usermanual();
QByteArray XMLdescription();

// Pictures.
QImage ZEV_Logo();
QImage AL();
QImage CC();
QImage FS();
QImage GS();
QImage MA();
QImage NK();
QImage SB();
QImage SS();
QImage TM();
QImage ZEV_42();
QImage Racesheet_Logo_48();
QImage Racesheet_Logo_256();
QImage Racesheet_Logo_512_sw();
QImage check_20();
QImage attention_20();
QImage macbuttonlight();
QImage macbuttondark();
QImage Load_16();
QImage Load_16w();
QImage floppydiskicon_16();
QImage floppydiskicon_16w();
QImage export16();
QImage export16w();
QImage import16();
QImage import16w();
QImage On_Off_16();
QImage setup_16_new();
QImage setup_16_neww();
QImage update();
QImage updatew();
QImage descrption_16();
QImage descrption_16w();
QImage web_16();
QImage web_16w();
QImage debug_16();
QImage debug_16w();
QImage about_16();
QImage about_16w();
QImage blockStartMarker();
QImage blockEndMarker();
QImage blockFoldedMarker();
QImage blockFoldedTrailMarker();
QImage bookmarksimg();

// The names of all pictures, in the order above (the build generates one file for each).
const QStringList& pictureNames();

}

/*
 * Loads pictures and documents from the resource folder and keeps them in two maps keyed by name.
 * A named function such as AL() or Usermanual() passes its fixed name to picture() or document(),
 * which look in their map first and read the file on a miss. One mutex guards both maps and stays
 * held through the file read, so concurrent callers wait and do not load the same file twice.
 */
#include "services/AppResources.h"

#include "services/Paths.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <mutex>

namespace {
// Not recursive: picture(), document() and resetCaches() each take it, so none of them may call
// another while holding it.
std::mutex cacheLock;
// Picture name without ".png" -> image, a null one after a failed load. Reached only with
// cacheLock held.
QHash<QString, QImage>& pictures()
{
    static QHash<QString, QImage> p;
    return p;
}
// File name -> bytes; an entry exists once the document was looked for.
QHash<QString, QByteArray>& documents()
{
    static QHash<QString, QByteArray> d;
    return d;
}
}

namespace AppResources {

QImage picture(const QString& name)
{
    const std::lock_guard<std::mutex> lock(cacheLock);
    auto it = pictures().find(name);
    // A null entry counts as a miss; the insert() below then replaces it.
    if (it != pictures().end() && !it->isNull())
        return *it;
    QImage img(Paths::resource(name + QStringLiteral(".png")));
    pictures().insert(name, img);
    // QImage shares its pixels until one side writes, so a caller painting on its copy leaves the
    // cached picture unchanged.
    return img;
}

QByteArray document(const QString& fileName)
{
    const std::lock_guard<std::mutex> lock(cacheLock);
    auto it = documents().constFind(fileName);
    if (it != documents().constEnd())
        return *it;
    // Looked for once per run, found or not.
    documents().insert(fileName, QByteArray());
    // If open() fails, the empty entry made above stays and answers later calls; on success the
    // second insert() replaces it.
    QFile f(Paths::resource(fileName));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = f.readAll();
    documents().insert(fileName, bytes);
    return bytes;
}

// Values handed out earlier stay valid, since callers hold copies. A document recorded as missing
// is looked for again afterwards.
void resetCaches()
{
    const std::lock_guard<std::mutex> lock(cacheLock);
    pictures().clear();
    documents().clear();
}

namespace {
const QString templateName = QStringLiteral("zev_template_p.pdf");
}

QByteArray zev_template_p() { return document(templateName); }
// Builds the path only: the cache and its lock are not touched.
QString zev_template_p_file() { return Paths::resource(templateName); }
QByteArray Usermanual() { return document(QStringLiteral("Usermanual.pdf")); }
QByteArray XMLdescription() { return document(QStringLiteral("XMLdescription.pdf")); }

// #n makes the file name from the function name, so AL() loads "AL.png"; renaming a function means
// renaming its file too.
#define RACESHEET_PICTURE(n) \
    QImage n() { return picture(QStringLiteral(#n)); }
RACESHEET_PICTURE(ZEV_Logo)
RACESHEET_PICTURE(AL)
RACESHEET_PICTURE(CC)
RACESHEET_PICTURE(FS)
RACESHEET_PICTURE(GS)
RACESHEET_PICTURE(MA)
RACESHEET_PICTURE(NK)
RACESHEET_PICTURE(SB)
RACESHEET_PICTURE(SS)
RACESHEET_PICTURE(TM)
RACESHEET_PICTURE(ZEV_42)
RACESHEET_PICTURE(Racesheet_Logo_48)
RACESHEET_PICTURE(Racesheet_Logo_256)
RACESHEET_PICTURE(Racesheet_Logo_512_sw)
RACESHEET_PICTURE(check_20)
RACESHEET_PICTURE(attention_20)
RACESHEET_PICTURE(macbuttonlight)
RACESHEET_PICTURE(macbuttondark)
RACESHEET_PICTURE(Load_16)
RACESHEET_PICTURE(Load_16w)
RACESHEET_PICTURE(floppydiskicon_16)
RACESHEET_PICTURE(floppydiskicon_16w)
RACESHEET_PICTURE(export16)
RACESHEET_PICTURE(export16w)
RACESHEET_PICTURE(import16)
RACESHEET_PICTURE(import16w)
RACESHEET_PICTURE(On_Off_16)
RACESHEET_PICTURE(setup_16_new)
RACESHEET_PICTURE(setup_16_neww)
RACESHEET_PICTURE(update)
RACESHEET_PICTURE(updatew)
RACESHEET_PICTURE(descrption_16)
RACESHEET_PICTURE(descrption_16w)
RACESHEET_PICTURE(web_16)
RACESHEET_PICTURE(web_16w)
RACESHEET_PICTURE(debug_16)
RACESHEET_PICTURE(debug_16w)
RACESHEET_PICTURE(about_16)
RACESHEET_PICTURE(about_16w)
RACESHEET_PICTURE(blockStartMarker)
RACESHEET_PICTURE(blockEndMarker)
RACESHEET_PICTURE(blockFoldedMarker)
RACESHEET_PICTURE(blockFoldedTrailMarker)
RACESHEET_PICTURE(bookmarksimg)
#undef RACESHEET_PICTURE

const QStringList& pictureNames()
{
    // Kept in step by hand with the RACESHEET_PICTURE lines above: a new picture needs an entry in
    // both places.
    static const QStringList names = {
        QStringLiteral("ZEV_Logo"), QStringLiteral("AL"), QStringLiteral("CC"), QStringLiteral("FS"),
        QStringLiteral("GS"), QStringLiteral("MA"), QStringLiteral("NK"), QStringLiteral("SB"),
        QStringLiteral("SS"), QStringLiteral("TM"), QStringLiteral("ZEV_42"),
        QStringLiteral("Racesheet_Logo_48"), QStringLiteral("Racesheet_Logo_256"),
        QStringLiteral("Racesheet_Logo_512_sw"), QStringLiteral("check_20"),
        QStringLiteral("attention_20"), QStringLiteral("macbuttonlight"), QStringLiteral("macbuttondark"),
        QStringLiteral("Load_16"), QStringLiteral("Load_16w"), QStringLiteral("floppydiskicon_16"),
        QStringLiteral("floppydiskicon_16w"), QStringLiteral("export16"), QStringLiteral("export16w"),
        QStringLiteral("import16"), QStringLiteral("import16w"), QStringLiteral("On_Off_16"),
        QStringLiteral("setup_16_new"), QStringLiteral("setup_16_neww"), QStringLiteral("update"),
        QStringLiteral("updatew"), QStringLiteral("descrption_16"), QStringLiteral("descrption_16w"),
        QStringLiteral("web_16"), QStringLiteral("web_16w"), QStringLiteral("debug_16"),
        QStringLiteral("debug_16w"), QStringLiteral("about_16"), QStringLiteral("about_16w"),
        QStringLiteral("blockStartMarker"), QStringLiteral("blockEndMarker"),
        QStringLiteral("blockFoldedMarker"), QStringLiteral("blockFoldedTrailMarker"),
        QStringLiteral("bookmarksimg"),
    };
    return names;
}

}

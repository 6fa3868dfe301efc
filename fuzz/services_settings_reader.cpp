// The settings reader on any file's bytes, as a reading at start and an import hand them over
// (decoded in the encoding they declare, then checked): checking and loading never crash or
// hang, and whatever a file loads is written and read back to the same values (the writer's
// round trip).
#include "FuzzSupport.h"

#include "services/ClassSettings.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Values as the file holds them: text.
QStringList texts(const OrderedMap& items)
{
    QStringList out;
    for (const auto& [key, value] : items)
        out << key + QLatin1Char('=') + value.toString();
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClassSettings* store = nullptr;
    static OrderedMap defaults;
    if (!store) {
        const QString home = fuzzsupport::start();
        qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        ClassSettings::setSettingsfile(home + QStringLiteral("/racesheet.xml"));
        store = new ClassSettings(nullptr, nullptr, {QStringLiteral("Racesheet"), QStringLiteral("6.4.3")});
        defaults = ClassSettings::Items();
    }
    ClassSettings::SetItems(defaults);
    if (!store->checkSettingsFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    store->Load_XML_Settings();

    // Written and read again over placeholders, every value that is not empty comes back (an
    // empty element leaves a value as it is, so empty ones are kept as they are).
    const OrderedMap loaded = ClassSettings::Items();
    store->Write_XML_Settings();
    const QString written = store->xml_content_settings;
    OrderedMap placeholders = loaded;
    for (const auto& [key, value] : loaded)
        if (!value.toString().isEmpty())
            placeholders.insert(key, QStringLiteral("(placeholder)"));
    ClassSettings::SetItems(placeholders);
    const bool readBack = store->Check_XML_Settings();
    if (readBack)
        store->Load_XML_Settings();
    if (!readBack || texts(ClassSettings::Items()) != texts(loaded)) {
        std::fprintf(stderr, "settings written from a loaded file do not read back the same:\n%s\n",
                     qPrintable(written));
        std::abort();
    }
    return 0;
}

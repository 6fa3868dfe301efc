/*
 * Looks colours up in two tables, one per appearance, whose entries hold a colour, a provider
 * still to be asked, or nothing. A read settles the entry: a provider is replaced by its answer,
 * and a missing or blank entry is computed from the other table. Keys computed that way are listed
 * in mDerived, so a change of appearance can blank just those.
 */
#include "ViewColours.h"

#include "EditFieldGlobals.h"

namespace editor {

namespace G = EditFieldGlobals;

QString ViewColours::getKey(const QString& key)
{
    QString k = key;
    const qsizetype at = k.indexOf(QLatin1String(".Set"));
    if (at >= 0)
        k.replace(at, 4, QStringLiteral(".Get"));
    return k;
}

Color ViewColours::get(const QString& key)
{
    const bool dark = G::IsDarkMode();
    auto& own = dark ? mDark : mLight;
    auto& other = dark ? mLight : mDark;
    auto it = own.find(key);
    if (it != own.end()) {
        if (auto* c = std::get_if<Color>(&it->second))
            return *c;
        if (auto* p = std::get_if<Provider>(&it->second)) {
            const Color c = (*p)();
            it->second = c;
            return c;
        }
    }
    // Stays 0 when the other appearance has nothing either. A provider found there is asked, but
    // its entry is left as it is.
    Color base = 0;
    auto o = other.find(key);
    if (o != other.end()) {
        if (auto* c = std::get_if<Color>(&o->second))
            base = *c;
        else if (auto* p = std::get_if<Provider>(&o->second))
            base = (*p)();
    }
    const Color derived = dark ? G::AdjustColorForDarkMode(base) : G::InvertedModeColor(base);
    own[key] = derived;
    mDerived[dark ? 1 : 0].insert(key);
    return derived;
}

void ViewColours::setLight(Color c, const QString& key)
{
    const QString k = getKey(key);
    mLight[k] = c;
    // The key now counts as assigned, so forgetDerived must not blank it.
    mDerived[0].erase(k);
    mDerived[1].erase(k);
    if (!G::SupportDarkMode())
        return;
    // In the light appearance the dark entry is only blanked, and get derives it on the first dark
    // read.
    if (G::IsDarkMode())
        mDark[k] = k == QLatin1String("ZideruVodeVidaz.BackColor.Get") ? Color(0x171717) : G::AdjustColorForDarkMode(c);
    else
        mDark[k] = std::monostate{};
}

void ViewColours::setProvider(Provider provider, const QString& key)
{
    const QString k = getKey(key);
    mLight[k] = provider;
    mDark[k] = provider;
    mDerived[0].erase(k);
    mDerived[1].erase(k);
}

void ViewColours::forgetDerived()
{
    // Colours derived by reading follow the desktop's colours of the new appearance; assigned
    // colours and those a provider gave stay.
    for (int dark = 0; dark < 2; ++dark) {
        auto& table = dark ? mDark : mLight;
        for (const QString& key : mDerived[dark])
            table[key] = std::monostate{};
        mDerived[dark].clear();
    }
}

} // namespace editor

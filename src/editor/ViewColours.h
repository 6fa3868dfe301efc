// The colours of one view, by key ("ZideruVodeVidaz.TextColor.Get"), for the light and the
// dark appearance. A colour assigned for the light appearance gives the dark one; a colour
// read where the current appearance has none is derived from the other and remembered until
// the appearance changes.
#pragma once

#include "TextSegment.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <variant>

namespace editor {

class ViewColours {
public:
    using Provider = std::function<Color()>;

    // The colour for the current appearance; a provider is asked once and its colour kept.
    Color get(const QString& key);
    // The light colour (".Set" in key stands for ".Get"); the dark one follows.
    void setLight(Color c, const QString& key);
    // Both appearances ask provider.
    void setProvider(Provider provider, const QString& key);
    // A light colour was assigned or derived for key.
    bool hasLight(const QString& key) const { return mLight.count(key) > 0; }
    // Derived colours are derived again on the next read; assigned ones stay.
    void forgetDerived();

private:
    using Entry = std::variant<std::monostate, Color, Provider>;
    static QString getKey(const QString& key);

    std::map<QString, Entry> mLight;
    std::map<QString, Entry> mDark;
    std::set<QString> mDerived[2];   // light, dark: entries made by reading
};

} // namespace editor

#pragma once
// Row makers of the settings window's control tables: the colours, fonts and kinds a control gets
// unless its row says otherwise. Geometry is in window coordinates.
#include "widgets/ControlFactory.h"

namespace SettingsRows {

inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kWarning(0xFF, 0x54, 0x4D);
inline const QString kTabs = QStringLiteral("tab_settings");

// A control on a (1-based) page of the tab panel.
inline ControlSpec onPage(int page, const QString& name, ControlKind kind, int l, int t, int w, int h, int tab)
{
    auto s = control(name, kind, kTabs, l, t, w, h).onPage(page);
    s.tabIndex = tab;
    return s;
}

inline ControlSpec label(ControlSpec s, const QString& caption)
{
    return s.text(caption).colour(kBlack);
}

inline ControlSpec field(ControlSpec s)
{
    return s.tab(s.tabIndex).background(kWhite).colour(kBlack);
}

// Focusable kinds take the focus in tab order.
inline ControlSpec input(ControlSpec s)
{
    return s.tab(s.tabIndex);
}

// A number as the port check reads it: digits with an optional sign and decimal point.
inline bool isNumeric(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty();
}

}

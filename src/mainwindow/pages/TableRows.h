#pragma once
// Row makers shared by the control tables of the window and its pages: the colours and kinds a
// caption, a text field and a pop-up menu get unless a row says otherwise.
#include "widgets/ControlFactory.h"

namespace TableRows {

inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);
inline const QColor kGrey5E(0x5E, 0x5E, 0x5E);

inline ControlSpec label(const QString& name, const QString& parent, int l, int t, int w, int h,
                         const QString& caption)
{
    return control(name, ControlKind::Label, parent, l, t, w, h).text(caption).colour(kBlack);
}

inline ControlSpec field(const QString& name, const QString& parent, int l, int t, int w, int h, int tabIndex)
{
    return control(name, ControlKind::TextField, parent, l, t, w, h).tab(tabIndex).background(kWhite).colour(kBlack);
}

inline ControlSpec popup(const QString& name, const QString& parent, int l, int t, int w, int h, int tabIndex)
{
    return control(name, ControlKind::PopupMenu, parent, l, t, w, h).tab(tabIndex);
}

// A row on one (1-based) panel of the page panel that is its parent.
inline ControlSpec onPage(ControlSpec s, int page)
{
    return s.onPage(page);
}

}

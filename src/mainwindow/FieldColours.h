#pragma once
// The colours of a text field's marks, for the light and the dark appearance, in one table.
#include <QColor>

namespace FieldColours {

struct Mark {
    QColor back;
    QColor text;
};

enum class Kind { Warning, Error };

// Marks keep a text colour of their own in the dark appearance (blue 1, not pure black).
inline Mark mark(Kind kind, bool dark)
{
    if (kind == Kind::Warning)
        return dark ? Mark{QColor(0xFF, 0xFB, 0x00), QColor(0x00, 0x00, 0x01)}
                    : Mark{QColor(0xFF, 0xE9, 0x71), QColor(0x00, 0x00, 0x00)};
    return dark ? Mark{QColor(0xFF, 0x54, 0x4D), QColor(0x00, 0x00, 0x01)}
                : Mark{QColor(0xFF, 0x7B, 0x7B), QColor(0x00, 0x00, 0x00)};
}

// Normal colours, the same in both appearances.
inline Mark normal()
{
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00)};
}

} // namespace FieldColours

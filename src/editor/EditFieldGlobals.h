// Colour arithmetic, the desktop's appearance and small picture helpers of the editor.
// Colours are 0xAARRGGBB with AA the transparency (0 = opaque).
#pragma once

#include "TextSegment.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace editor::EditFieldGlobals {

double luminence(Color c);
double lerp(double a, double b, double t);
Color lerpColor(Color c1, Color c2, double t);
Color InvertColor(Color c);
// A colour meant for a light background made fit for a dark one, and back.
Color InvertedModeColor(Color c);
// In the dark appearance: white → the window fill, black → the text colour, else inverted.
Color AdjustColorForDarkMode(Color c);
Color DarkerColor(Color c, qint64 amount, bool followDarkMode);
Color LighterColor(Color c, qint64 amount, bool followDarkMode);
// The application palette's window colour is dark (read anew on every call).
bool IsDarkMode();
inline bool SupportDarkMode() { return true; }
// The left half of a picture; a null picture gives a null picture.
QImage loadMaskedPicture(const QImage& picture);
// Leading characters the two strings share, letter case ignored.
qint64 LongestCommonPrefixIndex(const QString& a, const QString& b);

// The desktop's colours now.
Color systemFillColor();
Color systemTextColor();
Color systemHighlightColor();

QColor toQColor(Color c);
Color fromQColor(const QColor& c);

} // namespace editor::EditFieldGlobals

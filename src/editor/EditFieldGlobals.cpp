/*
 * Computes editor colours channel by channel and adapts them to the desktop's light or dark
 * appearance. Channels are unpacked, changed and packed again by rgb, which leaves the top byte
 * zero, so blends and shifts come out opaque. The appearance is judged from the current
 * application palette, so a palette change shows on the next call. Separate helpers crop a picture
 * and compare string beginnings.
 */
#include "EditFieldGlobals.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace editor::EditFieldGlobals {

namespace {

constexpr Color kWhite = 0x00FFFFFF;
constexpr Color kBlack = 0x00000000;

int red(Color c) { return int((c >> 16) & 0xFF); }
int green(Color c) { return int((c >> 8) & 0xFF); }
int blue(Color c) { return int(c & 0xFF); }
Color rgb(qint64 r, qint64 g, qint64 b) { return Color((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF)); }

// Clamps before packing, because rgb keeps only the low eight bits: 250 + 10 would otherwise wrap
// to 4.
Color shifted(Color c, qint64 delta)
{
    auto channel = [delta](int v) -> qint64 {
        const qint64 s = qint64(v) + delta;
        if (double(s) > 255.0)
            return 255;
        if (double(s) < 0.0)
            return 0;
        return s;
    };
    return rgb(channel(red(c)), channel(green(c)), channel(blue(c)));
}

QPalette palette() { return QGuiApplication::palette(); }

} // namespace

// Weights red 2, green 3 and blue 1 in sixths, giving 0 for black and 1 for white.
double luminence(Color c) { return double(red(c) + red(c) + blue(c) + green(c) + green(c) + green(c)) / 6.0 / 255.0; }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Color lerpColor(Color c1, Color c2, double t)
{
    return rgb(qint64(lerp(red(c1), red(c2), t)), qint64(lerp(green(c1), green(c2), t)), qint64(lerp(blue(c1), blue(c2), t)));
}

Color InvertColor(Color c) { return rgb(255 - red(c), 255 - green(c), 255 - blue(c)); }

Color InvertedModeColor(Color c)
{
    // The match includes the top byte, so a partly transparent black or white goes on to the
    // blend.
    if (c == kBlack)
        return kWhite;
    if (c == kWhite)
        return kBlack;
    const double l = luminence(c);
    if (l > 0.6)
        return lerpColor(c, kBlack, l * 0.7);
    // The darker the colour, the stronger the pull to white: 0x808080 has l of about 0.502, so t
    // is about 0.349 and 128 becomes 172.
    return lerpColor(c, kWhite, (1 - l) * 0.7);
}

Color AdjustColorForDarkMode(Color c)
{
    if (!IsDarkMode())
        return c;
    if (c == kWhite)
        return systemFillColor();
    if (c == kBlack)
        return systemTextColor();
    return InvertedModeColor(c);
}

Color DarkerColor(Color c, qint64 amount, bool followDarkMode)
{
    // The dark appearance flips the sign, so a positive amount brightens there.
    return shifted(c, followDarkMode && IsDarkMode() ? amount : -amount);
}

Color LighterColor(Color c, qint64 amount, bool followDarkMode)
{
    return shifted(c, followDarkMode && IsDarkMode() ? -amount : amount);
}

bool IsDarkMode() { return palette().color(QPalette::Window).lightness() < 128; }

QImage loadMaskedPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // An odd width rounds down, and drawing at the origin clips away the right half.
    QImage half(int(picture.width() / 2.0), picture.height(), QImage::Format_ARGB32_Premultiplied);
    half.fill(Qt::transparent);
    QPainter p(&half);
    p.drawImage(0, 0, picture);
    return half;
}

qint64 LongestCommonPrefixIndex(const QString& a, const QString& b)
{
    // Compares whole code points, so a surrogate pair counts as one in the result.
    const QList<uint> x = a.toUcs4(), y = b.toUcs4();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t cx = x[i], cy = y[i];
        if (QString::fromUcs4(&cx, 1).compare(QString::fromUcs4(&cy, 1), Qt::CaseInsensitive) != 0)
            return i;
    }
    return n;
}

Color systemFillColor() { return fromQColor(palette().color(QPalette::Window)); }
Color systemTextColor() { return fromQColor(palette().color(QPalette::WindowText)); }
Color systemHighlightColor() { return fromQColor(palette().color(QPalette::Highlight)); }

QColor toQColor(Color c) { return QColor(red(c), green(c), blue(c), 255 - int((c >> 24) & 0xFF)); }

Color fromQColor(const QColor& c) { return Color(255 - c.alpha()) << 24 | rgb(c.red(), c.green(), c.blue()); }

} // namespace editor::EditFieldGlobals

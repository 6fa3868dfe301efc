#pragma once
// Contrast of rendered colours as the accessibility guidelines measure it: relative luminance of
// sRGB colours, and the ratio (lighter + 0.05) / (darker + 0.05), from 1 to 21.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

inline double luminance(const QColor& c)
{
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

inline double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The strongest contrast of any pixel of the picture's area to the colour behind it: the
// contrast of the text or icon drawn there.
inline double strongestContrast(const QImage& img, const QRect& area, const QColor& behind)
{
    double best = 1;
    const QRect inside = area.intersected(img.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(img.pixelColor(x, y), behind));
    return best;
}

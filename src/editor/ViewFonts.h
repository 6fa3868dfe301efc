// The fonts a view measures and paints with, resolved from a name and size and kept with
// their metrics until the name or size changes.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <optional>
#include <utility>

namespace editor {

class ViewFonts {
public:
    struct Style {
        QFont font;
        QFontMetricsF metrics;
    };
    // "System" and "smallSystem" (and "") name the system font; size 0 means 12 points.
    // Kerning and shaping are off, so that sums of measured pieces equal the drawn width.
    static QFont resolve(const QString& name, qint64 size);
    // The text font in a style; made once per name and size.
    const Style& text(const QString& name, qint64 size, bool bold, bool italic, bool underline);
    const QFont& numbers(const QString& name, qint64 size);

private:
    std::optional<Style> styles[8];   // for textFor; index: bold 1, italic 2, underline 4
    std::pair<QString, qint64> textFor;
    QFont numbersFont;
    std::pair<QString, qint64> numbersFor{QString(), -1};
};

} // namespace editor

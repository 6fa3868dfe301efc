/*
 * Turns a font name and size into fonts ready for measuring and painting, and caches them. Text
 * styles are built one at a time on first request, and a new name or size drops all eight slots;
 * the number font is a single cached copy. A reference returned by text is therefore good only
 * until text is called with another name or size.
 */
#include "ViewFonts.h"

#include <QFontDatabase>

namespace editor {

QFont ViewFonts::resolve(const QString& name, qint64 size)
{
    QFont f;
    if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("smallSystem"), Qt::CaseInsensitive) == 0)
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        f = QFont(name);
    f.setPointSizeF(size > 0 ? double(size) : 12.0);
    // Sums of measured pieces then equal the drawn width; plain text needs no shaping, which
    // measuring and drawing would otherwise run for every piece.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

const ViewFonts::Style& ViewFonts::text(const QString& name, qint64 size, bool bold, bool italic, bool underline)
{
    if (textFor != std::make_pair(name, size)) {
        for (auto& s : styles)
            s.reset();
        textFor = {name, size};
    }
    // Each flag is one bit of the index: bold with underline is 1 + 4 = 5.
    auto& slot = styles[(bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)];
    if (!slot) {
        QFont f = resolve(name, size);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        slot.emplace(Style{f, QFontMetricsF(f)});
    }
    return *slot;
}

const QFont& ViewFonts::numbers(const QString& name, qint64 size)
{
    if (numbersFor != std::make_pair(name, size)) {
        numbersFont = resolve(name, size);
        numbersFor = {name, size};
    }
    return numbersFont;
}

} // namespace editor

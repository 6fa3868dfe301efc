// Styled runs of one line: words, blanks, tabs, the delimiter and placeholders.
// Offsets count characters from the start of the segment's line.
#pragma once

#include "DataRange.h"

#include <QString>

#include <memory>
#include <vector>

namespace editor {

// 0xAARRGGBB with AA the transparency (0 = opaque); 0 is opaque black and means "none"
// where a colour is optional.
using Color = quint32;

class TextSegment : public DataRange {
public:
    enum Kind : qint64 { Text = 0, Space = 1, Tab = 2, Delimiter = 3, Placeholder = 4 };

    TextSegment() : TextSegment(0, 0, Text, 0, 0, false, false, false) {}
    TextSegment(qint64 offset, qint64 length, qint64 type, Color textColor, Color backgroundColor, bool bold, bool italic,
                bool underline);

    // A plain segment with the same range, styles and measured width (ID not copied).
    virtual std::shared_ptr<TextSegment> Clone() const;
    // Keeps the first count characters; returns the rest as a new segment of the same kind.
    // Both widths are reset.
    std::shared_ptr<TextSegment> SplitAtLength(qint64 count);

    qint64 Type = Text;
    Color TextColor = 0;
    Color BackgroundColor = 0;
    bool HasBackgroundColor = false;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    double Width = -1;   // below 0: not measured
    QString lastFont;    // font of the last measuring
    qint64 lastSize = 0;
    QString ID;

protected:
    void copyStyleTo(TextSegment& other) const;
};

class TextPlaceholder : public TextSegment {
public:
    static constexpr Color kDefaultBox = 0xE9EFFA;

    // textOffset counts from the start of the line, like offset.
    TextPlaceholder(qint64 offset, qint64 length, qint64 textOffset, qint64 textLength, Color textColor,
                    Color placeholderBackgroundColor, bool bold, bool italic, bool underline);

    // Both ends are outside: a caret just before or just after the placeholder is not in it.
    bool InRange(qint64 position) const override { return Offset() < position && position < Offset() + Length(); }
    std::shared_ptr<TextSegment> Clone() const override;

    Color placeholderBackgroundColor;
    DataRange textRange;
};

using Segments = std::vector<std::shared_ptr<TextSegment>>;
using Placeholders = std::vector<std::shared_ptr<TextPlaceholder>>;

// A coloured range of characters of the whole text over lines StartLine..EndLine.
class CharSelection : public DataRange {
public:
    CharSelection(qint64 offset, qint64 length, qint64 startLine, qint64 endLine, Color color)
        : DataRange(offset, length), StartLine(startLine), EndLine(endLine), SelectionColor(color)
    {
    }
    qint64 StartLine;
    qint64 EndLine;
    Color SelectionColor;
    bool LosesFocus = true;

    // Coloured ranges of the view: an empty range that keeps its colour with the focus gone.
    CharSelection() : CharSelection(0, 0, 0, 0, 0) { LosesFocus = false; }
    bool Rounded = false;
    // Both line ends count.
    bool IsLineIndexInRange(qint64 lineIndex) const { return StartLine <= lineIndex && lineIndex <= EndLine; }
    // How other lies against this range: 0 apart or touching, 1 other starts inside and runs
    // to the end or past it, 2 this inside other, 3 this is other's end part, 4 this starts
    // inside other and runs past its end, 5 other inside this, 6 this is other's start part,
    // 7 the same range.
    qint64 OverlapsSelection(const CharSelection& other) const;
};

} // namespace editor

/*
 * Builds, copies and splits the styled runs of a line. SplitAtLength makes its second part through
 * the virtual Clone, so splitting a placeholder gives another placeholder. A clone takes over the
 * measured width with its font and size, while a split marks both parts as unmeasured.
 */
#include "TextSegment.h"

namespace editor {

TextSegment::TextSegment(qint64 offset, qint64 length, qint64 type, Color textColor, Color backgroundColor, bool bold,
                         bool italic, bool underline)
    : DataRange(offset, length), Type(type), TextColor(textColor), BackgroundColor(backgroundColor),
      HasBackgroundColor(backgroundColor != 0), Bold(bold), Italic(italic), Underline(underline)
{
}

void TextSegment::copyStyleTo(TextSegment& o) const
{
    o.BackgroundColor = BackgroundColor;
    o.Bold = Bold;
    o.HasBackgroundColor = HasBackgroundColor;
    o.Italic = Italic;
    o.lastFont = lastFont;
    o.lastSize = lastSize;
    o.TextColor = TextColor;
    o.Type = Type;
    o.Underline = Underline;
    o.Width = Width;
}

std::shared_ptr<TextSegment> TextSegment::Clone() const
{
    auto copy = std::make_shared<TextSegment>();
    copyStyleTo(*copy);
    copy->setOffset(Offset());
    copy->setLength(Length());
    return copy;
}

std::shared_ptr<TextSegment> TextSegment::SplitAtLength(qint64 count)
{
    // Cloned before this segment is cut, since the rest is worked out from the full length. Offset
    // 4, length 10 and count 3 leave length 3 here and give the new segment offset 7 and length 7.
    // A count outside 0..Length() would give one part a negative length.
    std::shared_ptr<TextSegment> second = Clone();
    second->setOffset(second->Offset() + count);
    second->setLength(Length() - count);
    second->Width = -1;
    setLength(count);
    Width = -1;
    return second;
}

TextPlaceholder::TextPlaceholder(qint64 offset, qint64 length, qint64 textOffset, qint64 textLength, Color textColor,
                                 Color placeholderBackgroundColor, bool bold, bool italic, bool underline)
    : TextSegment(offset, length, Placeholder, textColor, 0, bold, italic, underline),
      placeholderBackgroundColor(placeholderBackgroundColor ? placeholderBackgroundColor : kDefaultBox),
      textRange(textOffset, textLength)
{
}

std::shared_ptr<TextSegment> TextPlaceholder::Clone() const
{
    auto copy = std::make_shared<TextPlaceholder>(Offset(), Length(), textRange.Offset(), textRange.Length(), TextColor,
                                                  BackgroundColor, Bold, Italic, Underline);
    copy->lastFont = lastFont;
    copy->lastSize = lastSize;
    copy->Type = Type;
    copy->Width = Width;
    // Set directly because the constructor turns a box colour of 0 into the default.
    copy->placeholderBackgroundColor = placeholderBackgroundColor;
    return copy;
}

} // namespace editor

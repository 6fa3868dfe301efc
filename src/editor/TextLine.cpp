// A line handle's reads and writes go to the table's arrays and side records.
#include "LineManager.h"

#include "HighlightDefinition.h"
#include "Message.h"
#include "Utf8.h"

#include <algorithm>
#include <stdexcept>

namespace editor {

// The handle holds a line id, not a position, so the index is looked up in the table on each call.
// A null table or another generation gives -1 without a lookup. The last index found is kept as
// the hint for the next search; a failed search leaves the hint as it was.
qint64 TextLine::index() const
{
    if (!table || generation != table->generation)
        return -1;
    const qint64 i = table->indexOfId(lineId, hint);
    if (i >= 0)
        hint = i;
    return i;
}

// As index(), but throws instead of returning -1, so the accessors below can use the result to
// subscript the table's arrays without a check of their own.
qint64 TextLine::at() const
{
    const qint64 i = index();
    if (i < 0)
        throw std::logic_error("the line is no longer in the line table");
    return i;
}

qint64 TextLine::Offset() const { return table->lineOffset(at()); }
qint64 TextLine::Length() const { return table->lineLength(at()); }
qint64 TextLine::delimiterLength() const { return table->lineDelimiterLength(at()); }
bool TextLine::isDirty() const { return table->flags[at()] & LineManager::kDirty; }
void TextLine::setDirty(bool on) { table->setFlag(at(), LineManager::kDirty, on); }
bool TextLine::visible() const { return table->flags[at()] & LineManager::kVisible; }
void TextLine::setVisible(bool on) { table->setFlag(at(), LineManager::kVisible, on); }
bool TextLine::folded() const { return table->flags[at()] & LineManager::kFolded; }
void TextLine::setFolded(bool on) { table->setFlag(at(), LineManager::kFolded, on); }
bool TextLine::NeedsIndentation() const { return table->flags[at()] & LineManager::kNeedsIndent; }
void TextLine::setNeedsIndentation(bool on) { table->setFlag(at(), LineManager::kNeedsIndent, on); }
qint64 TextLine::indent() const { return table->indents[at()]; }

void TextLine::setIndent(qint64 value)
{
    const qint64 i = at();
    // Checked before the narrowing to 32 bits: 2147483648 throws here, where the cast would store
    // a different number. Nothing has been written at this point.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw std::out_of_range("indent outside the line table's range");
    table->indents.set(i, static_cast<qint32>(value));
    // An indent that has been set settles the request for one, so setting it also clears
    // NeedsIndentation.
    table->setFlag(i, LineManager::kNeedsIndent, false);
}

qint64 TextLine::isContinuedFromLine() const
{
    const auto* r = table->record(at());
    return r ? r->continuedFrom : -1;
}

void TextLine::setContinuedFromLine(qint64 line)
{
    const qint64 i = at();
    table->recordFor(i).continuedFrom = line;
    // Comes after the write, because it may drop the very record the reference from recordFor
    // points into. The other setters of side records keep the same order.
    table->dropRecordIfEmpty(i);
}

HighlightContext* TextLine::Context() const
{
    const auto* r = table->record(at());
    return r ? r->context : nullptr;
}

void TextLine::setContext(HighlightContext* context)
{
    const qint64 i = at();
    table->recordFor(i).context = context;
    table->dropRecordIfEmpty(i);
}

std::shared_ptr<SymbolTable> TextLine::LineSymbols() const
{
    const auto* r = table->record(at());
    return r ? r->symbols : nullptr;
}

void TextLine::setLineSymbols(std::shared_ptr<SymbolTable> symbols)
{
    const qint64 i = at();
    auto& r = table->recordFor(i);
    // Keeps the count of lines with symbols in step: +1 when null becomes a table, -1 when a table
    // becomes null, 0 when one replaces another. It must run before the move below, which empties
    // the argument and overwrites the old value.
    table->symbolLines += (symbols ? 1 : 0) - (r.symbols ? 1 : 0);
    r.symbols = std::move(symbols);
    table->dropRecordIfEmpty(i);
}

// Creates the attributes on the first request, so even a read through icon() leaves a record
// behind. The caller shares the object with the line: what it changes there, the line shows.
std::shared_ptr<TextLineAttributes> TextLine::getAttributes() const
{
    auto& r = table->recordFor(at());
    if (!r.attributes)
        r.attributes = std::make_shared<TextLineAttributes>();
    return r.attributes;
}

void TextLine::setAttributes(std::shared_ptr<TextLineAttributes> attributes)
{
    const qint64 i = at();
    table->recordFor(i).attributes = std::move(attributes);
    table->dropRecordIfEmpty(i);
}

QImage TextLine::icon() const
{
    const auto a = getAttributes();
    if (!a)
        throw std::logic_error("the line has no attributes record");
    return a->Icon;
}

void TextLine::setIcon(const QImage& icon)
{
    const auto a = getAttributes();
    if (!a)
        throw std::logic_error("the line has no attributes record");
    a->Icon = icon;
}

qint64 TextLine::blockIndentation() const
{
    return table->blockOf(at()).blockIndent;
}

QString TextLine::IndentationStateIn() const
{
    return table->blockOf(at()).stateIn;
}

QString TextLine::IndentationStateOut() const
{
    return table->blockOf(at()).stateOut;
}

const void* TextLine::BlockStartRule() const
{
    return table->blockOf(at()).startRule;
}

const void* TextLine::BlockEndRule() const
{
    return table->blockOf(at()).endRule;
}

// A null rule asks for a block start of any kind; otherwise the rule must be the same object, as
// pointers are compared. The flag alone is not enough: the block indent must be non-zero too.
bool TextLine::isBlockStart(const void* rule) const
{
    const qint64 i = at();
    const LineManager::BlockState& b = table->blockOf(i);
    return (table->flags[i] & LineManager::kBlockStart) && b.blockIndent != 0 && (!rule || rule == b.startRule);
}

bool TextLine::isBlockEnd(const void* rule) const
{
    const qint64 i = at();
    return (table->flags[i] & LineManager::kBlockEnd) && (!rule || rule == table->blockOf(i).endRule);
}

// Reading consumes the mark: a second call returns false until UpdateIndentationState has found
// another change.
bool TextLine::ChangedIndentStateAndReset()
{
    const qint64 i = at();
    const bool changed = table->flags[i] & LineManager::kChangedIndentState;
    table->setFlag(i, LineManager::kChangedIndentState, false);
    return changed;
}

// Works on a copy of the line's block state, which each way out writes back through store(). The
// incoming state goes through the start rule and then the end rule, and what is left becomes the
// outgoing state. Where the changed mark is concerned this only sets it;
// ChangedIndentStateAndReset clears it.
void TextLine::UpdateIndentationState(const BlockRuleSource* definition, const QString& stateIn, const QString& lineText)
{
    const qint64 i = at();
    LineManager::BlockState b = table->blockOf(i);
    bool changed = false;
    auto store = [&] {
        table->setBlock(i, b);
        if (changed)
            table->setFlag(i, LineManager::kChangedIndentState, true);
    };
    // States are compared without regard to case: "Main" after "main" is no change, and the stored
    // spelling stays.
    if (stateIn.compare(b.stateIn, Qt::CaseInsensitive) != 0) {
        b.stateIn = stateIn;
        b.stateOut = stateIn;
        changed = true;
    }
    if (table->lineLength(i) == 0) {
        b.blockIndent = 0;
        b.startRule = b.endRule = nullptr;
        table->setFlag(i, LineManager::kBlockStart, false);
        table->setFlag(i, LineManager::kBlockEnd, false);
        store();
        return;
    }
    if (!definition) {
        // Stored before the throw, so a new incoming state and its changed mark are not lost.
        store();
        throw std::invalid_argument("no syntax definition for the line's block rules");
    }
    QString state;
    b.blockIndent = definition->IsBlockStart(lineText, b.stateIn, state, b.startRule);
    if (state.compare(b.stateOut, Qt::CaseInsensitive) != 0) {
        b.stateOut = state;
        changed = true;
    }
    // The state goes in and comes out through the same variable: the end rule starts from what the
    // start rule left.
    const bool isEnd = definition->IsBlockEnd(lineText, state, state, b.endRule);
    if (state.compare(b.stateOut, Qt::CaseInsensitive) != 0) {
        b.stateOut = state;
        changed = true;
    }
    table->setFlag(i, LineManager::kBlockEnd, isEnd);
    table->setFlag(i, LineManager::kBlockStart, b.blockIndent != 0);
    store();
}

Segments TextLine::words() const
{
    // Called only for its check: a handle whose line is gone throws here instead of looking like a
    // line without segments.
    at();
    const LineManager::Cut* w = table->cachedWords(lineId);
    return w ? w->words : Segments{};
}

Placeholders TextLine::placeholders() const
{
    at();
    const LineManager::Cut* w = table->cachedWords(lineId);
    return w ? w->placeholders : Placeholders{};
}

// The offset counts from the start of the text, while placeholders count from the start of their
// line. The comparison is strict: with the line at 100 and a placeholder at 5, offset 104 finds it
// and 105 goes on to the next.
std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(qint64 offset) const
{
    const qint64 start = Offset();
    for (const auto& p : placeholders()) {
        if (start + p->Offset() > offset)
            return p;
    }
    return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(qint64 offset) const
{
    const qint64 position = offset - Offset();
    for (const auto& p : placeholders()) {
        if (p->InRange(position))
            return p;
    }
    return nullptr;
}

bool TextLine::highlighted() const { return table->flags[at()] & LineManager::kHighlighted; }

// Makes the line's segments, placeholders and symbols anew and returns the context left open at
// its end. An empty line, or one without a definition, returns null.
HighlightContext* TextLine::Highlight(const HighlightDefinition* definition, const GapBuffer& storage, HighlightContext* incoming,
                                      Color defaultColor)
{
    const qint64 i = at();
    LineManager::Cut& cut = table->wordsFor(lineId);
    cut.words.clear();
    cut.placeholders.clear();
    setLineSymbols(nullptr);
    // Cleared first, so that an exception from the definition leaves the line marked as not
    // highlighted. It also stays clear for plain text made without a definition.
    table->setFlag(i, LineManager::kHighlighted, false);
    if (table->lineLength(i) == 0)
        return nullptr;
    if (!definition) {
        ParseLine(storage, defaultColor);
        return nullptr;
    }
    // A line this long is shown plain and hands its incoming context on.
    constexpr qint64 kMaxHighlightedLineChars = 1024 * 1024;
    // A line of exactly 1048576 characters still goes through the definition; one more and it is
    // shown plain.
    if (table->lineLength(i) > kMaxHighlightedLineChars) {
        ParseLine(storage, definition->DefaultColor());
        setContext(incoming);
        table->setFlag(i, LineManager::kHighlighted, true);
        return incoming;
    }
    const QString text = QString::fromUtf8(storage.getText(table->lineOffset(i), table->lineLength(i)));
    // The carriage return gives the definition a line end to work on. Its segment must come last,
    // as it is taken off again below; symbols are scanned from the text without it.
    HighlightContext* open = definition->Highlight(text + QLatin1Char('\r'), cut.words, cut.placeholders, incoming);
    setContext(open);
    if (cut.words.empty())
        throw std::out_of_range("the definition made no segment for the line end");
    cut.words.pop_back();   // the segment of the carriage return added above
    setLineSymbols(definition->ScanSymbols(text));
    table->setFlag(i, LineManager::kHighlighted, true);
    return open;
}

void TextLine::InvalidateWords()
{
    at();
    table->dropWords(lineId);
}

// A negative tab width counts as 0 and gives an empty string; a width of 4 gives four blanks.
QString TextLine::TABCHAR() const { return QString(std::max<qint64>(table->TabWidth(), 0), QLatin1Char(' ')); }

// Cuts the line into runs of text and single tabs, blanks and delimiters, all in one colour. It
// walks UTF-8 bytes but counts characters by skipping continuation bytes: "é", tab, "b" are four
// bytes and give text (0, 1), tab (1, 1) and text (2, 1).
void TextLine::ParseLine(const GapBuffer& storage, Color defaultColor)
{
    const qint64 i = at();
    Segments& out = table->wordsFor(lineId).words;
    out.clear();
    const QByteArray text = storage.getText(table->lineOffset(i), table->lineLength(i));
    auto add = [&](qint64 offset, qint64 length, qint64 type) {
        // Empty runs are dropped; two blanks in a row would otherwise have an empty text segment
        // between them.
        if (length > 0)
            out.push_back(std::make_shared<TextSegment>(offset, length, type, defaultColor, 0, false, false, false));
    };
    qint64 pos = 0, start = 0;
    for (qsizetype b = 0; b < text.size(); ++b) {
        const char c = text[b];
        if (utf8::isContinuation(static_cast<unsigned char>(c)))
            continue;
        qint64 type = -1, length = 1;
        if (c == '\t')
            type = TextSegment::Tab;
        else if (c == ' ')
            type = TextSegment::Space;
        else if (c == '\n')
            type = TextSegment::Delimiter;
        else if (c == '\r') {
            type = TextSegment::Delimiter;
            // A CR LF pair is one delimiter of length 2. The extra step over the LF keeps it from
            // becoming a second one.
            if (b + 1 < text.size() && text[b + 1] == '\n') {
                length = 2;
                ++b;
            }
        }
        if (type >= 0) {
            add(start, pos - start, TextSegment::Text);
            add(pos, length, type);
            start = pos + length;
        }
        pos += length;
    }
    add(start, pos - start, TextSegment::Text);
}

QString TextLine::CharToDisplayAt(const GapBuffer& storage, qint64 offset, bool showInvisible) const
{
    const QByteArray c = storage.getCharAt(Offset() + offset);
    if (c == " ")
        return QStringLiteral(" ");
    if (c == "\t")
        return TABCHAR();
    if (c == "\n" || c == "\r")
        return showInvisible ? QStringLiteral("\u00b6") : QString();
    return QString::fromUtf8(c);
}

// Adds up the widths from the left. Both edges belong to a segment, so a shared edge goes to the
// left one: with widths 10 and 20, x = 10 gives the first and x = 11 the second. An x within none,
// such as 31, gives the last segment; only a line without segments gives null.
std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(qint64 x) const
{
    const Segments w = words();
    if (w.empty())
        return nullptr;
    float left = 0;
    for (const auto& segment : w) {
        const double l = left;
        if (double(x) >= l && double(x) <= l + segment->Width)
            return segment;
        left = static_cast<float>(l + segment->Width);
    }
    return w.back();
}

// Adds to ranges without clearing it, so the results of several lines can be collected in one
// list. Segment offsets are shifted by the line's start to count from the start of the text.
void TextLine::AppendHighlightedWords(std::vector<CharSelection>& ranges, qint64 lineIndex) const
{
    const qint64 lineStart = Offset();
    for (const auto& segment : words()) {
        if (segment->HasBackgroundColor)
            ranges.emplace_back(lineStart + segment->Offset(), segment->Length(), lineIndex, lineIndex, segment->BackgroundColor);
    }
}

// Turns the pointer into a reference and throws for null, so that whoever takes the result needs
// no null check.
LineManager& LinesLock::checkedTable(LineManager* t)
{
    if (!t)
        throw std::invalid_argument("LinesLock without a line table");
    return *t;
}

} // namespace editor

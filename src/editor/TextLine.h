// A line of the editor's text, as a light handle into its line table.
//
// The table keeps each line's state in dense arrays and gives every line a stable id; a
// TextLine names a line by that id, so a handle keeps meaning the same line while edits
// move it. Reading a line that an edit or a new text took out of the table throws
// std::logic_error; identity (==, qHash) stays usable.
#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

#include "TextSegment.h"

#include <memory>
#include <vector>

namespace editor {

class GapBuffer;
class Graphics;
class LineManager;
class HighlightContext;
class HighlightDefinition;

// The record that edits hand over to undo: shared, never copied.
struct TextLineAttributes {
    QImage Icon;
};

struct DocumentSymbol {
    QString Name;
    qint64 Offset = 0;
    QString Type;
};

// Symbols by name, names compared without regard to letter case; a later symbol of the same
// name replaces the earlier one in its place.
class SymbolTable {
public:
    void insert(const DocumentSymbol& symbol)
    {
        for (DocumentSymbol& s : entries) {
            if (s.Name.compare(symbol.Name, Qt::CaseInsensitive) == 0) {
                s = symbol;
                return;
            }
        }
        entries.push_back(symbol);
    }
    const DocumentSymbol* value(const QString& name) const
    {
        for (const DocumentSymbol& s : entries) {
            if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<DocumentSymbol> entries;
};

// The block rules of a syntax definition, as the line's indentation state asks them.
// A rule is an identity: two lines pair up only with the very same rule object.
class BlockRuleSource {
public:
    virtual ~BlockRuleSource() = default;
    // stateOut starts as stateIn; on a match it may take the rule's state and rule the rule.
    virtual qint64 IsBlockStart(const QString& lineText, const QString& stateIn, QString& stateOut, const void*& rule) const = 0;
    virtual bool IsBlockEnd(const QString& lineText, const QString& stateIn, QString& stateOut, const void*& rule) const = 0;
};

class TextLine {
public:
    TextLine() = default;

    bool isNull() const { return table == nullptr; }
    quint32 id() const { return lineId; }
    // The line's current index, -1 when it is no longer in the table.
    qint64 index() const;

    qint64 Offset() const;
    qint64 Length() const;
    qint64 EndOffset() const { return Offset() + Length(); }
    qint64 delimiterLength() const;

    bool isDirty() const;
    void setDirty(bool on);
    bool visible() const;
    void setVisible(bool on);
    bool folded() const;
    void setFolded(bool on);
    bool NeedsIndentation() const;
    void setNeedsIndentation(bool on);
    qint64 indent() const;
    // Clears NeedsIndentation.
    void setIndent(qint64 value);
    qint64 isContinuedFromLine() const;
    void setContinuedFromLine(qint64 line);
    HighlightContext* Context() const;
    void setContext(HighlightContext* context);
    std::shared_ptr<SymbolTable> LineSymbols() const;
    void setLineSymbols(std::shared_ptr<SymbolTable> symbols);
    // The line's own record (made on first use), not a copy.
    std::shared_ptr<TextLineAttributes> getAttributes() const;
    void setAttributes(std::shared_ptr<TextLineAttributes> attributes);
    QImage icon() const;
    void setIcon(const QImage& icon);

    // Block and indentation state for automatic indentation and folding.
    qint64 blockIndentation() const;
    QString IndentationStateIn() const;
    QString IndentationStateOut() const;
    const void* BlockStartRule() const;
    const void* BlockEndRule() const;
    // A null rule asks for any block.
    bool isBlockStart(const void* rule = nullptr) const;
    bool isBlockEnd(const void* rule = nullptr) const;
    bool ChangedIndentStateAndReset();
    qint64 VisualIndent(bool indentVisually) const { return indentVisually ? indent() : 0; }

    // The line's segments in text order, offsets from the line start; kept for recently
    // used lines only and dropped when the line's text changes.
    Segments words() const;
    Placeholders placeholders() const;
    bool HasPlaceholders() const { return !placeholders().empty(); }
    // offset counts from the start of the text. The first placeholder starting after it:
    std::shared_ptr<TextPlaceholder> NextPlaceholderFromOffset(qint64 offset) const;
    // The placeholder with offset strictly inside it (not at its first character or its end):
    std::shared_ptr<TextPlaceholder> PlaceholderForOffset(qint64 offset) const;
    void InvalidateWords();
    // Colours the line from the context the line before left open; without a definition the
    // line gets plain segments. Returns the context open at the line's end.
    HighlightContext* Highlight(const HighlightDefinition* definition, const GapBuffer& storage, HighlightContext* incoming,
                                Color defaultColor);
    bool highlighted() const;
    // Plain segments at every space, tab and line delimiter, in one colour.
    void ParseLine(const GapBuffer& storage, Color defaultColor);
    // The string a character is shown as: a tab as TABCHAR, CR and LF as a pilcrow or nothing.
    QString CharToDisplayAt(const GapBuffer& storage, qint64 offset, bool showInvisible) const;
    // The segment under x pixels from the text's left edge; the last one past either end.
    std::shared_ptr<TextSegment> LocalSegmentForXPos(qint64 x) const;
    // The segments with their own background, as ranges of the whole text.
    void AppendHighlightedWords(std::vector<CharSelection>& ranges, qint64 lineIndex) const;
    QString TABCHAR() const;
    // Lays the line out on a page from baseline y, the first row from x and further rows from x
    // truncated, each row width wide; returns the rows used (1 or more). Without wrap the line
    // ends at the first piece that does not fit. Pieces off the page are laid out, not drawn.
    // Every row takes at least one character. printedWidth (optional) gets the width laid out.
    qint64 PrinterPaint(const GapBuffer& storage, Graphics& g, double x, double y, qint64 width, Color defaultColor,
                        bool showInvisible, bool wrap, bool indentVisually, double* printedWidth = nullptr) const;
    // Judges the line in stateIn with the definition's block rules; throws std::invalid_argument
    // without a definition for a line that is not empty.
    void UpdateIndentationState(const BlockRuleSource* definition, const QString& stateIn, const QString& lineText);

    friend bool operator==(const TextLine& a, const TextLine& b)
    {
        return a.table == b.table && a.lineId == b.lineId && a.generation == b.generation;
    }
    friend bool operator!=(const TextLine& a, const TextLine& b) { return !(a == b); }
    friend size_t qHash(const TextLine& l, size_t seed = 0) { return qHash(quint64(l.lineId) | quint64(l.generation) << 32, seed); }

private:
    friend class LineManager;
    TextLine(LineManager* t, quint32 id, quint32 gen, qint64 at) : table(t), lineId(id), generation(gen), hint(at) {}
    qint64 at() const;   // index or throw

    LineManager* table = nullptr;
    quint32 lineId = 0;
    quint32 generation = 0;
    mutable qint64 hint = 0;
};

using TextLineList = QList<TextLine>;

} // namespace editor

Q_DECLARE_METATYPE(editor::TextLineList)

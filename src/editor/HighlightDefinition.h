// A syntax definition: top-level contexts joined into one search pattern, symbol rules
// joined into another, the colour of plain text and the placeholder context.
#pragma once

#include "HighlightContext.h"
#include "HighlightDefinitionRegex.h"
#include "TextLine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace editor {

// One symbol rule: a type name and the pattern that finds its symbols.
class SymbolsDefinition {
public:
    QString EntryRegex;
    QString Type;
    void appendToXMLNode(XmlNode& parent, qint64 level) const;
    // Type from the type attribute, the pattern from the last entryRegEx child.
    void loadFromXmlNode(const XmlNode& node);
};

// Block rules: a start rule's pattern object is the identity that ties its blocks' start
// and end lines together.
struct StartMarkerRule {
    std::shared_ptr<const QRegularExpression> pattern;
    qint64 indent = 0;
    std::optional<QString> newState;
    RequiredText required;
    Utf8Regex utf8;
};
struct EndMarkerRule {
    std::shared_ptr<const QRegularExpression> pattern;
    std::shared_ptr<const QRegularExpression> startPattern;
    std::optional<QString> newState;
    RequiredText required;
    Utf8Regex utf8;
};

class XmlNode;

class HighlightDefinition : public BlockRuleSource {
public:
    HighlightDefinition();
    virtual ~HighlightDefinition() = default;

    // Adds a definition document to what the definition holds; false when the document is
    // refused or an element fails (what was read before it stays). A pattern the engine
    // cannot compile fails its element.
    virtual bool LoadFromXml(const QString& text);
    // False for no file or one that cannot be opened; else the text form's answer.
    virtual bool LoadFromXml(const QFileInfo& file);
    QString ToXML() const;
    // Replaces the file as a whole; on failure an existing file stays as it was.
    bool SaveAsXml(const QFileInfo& file) const;
    // Six upper-case hex digits RRGGBB; alpha is dropped.
    static QString ColorToText(Color color);
    // "#RRGGBB" or "RRGGBB"; text without hex digits reads as black.
    static Color ColorFromText(const QString& text);
    static QString bool2YN(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }
    static bool YN2Bool(const QString& text) { return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0; }
    // A line end and level tabs (at most 20) before node; with indentEndTag also before its end tag.
    static void IndentNode(XmlNode& node, qint64 level, bool indentEndTag);

    // Judges a line in the rules of stateIn (an exact key; rules without a condition serve
    // the empty state). The first matching rule decides.
    qint64 IsBlockStart(const QString& lineText, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        return IsBlockStart(QByteArrayView(lineText.toUtf8()), stateIn, stateOut, rule);
    }
    bool IsBlockEnd(const QString& lineText, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        return IsBlockEnd(QByteArrayView(lineText.toUtf8()), stateIn, stateOut, rule);
    }
    // The same over a line's UTF-8 text; safe on any thread. checked: the text is known to be
    // well-formed UTF-8.
    qint64 IsBlockStart(QByteArrayView lineText, const QString& stateIn, QString& stateOut, const void*& rule, bool checked = false) const;
    bool IsBlockEnd(QByteArrayView lineText, const QString& stateIn, QString& stateOut, const void*& rule, bool checked = false) const;
    // Only the first continuation rule is ever tested.
    qint64 IsLineContinuation(const QString& lineText) const;
    qint64 LineContinuationIndent() const;
    bool SupportsCodeBlocks() const { return !blockStartDef.empty() && !blockEndDef.empty(); }
    // Filled by the reader, in file order; an end rule closes the start rule read before it.
    void addBlockStartRule(const QString& condition, const QString& pattern, qint64 indent, std::optional<QString> newState);
    void addBlockEndRule(const QString& condition, const QString& pattern, std::optional<QString> newState);
    void addLineContinuationRule(const QString& pattern, qint64 indent);

    QString Name() const { return _name; }
    void setName(const QString& name) { _name = name; }
    bool CaseSensitive() const { return _caseSensitive; }
    // Reaches the combined context pattern only; symbol rules always ignore letter case.
    void setCaseSensitive(bool on);
    Color DefaultColor() const { return _defaultColor; }
    void setDefaultColor(Color color) { _defaultColor = color; }

    // The first top-level context of that name (any letter case); false when there is none.
    bool ContextEnabled(const QString& name) const;
    void setContextEnabled(const QString& name, bool value);

    // Colours text (a line with one CR appended) from the context left open by the line
    // before; returns the context open at its end, or null.
    HighlightContext* Highlight(const QString& text, Segments& out, Placeholders& placeholders, HighlightContext* incoming) const;
    // Enabled top-level contexts other than the whitespace one.
    std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
    // Every context's keywords, sorted.
    QStringList Keywords() const;

    // Symbols found in one line's text, by name; null when there are none.
    std::shared_ptr<SymbolTable> ScanSymbols(const QString& text) const { return ScanSymbols(QByteArrayView(text.toUtf8())); }
    // The same over a line's UTF-8 text; safe on any thread.
    std::shared_ptr<SymbolTable> ScanSymbols(QByteArrayView text, bool checked = false) const;

    void addContext(std::shared_ptr<HighlightContext> context);
    void addSymbol(std::shared_ptr<SymbolsDefinition> rule);
    std::shared_ptr<HighlightContext> PlaceholderContextDef;

    // For the line highlighter and tests.
    const QRegularExpression& contextRegex() const { return mContextRegex; }
    const std::vector<std::shared_ptr<HighlightContext>>& subContexts() const { return mSubContexts; }
    const std::vector<qint64>& subExpressionIndex() const { return mSubExpressionIndex; }
    qint64 subExpressionCount() const { return mSubExpressionCount; }
    const std::map<QString, std::vector<StartMarkerRule>>& blockStartRules() const { return blockStartDef; }
    const std::map<QString, std::vector<EndMarkerRule>>& blockEndRules() const { return blockEndDef; }
    const std::vector<std::pair<std::shared_ptr<const QRegularExpression>, qint64>>& continuationRules() const { return lineContinuationDef; }
    const std::vector<std::shared_ptr<SymbolsDefinition>>& symbols() const { return mSymbols; }
    const QString& symbolPattern() const { return mSymbolPattern; }
    const std::vector<qint64>& symbolIndex() const { return mSymbolIndex; }
    qint64 symbolCount() const { return mSymbolCount; }

private:
    void refreshSearchString();

    QString _name;
    bool _caseSensitive = false;
    Color _defaultColor = 0;
    std::vector<std::shared_ptr<HighlightContext>> mSubContexts;
    qint64 mSubExpressionCount = 0;
    std::vector<qint64> mSubExpressionIndex;
    QRegularExpression mContextRegex;
    std::vector<std::shared_ptr<SymbolsDefinition>> mSymbols;
    qint64 mSymbolCount = 0;
    std::vector<qint64> mSymbolIndex;
    QString mSymbolPattern;
    QRegularExpression mSymbolRegex;
    Utf8Regex mSymbolUtf8;
    std::vector<RequiredText> mSymbolRequired;   // per rule
    std::map<QString, std::vector<StartMarkerRule>> blockStartDef;
    std::map<QString, std::vector<EndMarkerRule>> blockEndDef;
    std::vector<std::pair<std::shared_ptr<const QRegularExpression>, qint64>> lineContinuationDef;
    std::shared_ptr<const QRegularExpression> lastStartPattern;
};

} // namespace editor

// One context of a highlight definition: how its parent finds it (a region's start, an
// entry pattern, keywords or regular expressions), its style, and the contexts inside it,
// joined into one search pattern whose capture groups lead back to each sub-context.
#pragma once

#include "TextSegment.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace editor {

class XmlNode;

// Capture groups opened in pattern, counted as the definition's patterns are joined: every
// "(" not followed by "?", not escaped and not inside a character class.
qint64 countCaptureGroups(const QString& pattern);

// Runs of literal text that every match of a pattern holds, read from its top level
// (groups, classes, escapes and quantified characters are skipped). Not known for a
// pattern with alternatives, inline options, verbs or non-ASCII literals. Lets a caller
// pass over a line that cannot match without running the engine.
class RequiredText {
public:
    RequiredText() = default;   // not known
    RequiredText(const QString& pattern, bool caseSensitive);
    bool known() const { return mKnown; }
    bool requiresSomething() const { return mKnown && !mRuns.empty(); }
    // False only when text lacks one of the runs; text is UTF-16 or UTF-8.
    bool mayMatch(QStringView text) const;
    bool mayMatch(QByteArrayView text) const;
    // True when every text this one lets through, other lets through too.
    bool implies(const RequiredText& other) const;

private:
    struct Run {
        QByteArray text;   // lower case when folding case
        char first[2];     // the characters that start it (two letter cases)
        bool anyWide;      // a non-ASCII character may start it
    };
    template <typename Unit>
    bool holds(const Unit* text, qsizetype size, const Run& run) const;
    bool mKnown = false;
    bool mFoldCase = false;
    std::vector<Run> mRuns;   // longest first: the rarer ones fail sooner
};


// Counts characters (code points) of one string at rising UTF-16 positions without
// starting over for each position.
class CharCounter {
public:
    explicit CharCounter(const QString& text) : text(text) {}
    qint64 at(qsizetype unit);

private:
    const QString& text;
    qsizetype unit = 0;
    qint64 chars = 0;
};

// A search in progress: the expression, the text it searches and where the next search
// starts (UTF-16 position).
struct Scanner {
    const QRegularExpression* expression;
    qsizetype position;
};

class HighlightContext {
public:
    static const QString kWhitespaceName;      // "fieldwhitespace"
    static const QString kWhitespacePattern;   // a blank, a tab, an LF, or a CR with an optional LF

    HighlightContext(bool caseSensitive, bool addWhitespaceContext);

    Color BackgroundColor() const { return mBackgroundcolor; }
    // Also colours a leading whitespace sub-context; 0 means no background.
    void setBackgroundColor(Color color);
    bool HasBackgroundColor() const { return mHasbackgroundcolor; }
    Color HighlightColor = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Enabled = true;
    QString Name;
    QString StartRegEx;
    QString EntryRegEx;
    bool isPlaceholder = false;

    QString EndRegEx() const { return mEndRegex ? mEndRegex->pattern() : QString(); }
    // An empty pattern removes the end pattern.
    void setEndRegEx(const QString& pattern);
    const std::optional<QRegularExpression>& endRegex() const { return mEndRegex; }

    std::shared_ptr<HighlightContext> PlaceholderContextDef() const { return mPlaceholderContextDef; }
    // Only the first context given sticks; it becomes the last sub-context here and below.
    void setPlaceholderContextDef(const std::shared_ptr<HighlightContext>& placeholder);

    void addKeyword(const QString& keyword);
    void addRegEx(const QString& regex);
    void addSubContext(std::shared_ptr<HighlightContext> context);

    // Appends this context's element (nested contexts below it) at level tabs.
    void appendToXMLNode(XmlNode& parent, qint64 level) const;
    // Reads an element into this new context; throws on an element without its text and on
    // a pattern the engine cannot compile.
    void LoadFromXmlNode(const XmlNode& node);
    bool caseSensitive() const { return !(mScanner.patternOptions() & QRegularExpression::CaseInsensitiveOption); }

    // The pattern by which a parent finds this context.
    QString ContextSearchPattern();
    // Enabled sub-contexts other than the whitespace one.
    std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
    // This context's keywords, then those of every sub-context, depth first.
    void ListKeywords(QStringList& list) const;

    // Highlights this context's share of source, selected by match (empty for a context
    // carried over from the line before) at matchChar / matchUnit of source; source starts at
    // character lineBase of the line. Appends segments and placeholders; moves the scanner
    // past this context's share. True when a region stays open past the end of source.
    bool Highlight(const QString& source, const QString& match, qint64 matchChar, qsizetype matchUnit, qint64 lineBase,
                   Scanner& scanner, Segments& out, Placeholders& placeholders);

    // For the line highlighter.
    const QString& searchPattern() const { return mSearchPattern; }
    const std::vector<qint64>& subExpressionIndex() const { return mSubExpressionIndex; }
    qint64 subExpressionCount() const { return mSubExpressionCount; }
    const std::vector<std::shared_ptr<HighlightContext>>& subContexts() const { return mSubContexts; }
    const QStringList& keywords() const { return mKeywords; }
    const QStringList& regexes() const { return mRegexes; }
    QRegularExpression& scanner() { return mScanner; }

private:
    QString subContextPattern();
    const QRegularExpression& endExpression(QRegularExpression::PatternOptions options);
    std::optional<QRegularExpression> mEndCompiled;   // the end pattern with a scanner's options

    QStringList mKeywords;
    Color mBackgroundcolor = 0;
    bool mHasbackgroundcolor = false;
    std::optional<QRegularExpression> mEndRegex;
    std::shared_ptr<HighlightContext> mPlaceholderContextDef;
    QRegularExpression mScanner;
    QString mSearchPattern;
    QStringList mRegexes;
    std::vector<std::shared_ptr<HighlightContext>> mSubContexts;
    qint64 mSubExpressionCount = 0;
    std::vector<qint64> mSubExpressionIndex;
    QString mContextPattern;      // cache; empty means not built
    QString mSubContextPattern;   // cache; empty means not built
};

} // namespace editor

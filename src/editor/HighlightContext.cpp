#include "HighlightContext.h"

#include <algorithm>

namespace editor {

const QString HighlightContext::kWhitespaceName = QStringLiteral("fieldwhitespace");
const QString HighlightContext::kWhitespacePattern = QStringLiteral("([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))");

qint64 countCaptureGroups(const QString& pattern)
{
    qint64 count = 0;
    bool escaped = false, inClass = false, classJustOpened = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\')) {
            escaped = true;
            classJustOpened = false;
        } else if (c == QLatin1Char('(')) {
            const bool nextIsQuestion = i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('?');
            if (!inClass && !escaped && !nextIsQuestion)
                ++count;
            escaped = classJustOpened = false;
        } else if (c == QLatin1Char('[')) {
            if (inClass || escaped) {
                escaped = classJustOpened = false;
            } else {
                inClass = classJustOpened = true;
            }
        } else if (c == QLatin1Char(']')) {
            if (classJustOpened)
                classJustOpened = false;   // a literal "]" right after "["
            else
                inClass = classJustOpened = false;
        } else {
            escaped = classJustOpened = false;
        }
    }
    return count;
}

HighlightContext::HighlightContext(bool caseSensitive, bool addWhitespaceContext)
{
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    mScanner.setPatternOptions(options);
    if (addWhitespaceContext) {
        auto whitespace = std::make_shared<HighlightContext>(false, false);
        whitespace->EntryRegEx = kWhitespacePattern;
        whitespace->Name = kWhitespaceName;
        addSubContext(whitespace);
    }
}

qint64 CharCounter::at(qsizetype target)
{
    if (target < unit) {
        unit = 0;
        chars = 0;
    }
    for (; unit < target && unit < text.size(); ++unit) {
        if (!text[unit].isLowSurrogate())
            ++chars;
    }
    return chars;
}

namespace {

qint64 charCount(QStringView s)
{
    qint64 n = 0;
    for (QChar c : s)
        n += !c.isLowSurrogate();
    return n;
}

// The next search after a match: never standing still on an empty match.
qsizetype nextStart(const QRegularExpressionMatch& m) { return m.capturedLength(0) > 0 ? m.capturedEnd(0) : m.capturedEnd(0) + 1; }

} // namespace

const QRegularExpression& HighlightContext::endExpression(QRegularExpression::PatternOptions options)
{
    if (!mEndCompiled || mEndCompiled->patternOptions() != options || mEndCompiled->pattern() != EndRegEx())
        mEndCompiled.emplace(EndRegEx(), options);
    return *mEndCompiled;
}

bool HighlightContext::Highlight(const QString& source, const QString& match, qint64 matchChar, qsizetype matchUnit,
                                 qint64 lineBase, Scanner& scanner, Segments& out, Placeholders& placeholders)
{
    // Step 1: the portion this context covers.
    QString portion = match;
    bool open = false;
    if (!StartRegEx.trimmed().isEmpty() && mEndRegex) {
        const QRegularExpressionMatch end = endExpression(scanner.expression->patternOptions()).match(source, matchUnit + match.size());
        if (!end.hasMatch()) {
            portion = source.mid(matchUnit);
            scanner.position = source.size();
            open = true;
        } else {
            portion = source.mid(matchUnit, end.capturedEnd(0) - matchUnit);
            scanner.position = end.capturedEnd(0);
        }
    }
    const qint64 base = lineBase + matchChar;

    // Step 2a: one segment for a context without sub-contexts.
    if (mSearchPattern.isEmpty()) {
        if (portion.isEmpty())
            return open;
        qint64 type = TextSegment::Text;
        if (portion == QLatin1String(" "))
            type = TextSegment::Space;
        else if (portion == QLatin1String("\t"))
            type = TextSegment::Tab;
        else if (portion == QLatin1String("\n") || portion == QLatin1String("\r") || portion == QLatin1String("\r\n"))
            type = TextSegment::Delimiter;
        const bool styled = type == TextSegment::Text;
        out.push_back(std::make_shared<TextSegment>(base, charCount(portion), type, HighlightColor, mBackgroundcolor, styled && Bold,
                                                    styled && Italic, styled && Underline));
        return open;
    }

    // Step 2b: the sub-contexts found in the portion, own style in between.
    if (mScanner.pattern() != mSearchPattern)
        mScanner.setPattern(mSearchPattern);
    CharCounter chars(portion);
    qint64 q = 0;
    auto own = [&](qint64 from, qint64 length) {
        if (length > 0)
            out.push_back(std::make_shared<TextSegment>(base + from, length, TextSegment::Text, HighlightColor, mBackgroundcolor, Bold,
                                                        Italic, Underline));
    };
    QRegularExpressionMatch m = mScanner.match(portion, 0);
    while (m.hasMatch()) {
        const QString whole = m.captured(0);
        int group = -1;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
            if (m.captured(i) == whole) {
                group = i;
                break;
            }
        }
        const auto at = std::find(mSubExpressionIndex.begin(), mSubExpressionIndex.end(), group);
        if (at == mSubExpressionIndex.end())
            break;
        const auto& sub = mSubContexts[static_cast<std::size_t>(at - mSubExpressionIndex.begin())];
        const qsizetype sb = m.capturedStart(0);
        const qint64 s = chars.at(sb);
        own(q, s - q);
        q = std::max(q, s);
        qsizetype next = nextStart(m);
        if (!sub->isPlaceholder) {
            Scanner inner{&mScanner, m.capturedEnd(0)};
            sub->Highlight(portion, whole, s, sb, base, inner, out, placeholders);
            next = inner.position > sb || m.capturedLength(0) > 0 ? inner.position : sb + 1;
        } else {
            const int last = m.lastCapturedIndex();
            auto p = std::make_shared<TextPlaceholder>(base + s, charCount(whole), base + chars.at(m.capturedStart(last)),
                                                       charCount(m.captured(last)), sub->HighlightColor, sub->BackgroundColor(), sub->Bold,
                                                       sub->Italic, sub->Underline);
            out.push_back(p);
            placeholders.push_back(p);
        }
        q = std::max(q, chars.at(std::min(next, portion.size())));
        if (next > portion.size())
            break;
        m = mScanner.match(portion, next);
    }
    own(q, charCount(portion) - q);
    return open;
}

void HighlightContext::setBackgroundColor(Color color)
{
    mBackgroundcolor = color;
    if (!mSubContexts.empty() && mSubContexts.front()->Name.compare(kWhitespaceName, Qt::CaseInsensitive) == 0)
        mSubContexts.front()->setBackgroundColor(color);
    mHasbackgroundcolor = color != 0;
}

void HighlightContext::setEndRegEx(const QString& pattern)
{
    if (pattern.isEmpty())
        mEndRegex.reset();
    else
        mEndRegex.emplace(pattern, QRegularExpression::DotMatchesEverythingOption);
}

void HighlightContext::setPlaceholderContextDef(const std::shared_ptr<HighlightContext>& p)
{
    if (mPlaceholderContextDef)
        return;
    mPlaceholderContextDef = p;
    addSubContext(p);
    // A whitespace context stays a leaf: its blanks, tabs and line ends keep their own kinds,
    // and no placeholder fits inside one character of white space anyway.
    for (const auto& sub : mSubContexts) {
        if (sub != p && sub->Name.compare(kWhitespaceName, Qt::CaseInsensitive) != 0)
            sub->setPlaceholderContextDef(p);
    }
}

void HighlightContext::addKeyword(const QString& keyword)
{
    if (!keyword.isEmpty())
        mKeywords.append(keyword);
}

void HighlightContext::addRegEx(const QString& regex)
{
    if (!regex.isEmpty())
        mRegexes.append(regex);
}

void HighlightContext::addSubContext(std::shared_ptr<HighlightContext> context)
{
    if (!context)
        return;
    mSubContexts.push_back(context);
    mSubExpressionIndex.push_back(++mSubExpressionCount);
    mSubContextPattern.clear();
    mContextPattern.clear();
    const QString pattern = context->ContextSearchPattern();
    if (!mSearchPattern.isEmpty())
        mSearchPattern += QLatin1Char('|');
    mSearchPattern += QLatin1Char('(') + pattern + QLatin1Char(')');
    mSubExpressionCount += countCaptureGroups(pattern);
}

QString HighlightContext::ContextSearchPattern()
{
    if (!StartRegEx.isEmpty())
        return StartRegEx;
    if (!EntryRegEx.isEmpty())
        return EntryRegEx;
    if (!mContextPattern.isEmpty())
        return mContextPattern;
    if (!mKeywords.isEmpty())
        mContextPattern = QStringLiteral("\\b(") + mKeywords.join(QLatin1Char('|')) + QStringLiteral(")\\b");
    else if (!mRegexes.isEmpty())
        mContextPattern = QLatin1Char('(') + mRegexes.join(QLatin1Char('|')) + QLatin1Char(')');
    else
        mContextPattern = subContextPattern();
    return mContextPattern;
}

QString HighlightContext::subContextPattern()
{
    if (!mSubContextPattern.isEmpty())
        return mSubContextPattern;
    if (mSubContexts.empty())
        return {};
    QStringList parts;
    for (const auto& sub : mSubContexts)
        parts.append(sub->ContextSearchPattern());
    mSubContextPattern = QLatin1Char('(') + parts.join(QLatin1Char('|')) + QLatin1Char(')');
    return mSubContextPattern;
}

std::vector<std::shared_ptr<HighlightContext>> HighlightContext::Contexts() const
{
    std::vector<std::shared_ptr<HighlightContext>> out;
    for (const auto& sub : mSubContexts) {
        if (sub->Enabled && sub->Name.compare(kWhitespaceName, Qt::CaseInsensitive) != 0)
            out.push_back(sub);
    }
    return out;
}

void HighlightContext::ListKeywords(QStringList& list) const
{
    list += mKeywords;
    for (const auto& sub : mSubContexts)
        sub->ListKeywords(list);
}

} // namespace editor

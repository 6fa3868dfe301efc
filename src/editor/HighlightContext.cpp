#include "HighlightContext.h"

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
    for (const auto& sub : mSubContexts) {
        if (sub != p)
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

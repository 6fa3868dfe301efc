#include "HighlightDefinition.h"

#include <algorithm>

namespace editor {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

QString trimmedBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

} // namespace

HighlightDefinition::HighlightDefinition()
    : mContextRegex(QString(), QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption),
      mSymbolRegex(QString(), QRegularExpression::CaseInsensitiveOption)
{
    auto whitespace = std::make_shared<HighlightContext>(false, false);
    whitespace->EntryRegEx = HighlightContext::kWhitespacePattern;
    whitespace->Name = HighlightContext::kWhitespaceName;
    addContext(whitespace);
}

void HighlightDefinition::setCaseSensitive(bool on)
{
    _caseSensitive = on;
    QRegularExpression::PatternOptions o = mContextRegex.patternOptions();
    o.setFlag(QRegularExpression::CaseInsensitiveOption, !on);
    mContextRegex.setPatternOptions(o);
}

bool HighlightDefinition::ContextEnabled(const QString& name) const
{
    for (const auto& c : mSubContexts) {
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c->Enabled;
    }
    return false;
}

void HighlightDefinition::setContextEnabled(const QString& name, bool value)
{
    for (const auto& c : mSubContexts) {
        if (c->Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (c->Enabled != value) {
            c->Enabled = value;
            refreshSearchString();
        }
        return;
    }
}

void HighlightDefinition::addContext(std::shared_ptr<HighlightContext> context)
{
    if (!context)
        return;
    mSubContexts.push_back(context);
    if (context != PlaceholderContextDef)
        context->setPlaceholderContextDef(PlaceholderContextDef);
    mSubExpressionIndex.push_back(++mSubExpressionCount);
    mSubExpressionCount += countCaptureGroups(context->ContextSearchPattern());
    refreshSearchString();
}

void HighlightDefinition::refreshSearchString()
{
    // A disabled context keeps its groups but can never match, so the group numbers of the
    // contexts after it stay those counted when they were added.
    QStringList parts;
    for (const auto& c : mSubContexts)
        parts.append((c->Enabled ? QStringLiteral("(") : QStringLiteral("((?!)")) + c->ContextSearchPattern() + QLatin1Char(')'));
    mContextRegex.setPattern(parts.join(QLatin1Char('|')));
}

void HighlightDefinition::addSymbol(std::shared_ptr<SymbolsDefinition> rule)
{
    if (!rule)
        return;
    mSymbols.push_back(rule);
    mSymbolIndex.push_back(++mSymbolCount);
    if (!mSymbolPattern.isEmpty())
        mSymbolPattern += QLatin1Char('|');
    mSymbolPattern += QLatin1Char('(') + rule->EntryRegex + QLatin1Char(')');
    mSymbolCount += countCaptureGroups(rule->EntryRegex);
    mSymbolRegex.setPattern(mSymbolPattern);
}

std::shared_ptr<SymbolTable> HighlightDefinition::ScanSymbols(const QString& text) const
{
    if (mSymbols.empty() || !mSymbolRegex.isValid())
        return nullptr;
    auto table = std::make_shared<SymbolTable>();
    qsizetype from = 0;
    qsizetype counted = 0;   // UTF-16 units already converted to characters
    qint64 chars = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch m = mSymbolRegex.match(text, from);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart(0);
        chars += QStringView(text).mid(counted, start - counted).toUcs4().size();
        counted = start;
        const QString whole = m.captured(0);
        qint64 group = -1;
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
            if (m.captured(i) == whole) {
                group = i;
                break;
            }
        }
        const auto at = std::find(mSymbolIndex.begin(), mSymbolIndex.end(), group);
        if (at == mSymbolIndex.end())
            break;
        const QString name = trimmedBlanks(whole);
        if (!name.isEmpty())
            table->insert({name, chars, mSymbols[static_cast<std::size_t>(at - mSymbolIndex.begin())]->Type});
        // An empty match would be found again at the same place: step over one character.
        from = m.capturedEnd(0) > start ? m.capturedEnd(0) : start + 1;
    }
    return table->empty() ? nullptr : table;
}

} // namespace editor

/*
 * Applies a set of syntax rules to single lines of text: it colours a line with one joined context
 * pattern, finds symbols with a second joined pattern, and judges block starts, block ends and
 * continuations with separate rule lists. addContext and addSymbol wrap a rule's pattern in a
 * group and note that group's number; a match is then traced to its rule through the group whose
 * text equals the whole match. The order of adding matters: earlier alternatives win at the same
 * place, an end rule is tied to the start rule added last, and a context receives the placeholder
 * context known when it is added.
 */
#include "HighlightDefinition.h"

#include "Utf8.h"

#include <algorithm>

namespace editor {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Always a copy of its own: the text may be a view into a buffer that goes away.
QString trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

std::shared_ptr<const QRegularExpression> rulePattern(const QString& pattern)
{
    // Every call makes a new object, even for equal pattern text, because the object's address
    // serves as the rule's identity.
    return std::make_shared<const QRegularExpression>(pattern, QRegularExpression::CaseInsensitiveOption);
}

// A pattern the engine cannot compile matches nothing; a line without the pattern's
// literal text is passed over without the engine.
template <typename Rule>
bool found(const Rule& r, QByteArrayView text, bool checked)
{
    // A rule without a known literal text cannot be ruled out this way and goes to the engine.
    if (r.required.known() && !r.required.mayMatch(text))
        return false;
    return r.utf8.match(text, 0, nullptr, checked);
}

} // namespace

void HighlightDefinition::addBlockStartRule(const QString& condition, const QString& pattern, qint64 indent, std::optional<QString> newState)
{
    StartMarkerRule r{rulePattern(pattern), indent, std::move(newState), RequiredText(pattern, false),
                      Utf8Regex(pattern, QRegularExpression::CaseInsensitiveOption)};
    // Taken while r still holds the pointer, as the next line moves from it. A later end rule
    // stores this same pointer, which lets both ends of a block report the same rule value.
    lastStartPattern = r.pattern;
    blockStartDef[condition].push_back(std::move(r));
}

void HighlightDefinition::addBlockEndRule(const QString& condition, const QString& pattern, std::optional<QString> newState)
{
    // lastStartPattern is not cleared here, so end rules added in a row all tie to the same start
    // rule.
    blockEndDef[condition].push_back(EndMarkerRule{rulePattern(pattern), lastStartPattern, std::move(newState), RequiredText(pattern, false),
                                                   Utf8Regex(pattern, QRegularExpression::CaseInsensitiveOption)});
}

void HighlightDefinition::addLineContinuationRule(const QString& pattern, qint64 indent)
{
    lineContinuationDef.emplace_back(rulePattern(pattern), indent);
}

qint64 HighlightDefinition::IsBlockStart(QByteArrayView lineText, const QString& stateIn, QString& stateOut, const void*& rule, bool checked) const
{
    // Set first, so the state passes through unchanged when no rule matches or the matching rule
    // has no newState.
    stateOut = stateIn;
    const auto byState = blockStartDef.find(stateIn);
    if (byState == blockStartDef.end())
        return 0;
    for (const StartMarkerRule& r : byState->second) {
        if (!found(r, lineText, checked))
            continue;
        if (r.newState)
            stateOut = *r.newState;
        // Written only on a match; otherwise the caller's value stays. A matching rule may have an
        // indent of 0, which the return value alone does not tell apart from no match.
        rule = r.pattern.get();
        return r.indent;
    }
    return 0;
}

bool HighlightDefinition::IsBlockEnd(QByteArrayView lineText, const QString& stateIn, QString& stateOut, const void*& rule, bool checked) const
{
    stateOut = stateIn;
    const auto byState = blockEndDef.find(stateIn);
    if (byState == blockEndDef.end())
        return false;
    for (const EndMarkerRule& r : byState->second) {
        if (!found(r, lineText, checked))
            continue;
        if (r.newState)
            stateOut = *r.newState;
        // Reports the start rule's pattern, not the end rule's own, so that it compares equal to
        // what IsBlockStart gave for the opening line.
        rule = r.startPattern.get();
        return true;
    }
    return false;
}

qint64 HighlightDefinition::IsLineContinuation(const QString& lineText) const
{
    if (lineContinuationDef.empty())
        return 0;
    const auto& [pattern, indent] = lineContinuationDef.front();
    return pattern->isValid() && pattern->match(lineText).hasMatch() ? indent : 0;
}

qint64 HighlightDefinition::LineContinuationIndent() const
{
    // The indent is that of the first start rule filed under the empty state, and 0 when that
    // state has none; the continuation rules are not consulted.
    const auto rules = blockStartDef.find(QString());
    return rules == blockStartDef.end() || rules->second.empty() ? 0 : rules->second.front().indent;
}

HighlightDefinition::HighlightDefinition()
    : mContextRegex(QString(), QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption),
      mSymbolRegex(QString(), QRegularExpression::CaseInsensitiveOption)
{
    // Added before any other context, so whitespace holds group 1 and is the first alternative
    // tried at each place.
    auto whitespace = std::make_shared<HighlightContext>(false, false);
    whitespace->EntryRegEx = HighlightContext::kWhitespacePattern;
    whitespace->Name = HighlightContext::kWhitespaceName;
    addContext(whitespace);
}

void HighlightDefinition::setCaseSensitive(bool on)
{
    _caseSensitive = on;
    // Only the case flag changes; the pattern and the other options stay, and so do the group
    // numbers. Contexts already created are not told.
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
        // The joined pattern is rebuilt only on a real change, since a new pattern has to be
        // compiled again.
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
    // The placeholder context is not handed itself. Contexts added before PlaceholderContextDef is
    // set are given the value it had then.
    if (context != PlaceholderContextDef)
        context->setPlaceholderContextDef(PlaceholderContextDef);
    // The number of the wrapping group, after which the pattern's own groups are skipped. If the
    // count stands at 1 and a pattern with two groups is added, it gets number 2 and the count
    // becomes 4, so the next context gets 5.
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
    // Numbered like the contexts: the patterns a, (b) and c get the numbers 1, 2 and 4.
    mSymbolIndex.push_back(++mSymbolCount);
    // Empty only before the first rule, as each rule adds at least its parentheses.
    if (!mSymbolPattern.isEmpty())
        mSymbolPattern += QLatin1Char('|');
    mSymbolPattern += QLatin1Char('(') + rule->EntryRegex + QLatin1Char(')');
    mSymbolCount += countCaptureGroups(rule->EntryRegex);
    mSymbolRegex.setPattern(mSymbolPattern);
    // Compiled from the same text and options as mSymbolRegex, so both agree on group numbers.
    // Scanning uses this one; the other tells the reader whether the joined pattern is valid.
    mSymbolUtf8 = Utf8Regex(mSymbolPattern, mSymbolRegex.patternOptions());
    mSymbolRequired.emplace_back(rule->EntryRegex, false);
}

HighlightContext* HighlightDefinition::Highlight(const QString& text, Segments& out, Placeholders& placeholders,
                                                 HighlightContext* incoming) const
{
    // Two positions run side by side: the engine works in UTF-16 units (lastUnit), while segments
    // carry the character positions that chars gives for them (lastChar).
    CharCounter chars(text);
    qint64 lastChar = 0;
    qsizetype lastUnit = 0;
    HighlightContext* result = nullptr;
    auto plain = [&](qint64 from, qint64 length) {
        if (length > 0)
            out.push_back(std::make_shared<TextSegment>(from, length, TextSegment::Text, _defaultColor, 0, false, false, false));
    };
    // A context left open by the line before takes the first round without a match: it continues
    // at unit 0 with an empty matchText, before the joined pattern is tried.
    bool pending = incoming != nullptr;
    QRegularExpressionMatch m;
    if (!pending)
        m = mContextRegex.match(text, 0);
    while (pending || m.hasMatch()) {
        HighlightContext* context = nullptr;
        QString matchText;
        qsizetype matchUnit = 0, end = 0;
        if (pending) {
            context = incoming;
            pending = false;
        } else {
            matchText = m.captured(0);
            int group = -1;
            // The lowest group that holds the whole match is taken, so a wrapping group is found
            // before an inner group with the same text.
            for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
                if (m.captured(i) == matchText) {
                    group = i;
                    break;
                }
            }
            const auto at = std::find(mSubExpressionIndex.begin(), mSubExpressionIndex.end(), group);
            // Without an owning context the loop ends, and the rest of the line becomes plain text
            // below.
            if (at == mSubExpressionIndex.end())
                break;
            context = mSubContexts[static_cast<std::size_t>(at - mSubExpressionIndex.begin())].get();
            matchUnit = m.capturedStart(0);
            end = m.capturedEnd(0);
        }
        const qint64 matchChar = chars.at(matchUnit);
        plain(lastChar, matchChar - lastChar);
        lastChar = matchChar;
        lastUnit = matchUnit;
        // False only in the round of the incoming context. There end and matchUnit are both 0,
        // which would otherwise look like an empty match and push the position forward.
        const bool fromMatch = !matchText.isEmpty() || m.hasMatch();
        qsizetype next;
        if (!context->isPlaceholder) {
            Scanner scanner{&mContextRegex, end};
            // The scanner starts behind the match, and its position afterwards tells where the
            // search goes on. result keeps the last context that answered true.
            if (context->Highlight(text, matchText, lastChar, lastUnit, 0, scanner, out, placeholders))
                result = context;
            next = scanner.position;
        } else {
            // The last group that took part marks the inner text. For <(\w+)> matching "<ab>" at
            // the line's start, the placeholder covers characters 0 to 4 and its inner part starts
            // at 1 with length 2. A pattern without groups of its own leaves the wrapping group,
            // so inner and outer are the same.
            const int last = m.lastCapturedIndex();
            const qint64 innerStart = chars.at(m.capturedStart(last));
            const qint64 innerLength = chars.at(m.capturedEnd(last)) - innerStart;
            auto p = std::make_shared<TextPlaceholder>(lastChar, chars.at(end) - lastChar, innerStart, innerLength, context->HighlightColor,
                                                       context->BackgroundColor(), context->Bold, context->Italic, context->Underline);
            // Both lists share one object, so a change made through placeholders also shows in the
            // segments.
            out.push_back(p);
            placeholders.push_back(p);
            next = end;
        }
        if (fromMatch && end == matchUnit && next <= matchUnit)
            next = matchUnit + 1;   // an empty match: never stand still
        // next may pass the end: an empty match at unit 5 of a text of 5 units gives 6. The
        // position is held at 5 and the loop stops.
        lastUnit = std::min(next, text.size());
        lastChar = chars.at(lastUnit);
        if (next > text.size())
            break;
        m = mContextRegex.match(text, next);
    }
    plain(lastChar, chars.at(text.size()) - lastChar);
    return result;
}

std::vector<std::shared_ptr<HighlightContext>> HighlightDefinition::Contexts() const
{
    std::vector<std::shared_ptr<HighlightContext>> out;
    for (const auto& c : mSubContexts) {
        if (c->Enabled && c->Name.compare(HighlightContext::kWhitespaceName, Qt::CaseInsensitive) != 0)
            out.push_back(c);
    }
    return out;
}

QStringList HighlightDefinition::Keywords() const
{
    QStringList all;
    // Disabled contexts are asked too, and repeated keywords are not removed.
    for (const auto& c : mSubContexts)
        c->ListKeywords(all);
    all.sort();
    return all;
}

std::shared_ptr<SymbolTable> HighlightDefinition::ScanSymbols(QByteArrayView text, bool checked) const
{
    if (mSymbols.empty() || !mSymbolUtf8.isValid())
        return nullptr;
    // A line that holds the literal text of no rule has no symbol.
    if (std::none_of(mSymbolRequired.begin(), mSymbolRequired.end(), [&](const RequiredText& r) { return !r.known() || r.mayMatch(text); }))
        return nullptr;
    std::shared_ptr<SymbolTable> table;   // made at the first symbol
    std::vector<qsizetype> at;
    qsizetype from = 0;
    qsizetype counted = 0;   // bytes already counted as characters
    qint64 chars = 0;
    // An empty match at the very end moves from to size + 1, which ends the loop.
    while (from <= text.size() && mSymbolUtf8.match(text, from, &at, checked)) {
        // The first search starts at byte 0 and validates the whole text unless the caller vouches
        // for it; after a match the later searches can skip that work.
        checked = true;
        const qsizetype start = at[0];
        // Counts only the bytes since the previous match, so a long line is walked once. A symbol
        // at byte 3 after a two-byte letter and a space is at character 2.
        chars += static_cast<qint64>(utf8::countChars(text.data() + counted, static_cast<std::size_t>(start - counted)));
        counted = start;
        const QByteArrayView whole = text.sliced(start, at[1] - start);
        qint64 group = -1;
        for (std::size_t i = 1; i < at.size() / 2; ++i) {
            // A group that took no part has offset -1 and becomes an empty view instead of being
            // sliced.
            const QByteArrayView g = at[2 * i] < 0 ? QByteArrayView() : text.sliced(at[2 * i], at[2 * i + 1] - at[2 * i]);
            if (g == whole) {
                group = static_cast<qint64>(i);
                break;
            }
        }
        const auto rule = std::find(mSymbolIndex.begin(), mSymbolIndex.end(), group);
        if (rule == mSymbolIndex.end())
            break;
        const QString name = trimmedBlanks(QString::fromUtf8(whole));
        // A match of blanks alone is not recorded and creates no table, so a line with only such
        // matches still gives null. The recorded position is that of the untrimmed match.
        if (!name.isEmpty() && !table)
            table = std::make_shared<SymbolTable>();
        if (!name.isEmpty())
            table->insert({name, chars, mSymbols[static_cast<std::size_t>(rule - mSymbolIndex.begin())]->Type});
        // An empty match would be found again at the same place: step over one character.
        from = at[1] > start ? at[1] : start + (start < text.size() ? utf8::sequenceLength(static_cast<unsigned char>(text[start])) : 1);
    }
    return table;
}

} // namespace editor

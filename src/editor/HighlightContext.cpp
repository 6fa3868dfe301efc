/*
 * Turns the definition of a nested highlight context into regular expressions and cuts text into
 * styled segments with them. addSubContext joins the search patterns of the sub-contexts into one
 * alternation and records which capture group belongs to which, so a sub-context needs its own
 * pattern before it is added. Highlight runs that alternation over its portion, maps the group
 * that matched back to its sub-context and recurses, while gaps get the context's own style. Regex
 * positions are UTF-16 units, but segments count code points, so CharCounter translates between
 * them. RequiredText stands apart: it reads literal runs from a pattern so that a plain search can
 * rule a text out without the engine.
 */
#include "HighlightContext.h"

#include <algorithm>
#include <cstring>

namespace editor {

const QString HighlightContext::kWhitespaceName = QStringLiteral("fieldwhitespace");
// CR and LF together are one match, so Highlight sees "\r\n" as a single delimiter and not as two
// line ends.
const QString HighlightContext::kWhitespacePattern = QStringLiteral("([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))");

// Walks the pattern once with three flags. The result must agree with the engine's own numbering,
// because addSubContext derives the group number of each later sub-context from it. For
// "(a)(?:b)[(]" the count is 1: the second parenthesis is followed by "?" and the third stands in
// a class.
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

namespace {

// Index just past the group or class that opens at i, or -1 when it is not closed or
// holds something the reader does not follow (a POSIX class).
qsizetype skipGroup(const QString& p, qsizetype i)
{
    // i must stand on the opening "(" or "[". Depth counts parentheses only, so it stays 0 when
    // the scan began at a class, and the class's closing bracket then ends it.
    int depth = 0;
    bool inClass = false;
    for (; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('\\')) {
            // Steps over the escaped character too, so that "\)" or "\]" closes nothing.
            ++i;
        } else if (inClass) {
            if (c == QLatin1Char('[') && i + 1 < p.size() && p[i + 1] == QLatin1Char(':'))
                return -1;
            if (c == QLatin1Char(']')) {
                inClass = false;
                if (depth == 0)
                    return i + 1;
            }
        } else if (c == QLatin1Char('[')) {
            inClass = true;
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char('^'))
                ++i;
            if (i + 1 < p.size() && p[i + 1] == QLatin1Char(']'))
                ++i;   // a "]" right after the opening stands for itself
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0)
                return i + 1;
            if (depth < 0)
                return -1;
        }
    }
    return -1;
}

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Letters that a non-ASCII character matches without letter case (the Kelvin sign, the long s).
inline bool wideFolds(char c) { return c == 'k' || c == 's'; }

// The first place at or after from holding c, or size.
qsizetype findUnit(const unsigned char* text, qsizetype from, qsizetype size, char c)
{
    // size serves as "not found" in both overloads, so holds can take the smaller of two results
    // without a special case. from must not exceed size.
    const void* at = std::memchr(text + from, static_cast<unsigned char>(c), static_cast<std::size_t>(size - from));
    return at ? static_cast<const unsigned char*>(at) - text : size;
}
qsizetype findUnit(const char16_t* text, qsizetype from, qsizetype size, char c)
{
    const qsizetype at = QStringView(text + from, size - from).indexOf(QLatin1Char(c));
    return at < 0 ? size : from + at;
}

} // namespace

// Reads the pattern atom by atom and gathers neighbouring plain characters into runs. mKnown is
// set only on the last line, so every early return leaves the pattern not known. The pattern
// "ab+cd" gives the runs "cd" and "a": the quantified b ends the first run and is itself dropped.
RequiredText::RequiredText(const QString& p, bool caseSensitive) : mFoldCase(!caseSensitive)
{
    // Inline options, verbs and quoting change how the rest reads: give up on them.
    if (p.contains(QLatin1String("(*")) || p.contains(QLatin1String("\\Q")))
        return;
    // Only plain groups and lookarounds pass. Anything else after "(?", such as an option or a
    // named group, gives up, and so does an escaped parenthesis followed by "?", which merely
    // costs the shortcut.
    for (qsizetype i = p.indexOf(QLatin1String("(?")); i >= 0; i = p.indexOf(QLatin1String("(?"), i + 2)) {
        const QStringView rest = QStringView(p).mid(i + 2);
        if (!rest.startsWith(QLatin1Char(':')) && !rest.startsWith(QLatin1Char('=')) && !rest.startsWith(QLatin1Char('!')) &&
            !rest.startsWith(QLatin1String("<=")) && !rest.startsWith(QLatin1String("<!")))
            return;
    }
    // These escapes stand for a character class, a position or a control character. They end the
    // current run but do not stop the reading.
    static const QString kAtomEscapes = QStringLiteral("sSdDwWbBhHvVRAzZGtnrf");
    static const QString kQuantifiers = QStringLiteral("?*+{");
    QByteArray run;
    const auto endRun = [&] {
        if (run.isEmpty())
            return;
        const char first = run[0];
        // When folding, the run is already lower case, so the two first characters for "key" are k
        // and K, and anyWide is true because a non-ASCII character may match k. Without folding
        // both entries are the same.
        Run r{run, {first, mFoldCase ? char(QChar::toUpper(uint(first))) : first}, mFoldCase && wideFolds(first)};
        mRuns.push_back(std::move(r));
        run.clear();
    };
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        qsizetype next = i + 1;
        bool literal = false;
        QChar ch = c;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= p.size())
                return;
            ch = p[i + 1];
            next = i + 2;
            if (ch.isLetterOrNumber()) {
                if (!kAtomEscapes.contains(ch))
                    return;   // hex, octal, back references, properties: not followed
            } else {
                literal = true;   // escaped punctuation stands for itself
            }
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            // The whole group or class counts as one atom that is not literal. Its content is not
            // required text, since it may hold alternatives.
            next = skipGroup(p, i);
            if (next < 0)
                return;
        } else if (c == QLatin1Char('|') || c == QLatin1Char(')') || c == QLatin1Char('{')) {
            return;   // alternatives, or a brace the reader cannot tell from a quantifier
        } else if (!QStringLiteral(".^$?*+").contains(c)) {
            literal = true;
        } else if (kQuantifiers.contains(c)) {
            return;   // a quantifier with nothing before it
        }
        // Runs are kept as single bytes and compared unit by unit, which works for both UTF-16 and
        // UTF-8 only while they are ASCII.
        if (literal && ch.unicode() >= 0x80)
            return;
        // A quantified character may be missing or repeated, so it cannot join its neighbours in a
        // run. The quantifier is consumed here together with its lazy or possessive suffix,
        // otherwise the suffix would be read as an atom of its own.
        const bool quantified = next < p.size() && kQuantifiers.contains(p[next]);
        if (quantified) {
            if (p[next] == QLatin1Char('{'))
                return;
            ++next;
            if (next < p.size() && (p[next] == QLatin1Char('?') || p[next] == QLatin1Char('+')))
                ++next;   // lazy or possessive
        }
        if (literal && !quantified)
            run += mFoldCase ? lowerAscii(char(ch.unicode())) : char(ch.unicode());
        else
            endRun();
        i = next;
    }
    // A pattern that ends in a literal still has its last run pending here.
    endRun();
    std::stable_sort(mRuns.begin(), mRuns.end(), [](const Run& a, const Run& b) { return a.text.size() > b.text.size(); });
    mKnown = true;
}

template <typename Unit>
bool RequiredText::holds(const Unit* text, qsizetype size, const Run& run) const
{
    // Without letter case a non-ASCII character may stand for "k" or "s" (the Kelvin sign,
    // the long s): there it counts as that letter.
    const qsizetype n = run.text.size();
    const char* r = run.text.constData();
    const auto same = [&](Unit u, char c) {
        if (u >= 0x80)
            return mFoldCase && wideFolds(c);
        return (mFoldCase ? lowerAscii(char(u)) : char(u)) == c;
    };
    // Last start at which the run still fits. It also keeps text[i + k] below inside the text.
    const qsizetype last = size - n;
    if (last < 0)
        return false;
    const bool twoCases = run.first[1] != run.first[0];
    // -1 means not searched yet. With a single letter case next1 starts at size, so it is never
    // searched and never wins the minimum against a real hit.
    qsizetype next0 = -1, next1 = twoCases ? -1 : size;
    for (qsizetype i = 0; i <= last; ++i) {
        if (run.anyWide) {
            if (!same(text[i], r[0]))
                continue;
        } else {
            // Jump to the next place either letter case of the first character stands.
            if (next0 < i)
                next0 = findUnit(text, i, size, run.first[0]);
            if (next1 < i)
                next1 = findUnit(text, i, size, run.first[1]);
            // Both positions are remembered until i passes them, so neither search reads the same
            // stretch twice, even when one letter case is rare.
            i = std::min(next0, next1);
            if (i > last)
                return false;
        }
        // The first character is already known to match, by same or by the jump, so the comparison
        // starts at the second.
        qsizetype k = 1;
        while (k < n && same(text[i + k], r[k]))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool RequiredText::mayMatch(QStringView text) const
{
    // Each run is looked for on its own, with no regard to order: runs "ab" and "cd" let "cdab"
    // through. True therefore means only that the engine has to decide.
    for (const Run& run : mRuns) {
        if (!holds(text.utf16(), text.size(), run))
            return false;
    }
    return true;
}

bool RequiredText::mayMatch(QByteArrayView text) const
{
    for (const Run& run : mRuns) {
        // Read as unsigned char, bytes of a multi-byte character are 0x80 or more. As signed char
        // they would be negative and miss the non-ASCII test in holds.
        if (!holds(reinterpret_cast<const unsigned char*>(text.data()), text.size(), run))
            return false;
    }
    return true;
}

bool RequiredText::implies(const RequiredText& other) const
{
    // Runs of different case modes are not compared. The answer is then yes only if other requires
    // nothing.
    if (!mKnown || !other.mKnown || mFoldCase != other.mFoldCase)
        return !other.requiresSomething();
    // Each run of other lies inside one of these runs.
    return std::all_of(other.mRuns.begin(), other.mRuns.end(), [&](const Run& o) {
        // A text that holds "foobar" also holds "foo", so containing the shorter run is enough.
        return std::any_of(mRuns.begin(), mRuns.end(), [&](const Run& r) { return r.text.contains(o.text); });
    });
}

HighlightContext::HighlightContext(bool caseSensitive, bool addWhitespaceContext)
{
    // With this option "." also matches line breaks, so a pattern may run across them.
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    mScanner.setPatternOptions(options);
    if (addWhitespaceContext) {
        // The inner context is built without a whitespace context of its own, which ends the
        // recursion. Being added first, it stays at the front of mSubContexts, where
        // setBackgroundColor looks for it, and its alternative is tried first.
        auto whitespace = std::make_shared<HighlightContext>(false, false);
        whitespace->EntryRegEx = kWhitespacePattern;
        whitespace->Name = kWhitespaceName;
        addSubContext(whitespace);
    }
}

qint64 CharCounter::at(qsizetype target)
{
    // Going back restarts the count from zero, so callers should ask for rising positions to stay
    // linear.
    if (target < unit) {
        unit = 0;
        chars = 0;
    }
    for (; unit < target && unit < text.size(); ++unit) {
        // A surrogate pair is counted at its high half. For "a", one pair and "b", at(3) gives 2,
        // the character position of "b". A target past the end yields the full count.
        if (!text[unit].isLowSurrogate())
            ++chars;
    }
    return chars;
}

namespace {

qint64 charCount(QStringView s)
{
    // Uses the same rule as CharCounter, so lengths and offsets of segments add up.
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
    // The end pattern has to be matched with the options of the running scanner, such as its
    // letter case, which mEndRegex does not carry. Compiling is costly, so the result is kept
    // until the options or the pattern change. The returned reference lasts only until the next
    // rebuild.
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
        // The search begins after the start match, so the start text cannot close its own region.
        // For a region carried over, match is empty and the search begins right at matchUnit.
        const QRegularExpressionMatch end = endExpression(scanner.expression->patternOptions()).match(source, matchUnit + match.size());
        if (!end.hasMatch()) {
            portion = source.mid(matchUnit);
            // Moving to the end of source tells the caller that nothing is left to search. Only
            // regions move the scanner; for other contexts it stays where the caller put it, just
            // past the match.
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
        // Only a portion that is exactly one blank, tab or line break gets a kind of its own, and
        // it then drops bold, italic and underline but keeps the colours.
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
    // q is the character position in portion up to which the text is dealt with. Everything
    // between q and the next match belongs to this context's own style.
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
        // The group around a sub-context's pattern opens before the groups inside it, so the first
        // group equal to the whole match is taken. Its number is then looked up in
        // mSubExpressionIndex, which runs parallel to mSubContexts.
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) {
            if (m.captured(i) == whole) {
                group = i;
                break;
            }
        }
        const auto at = std::find(mSubExpressionIndex.begin(), mSubExpressionIndex.end(), group);
        // A group that belongs to no sub-context ends the search, and the rest of the portion gets
        // the own style below.
        if (at == mSubExpressionIndex.end())
            break;
        const auto& sub = mSubContexts[static_cast<std::size_t>(at - mSubExpressionIndex.begin())];
        const qsizetype sb = m.capturedStart(0);
        const qint64 s = chars.at(sb);
        own(q, s - q);
        q = std::max(q, s);
        qsizetype next = nextStart(m);
        if (!sub->isPlaceholder) {
            // The sub-context searches within portion, so a nested region cannot reach beyond its
            // parent's share. It starts just past the match, and a region then moves the position
            // on to its end.
            Scanner inner{&mScanner, m.capturedEnd(0)};
            sub->Highlight(portion, whole, s, sb, base, inner, out, placeholders);
            // If the match was empty and the sub-context did not move on, step one unit further,
            // otherwise the same empty match would be found forever.
            next = inner.position > sb || m.capturedLength(0) > 0 ? inner.position : sb + 1;
        } else {
            // The last group that took part marks the editable value inside the placeholder, while
            // the whole match gives its outer range. For a pattern without inner groups both are
            // the same.
            const int last = m.lastCapturedIndex();
            auto p = std::make_shared<TextPlaceholder>(base + s, charCount(whole), base + chars.at(m.capturedStart(last)),
                                                       charCount(m.captured(last)), sub->HighlightColor, sub->BackgroundColor(), sub->Bold,
                                                       sub->Italic, sub->Underline);
            // Both lists share one object, so a change to the placeholder shows in the segments
            // too.
            out.push_back(p);
            placeholders.push_back(p);
        }
        // next may lie one past the end after an empty match, so it is clamped before it is
        // converted to characters.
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
    // Besides keeping the first definition, this stops the recursion at contexts reached a second
    // time.
    if (mPlaceholderContextDef)
        return;
    mPlaceholderContextDef = p;
    // Added last, the placeholder is the last alternative, so at the same position the other
    // sub-contexts win. The loop below has to skip it, since it is now in the list itself.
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
    // An empty keyword would become an empty alternative in the joined pattern, which can match
    // without consuming anything.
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
    // The number is that of the group wrapped around the pattern below; the groups inside the
    // pattern are added afterwards. The whitespace context gets 1 and has one group of its own, so
    // the count stands at 2 and the next sub-context gets 3.
    mSubExpressionIndex.push_back(++mSubExpressionCount);
    // Both caches may embed the sub-contexts' patterns and must be built again with the new one.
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
    // The first source that is set wins: region start, entry pattern, keywords, regular
    // expressions, and last the sub-contexts. The first two are returned uncached, so changes to
    // them show at once.
    if (!StartRegEx.isEmpty())
        return StartRegEx;
    if (!EntryRegEx.isEmpty())
        return EntryRegEx;
    if (!mContextPattern.isEmpty())
        return mContextPattern;
    // The keywords "if" and "else" give "\b(if|else)\b", so they match as whole words only. They
    // are joined unescaped, so special characters in them act as pattern syntax.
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
    // A context without a pattern of its own is found wherever one of its sub-contexts would be,
    // and this goes down through all levels.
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
    // Duplicates stay in the list: a context shared by several parents, like the placeholder one,
    // adds its keywords once for each of them.
    list += mKeywords;
    for (const auto& sub : mSubContexts)
        sub->ListKeywords(list);
}

} // namespace editor

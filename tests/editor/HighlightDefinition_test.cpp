/*
 * Pins down how a set of highlighting rules turns into patterns and answers. Contexts and symbol
 * rules are wrapped in a capture group each and joined into one alternation, so the stored group
 * numbers, which also count a rule's inner groups, lead from a match back to its rule. Block rules
 * are kept per state: IsBlockStart passes out the state that IsBlockEnd then works from, so a line
 * goes through them in that order. The last test holds Utf8Regex, which works on bytes, against
 * QRegularExpression, which works on UTF-16.
 */
#include "editor/HighlightDefinition.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

// fromLatin1 turns each byte into one character, so patterns given to this helper and to rule()
// have to be plain ASCII; a two-byte é would arrive as two characters.
std::shared_ptr<HighlightContext> entry(const char* name, const char* pattern)
{
    auto c = std::make_shared<HighlightContext>(false, false);
    c->Name = QString::fromLatin1(name);
    c->EntryRegEx = QString::fromLatin1(pattern);
    return c;
}

std::shared_ptr<SymbolsDefinition> rule(const char* type, const char* pattern)
{
    auto r = std::make_shared<SymbolsDefinition>();
    r->Type = QString::fromLatin1(type);
    r->EntryRegex = QString::fromLatin1(pattern);
    return r;
}

} // namespace

TEST(HighlightDefinition, ContextsJoinIntoOnePatternWithTheirGroupNumbers)
{
    HighlightDefinition d;
    ASSERT_EQ(d.subContexts().size(), 1u);
    EXPECT_TRUE(d.ContextEnabled(QStringLiteral("FieldWhiteSpace")));
    EXPECT_EQ(d.subExpressionIndex(), std::vector<qint64>({1}));
    EXPECT_EQ(d.subExpressionCount(), 2);
    // A CR LF pair has to be taken as one match of length 2, while a CR on its own still matches
    // with length 1.
    const QRegularExpressionMatch crlf = d.contextRegex().match(QStringLiteral("\r\nx"));
    EXPECT_EQ(crlf.capturedLength(0), 2);
    EXPECT_EQ(d.contextRegex().match(QStringLiteral("\rx")).capturedLength(0), 1);

    // A new context starts one past the last group in use, which is what subExpressionCount gives.
    // The built-in context holds groups 1 and 2; Tags gets 3 for its wrapping group and 4 and 5
    // for its own two, so the count becomes 5. The null context adds no entry.
    d.addContext(entry("Tags", "(<)([a-z]+)"));
    d.addContext(nullptr);
    EXPECT_EQ(d.subExpressionIndex(), std::vector<qint64>({1, 3}));
    EXPECT_EQ(d.subExpressionCount(), 5);

    // Switching a context off keeps the later contexts' group numbers.
    d.addContext(entry("Digits", "([0-9]+)"));
    // The name is matched without regard to letter case. With Tags off nothing takes "<b>", and 42
    // is found by Digits in its wrapping group 6, one past the 5 groups counted before it. Code
    // that looks up contexts by group number relies on this number staying put.
    d.setContextEnabled(QStringLiteral("tags"), false);
    EXPECT_FALSE(d.ContextEnabled(QStringLiteral("Tags")));
    const QRegularExpressionMatch m = d.contextRegex().match(QStringLiteral("<b>42"));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(6), QStringLiteral("42"));
    EXPECT_EQ(d.subExpressionIndex()[2], 6);
    EXPECT_FALSE(d.ContextEnabled(QStringLiteral("nowhere")));

    d.setCaseSensitive(true);
    EXPECT_FALSE(d.contextRegex().patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption));
}

TEST(HighlightDefinition, ContextsAddedBeforeThePlaceholderContextKeepNone)
{
    // addContext hands out the PlaceholderContextDef set at that moment and does not go back to
    // contexts added earlier, so the field has to be set first. The placeholder context is given
    // none, so it does not refer to itself. Apart from the order, late also differs from early in
    // its second constructor argument.
    HighlightDefinition d;
    auto early = entry("Early", "e");
    d.addContext(early);
    d.PlaceholderContextDef = entry("Placeholders", "\\{#(.+?)#\\}");
    d.addContext(d.PlaceholderContextDef);
    auto late = std::make_shared<HighlightContext>(false, true);
    late->Name = QStringLiteral("Late");
    d.addContext(late);
    EXPECT_EQ(early->PlaceholderContextDef(), nullptr);
    EXPECT_EQ(late->PlaceholderContextDef(), d.PlaceholderContextDef);
    EXPECT_EQ(d.PlaceholderContextDef->PlaceholderContextDef(), nullptr);
}

TEST(HighlightDefinition, SymbolsAreFoundByTheirRuleAndNamedByTheWholeMatch)
{
    HighlightDefinition d;
    EXPECT_EQ(d.ScanSymbols(QStringLiteral("<a id=\"x\">")), nullptr);
    d.addSymbol(rule("Tags", "<[a-z]+ id=\"([^\"]*)\">"));
    d.addSymbol(nullptr);
    EXPECT_EQ(d.symbolPattern(), QStringLiteral("(<[a-z]+ id=\"([^\"]*)\">)"));
    // Tags fills group 1 with the whole rule and group 2 with its own inner group, so Word starts
    // at 3.
    d.addSymbol(rule("Word", "\\bfind\\b"));
    EXPECT_EQ(d.symbolIndex(), std::vector<qint64>({1, 3}));
    EXPECT_EQ(d.symbolPattern(), QStringLiteral("(<[a-z]+ id=\"([^\"]*)\">)|(\\bfind\\b)"));

    // Four matches give three entries, because the names differ only in letter case for the first
    // and last tag and share one key. Offsets count code points: the emoji is 0, the first tag 1
    // to 10, FIND starts at 12 and the last tag at 28. Counted in UTF-16 units the last two would
    // be 13 and 29.
    const auto found = d.ScanSymbols(QStringLiteral("\U0001F600<A ID=\"x\"> FIND <b id=\"y\"> <a id=\"x\">"));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3u);
    const DocumentSymbol* tag = found->value(QStringLiteral("<a id=\"x\">"));   // the later one replaced the first
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Offset, 28);
    EXPECT_EQ(tag->Type, QStringLiteral("Tags"));
    const DocumentSymbol* word = found->value(QStringLiteral("find"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->Offset, 12);   // the emoji counts one character
    EXPECT_EQ(word->Type, QStringLiteral("Word"));
    EXPECT_EQ(d.ScanSymbols(QStringLiteral("nothing here")), nullptr);

    // A rule that can match nothing moves on instead of finding the same empty match forever.
    HighlightDefinition empty;
    // The pattern x* also matches with length 0 before "a" and "b". Such matches leave no entry,
    // so "xx" at offset 3 is the only symbol.
    empty.addSymbol(rule("X", "x*"));
    const auto xs = empty.ScanSymbols(QStringLiteral("ab xx c"));
    ASSERT_TRUE(xs);
    EXPECT_EQ(xs->size(), 1u);
    EXPECT_EQ(xs->value(QStringLiteral("xx"))->Offset, 3);
}

TEST(HighlightDefinition, BlockRulesPerStateFirstMatchWins)
{
    HighlightDefinition d;
    EXPECT_FALSE(d.SupportsCodeBlocks());
    // "<times>" fits both this rule and the next start rule of the empty state; this one was added
    // first, so the answer is 1. "<net>1</net>" fails the lookahead here because "</" follows, and
    // the later rule answers 5.
    d.addBlockStartRule(QString(), QStringLiteral("^<[a-z]+>(?!.*</)"), 1, std::nullopt);   // A
    d.addBlockEndRule(QString(), QStringLiteral("^</[a-z]+>\\s*$"), std::nullopt);         // A'
    d.addBlockStartRule(QString(), QStringLiteral("^<[a-z]+"), 5, std::nullopt);           // never decides after A
    // The last argument is the state to go to. An empty QString moves to the empty state, while
    // nullopt keeps the state as it is: "begin" takes x to "", "the end" takes x to y, and "enter
    // then leave" stays in x.
    d.addBlockStartRule(QStringLiteral("x"), QStringLiteral("^begin"), -2, QString());     // B: back to the empty state
    d.addBlockEndRule(QStringLiteral("x"), QStringLiteral("end$"), QStringLiteral("y"));   // B'
    d.addBlockStartRule(QString(), QStringLiteral("^enter"), 0, QStringLiteral("x"));      // C: indent 0, state x
    d.addBlockEndRule(QStringLiteral("x"), QStringLiteral("^enter.*leave$"), std::nullopt);
    EXPECT_TRUE(d.SupportsCodeBlocks());
    EXPECT_EQ(d.LineContinuationIndent(), 1);

    // A start of 0 does not tell whether a rule matched. "enter" matches with indent 0 and moves
    // to x, while "</times>" fits no start rule and gives 0 as well.
    struct Case {
        const char* text;
        const char* stateIn;
        qint64 start;
        const char* stateOut;
        bool end;
        const char* endState;
    } cases[] = {
        {"<times>", "", 1, "", false, ""},
        {"<net>1</net>", "", 5, "", false, ""},
        {"</times>", "", 0, "", true, ""},
        {"<times>", "z", 0, "z", false, "z"},   // no rules for that state
        {"begin", "x", -2, "", false, ""},
        {"begin and end", "x", -2, "", false, ""},   // the end rules of the state the start rule made
        {"enter", "", 0, "x", false, "x"},
        {"enter then leave", "", 0, "x", true, "x"},
        {"the end", "x", 0, "x", true, "y"},
    };
    for (const Case& c : cases) {
        // The junk shows that the state is written even if no rule matches: for state z it comes
        // back as z. That value is then the state passed to IsBlockEnd.
        QString out = QStringLiteral("junk"), endOut;
        const void* startRule = &d;
        const qint64 start = d.IsBlockStart(QString::fromLatin1(c.text), QString::fromLatin1(c.stateIn), out, startRule);
        EXPECT_EQ(start, c.start) << c.text;
        EXPECT_EQ(out, QString::fromLatin1(c.stateOut)) << c.text;
        const void* endRule = &d;
        EXPECT_EQ(d.IsBlockEnd(QString::fromLatin1(c.text), out, endOut, endRule), c.end) << c.text;
        EXPECT_EQ(endOut, QString::fromLatin1(c.endState)) << c.text;
        if (!c.end) {
            EXPECT_EQ(endRule, &d) << c.text;   // left as passed in
        }
    }
    const void* untouched = &d;
    QString state;
    EXPECT_EQ(d.IsBlockStart(QStringLiteral("plain text"), QString(), state, untouched), 0);
    EXPECT_EQ(untouched, &d);

    // An end rule passes out the pattern of the start rule before it: the line pairs with A.
    QString s;
    const void* a = nullptr;
    const void* closing = nullptr;
    d.IsBlockStart(QStringLiteral("<times>"), QString(), s, a);
    d.IsBlockEnd(QStringLiteral("</times>"), QString(), s, closing);
    EXPECT_EQ(closing, a);

    EXPECT_EQ(d.IsLineContinuation(QStringLiteral("x \\")), 0);
    // Only the first continuation rule counts. "x" does not end in a backslash but does fit the
    // second pattern, and the answer is still 0, not 9.
    d.addLineContinuationRule(QStringLiteral("\\\\$"), 2);
    d.addLineContinuationRule(QStringLiteral("."), 9);
    EXPECT_EQ(d.IsLineContinuation(QStringLiteral("x \\")), 2);
    EXPECT_EQ(d.IsLineContinuation(QStringLiteral("x")), 0);
}

TEST(HighlightDefinition, PatternsOverUtf8AnswerAsTheEngineDoesOverUtf16)
{
    const QRegularExpression::PatternOptions ci = QRegularExpression::CaseInsensitiveOption;
    struct Case {
        const char* pattern;
        QRegularExpression::PatternOptions options;
        const char16_t* text;
    } cases[] = {
        {"^\\s*(<[^/!?][^>]*[^/]>|<!--|<%)(?!.*</)\\s*$", ci, u"  <Times Run=\"1\">"},
        {"^\\s*(<[^/!?][^>]*[^/]>|<!--|<%)(?!.*</)\\s*$", ci, u"  <Start>10:00</Start>"},
        {"^\\s*(<[^/!?][^>]*[^/]>|<!--|<%)(?!.*</)\\s*$", ci, u"  <Nom \u00e9t\u00e9=\"\U0001F600\">"},
        {"^\\s*(</[^>]+>|[/%]>|-->)\\s*$", ci, u"\t</Z\u00fcrich>  "},
        {"^caf\u00e9$", ci, u"CAF\u00c9"},
        {"^.$", {}, u"\U0001F600"},   // one character, two UTF-16 units, four bytes
        {"^\\w+$", {}, u"\u00e9t\u00e9"},   // ASCII word characters only, in both
        {"\\bk", ci, u"x \u212A"},   // the Kelvin sign matches k without letter case
        {"(a+)+b", {}, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"},   // runs away: no match
        {"[", {}, u"["},   // does not compile: no match
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = QString::fromUtf16(c.text);
        const QRegularExpression qt(pattern, c.options);
        const Utf8Regex utf8(pattern, c.options);
        EXPECT_EQ(utf8.isValid(), qt.isValid()) << c.pattern;
        // The temporary from toUtf8 lives until the end of the full expression, so the view stays
        // valid during the match. The isValid test in front keeps Qt from being asked to match
        // with a pattern that did not compile, which would print a warning.
        EXPECT_EQ(utf8.match(QByteArrayView(text.toUtf8()), 0), qt.isValid() && qt.match(text).hasMatch()) << c.pattern;
    }
    // Offsets are bytes; a group that took no part is -1 and groups after the last are left out.
    std::vector<qsizetype> at;
    ASSERT_TRUE(Utf8Regex(QStringLiteral("(x)|(\u00e9)(y)?"), {}).match("a\xc3\xa9", 0, &at));
    // The values are start and end pairs. In "aé" the é takes bytes 1 and 2, so the whole match is
    // 1 to 3; group 1 took no part, group 2 is 1 to 3 again, and group 3 comes after the last
    // group that matched.
    EXPECT_EQ(at, std::vector<qsizetype>({1, 3, -1, -1, 1, 3}));
    // A start beyond the end of the text (2 in a text of one byte) gives no match.
    EXPECT_FALSE(Utf8Regex(QStringLiteral("a"), {}).match("a", 2));
    // The literal is split because a hex escape runs on over all hex digits: written in one piece,
    // the "a" would become part of the escape.
    EXPECT_FALSE(Utf8Regex(QStringLiteral("a"), {}).match("\xff" "a", 0));   // not UTF-8
}

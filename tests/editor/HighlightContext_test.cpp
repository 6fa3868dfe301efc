/*
 * Checks how highlighting contexts assemble the patterns that find them. A context takes its own
 * pattern from a start, an entry, keywords, regular expressions or its sub contexts. A parent
 * wraps the pattern of each child in a group, joins them as alternatives and records the group
 * number of each wrapper, which depends on how many capturing groups the earlier children contain.
 * The last test covers RequiredText, a filter that can rule out a line without running the regular
 * expression.
 */
#include "editor/HighlightContext.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

std::shared_ptr<HighlightContext> context(bool whitespace = true) { return std::make_shared<HighlightContext>(false, whitespace); }

const QString ws = QStringLiteral("([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))");

} // namespace

TEST(HighlightContext, NewContextHoldsTheWhitespaceContext)
{
    for (bool caseSensitive : {true, false}) {
        HighlightContext c(caseSensitive, true);
        ASSERT_EQ(c.subContexts().size(), 1u);
        EXPECT_EQ(c.subContexts()[0]->Name, QStringLiteral("fieldwhitespace"));
        EXPECT_EQ(c.searchPattern(), QLatin1Char('(') + ws + QLatin1Char(')'));
        // The wrapper around the child is group 1 and the group inside the whitespace pattern is
        // group 2, hence one index and a count of two.
        EXPECT_EQ(c.subExpressionIndex(), std::vector<qint64>({1}));
        EXPECT_EQ(c.subExpressionCount(), 2);
        EXPECT_TRUE(c.Enabled);
        EXPECT_EQ(c.ContextSearchPattern(), QLatin1Char('(') + ws + QLatin1Char(')'));
        EXPECT_EQ(c.scanner().patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption), !caseSensitive);
    }
}

TEST(HighlightContext, SearchPatternsFromStartEntryKeywordsRegexesOrSubContexts)
{
    auto one = context(false);
    one->addKeyword(QStringLiteral("if"));
    EXPECT_EQ(one->ContextSearchPattern(), QStringLiteral("\\b(if)\\b"));
    auto two = context(false);
    two->addKeyword(QStringLiteral("if"));
    two->addKeyword(QString());
    two->addKeyword(QStringLiteral("then"));
    two->addRegEx(QStringLiteral("x+"));
    // Keywords win over regular expressions, and the empty keyword is dropped. Kept, it would add
    // an empty alternative that matches at a bare word boundary.
    EXPECT_EQ(two->ContextSearchPattern(), QStringLiteral("\\b(if|then)\\b"));
    auto regexes = context(false);
    regexes->addRegEx(QStringLiteral("a"));
    regexes->addRegEx(QStringLiteral("b(c)"));
    EXPECT_EQ(regexes->ContextSearchPattern(), QStringLiteral("(a|b(c))"));
    auto region = context(false);
    region->EntryRegEx = QStringLiteral("e");
    region->StartRegEx = QStringLiteral("<!--");
    region->addKeyword(QStringLiteral("k"));
    // The start pattern wins over both the entry pattern and the keywords.
    EXPECT_EQ(region->ContextSearchPattern(), QStringLiteral("<!--"));

    auto parent = context();
    parent->addSubContext(one);
    parent->addSubContext(nullptr);
    EXPECT_EQ(parent->searchPattern(), QLatin1Char('(') + ws + QStringLiteral(")|(\\b(if)\\b)"));
    // The null child leaves no trace. The wrapper of the second child is group 3, because the
    // first child uses groups 1 and 2, and its keyword group is number 4.
    EXPECT_EQ(parent->subExpressionIndex(), std::vector<qint64>({1, 3}));
    EXPECT_EQ(parent->subExpressionCount(), 4);

    auto nothing = context(false);
    EXPECT_EQ(nothing->ContextSearchPattern(), QString());
    parent->addSubContext(nothing);
    // A child without a pattern still gets its wrapper, so the joined pattern ends in an
    // alternative that matches empty text.
    EXPECT_TRUE(parent->searchPattern().endsWith(QStringLiteral("|()")));
    EXPECT_EQ(parent->ContextSearchPattern(), QLatin1Char('(') + ws + QStringLiteral("|\\b(if)\\b|)"));
}

TEST(HighlightContext, CountsOnlyCapturingGroups)
{
    struct Case {
        const char* pattern;
        qint64 groups;
    } cases[] = {
        {"(a)(b)", 2}, {"(?:a)", 0}, {"(?=a)", 0}, {"\\(a", 0}, {"[(]", 0}, {"[]()]", 0}, {"[]a](b)", 1}, {"a(", 1},
        {"\\\\(a)", 0},
    };
    // A ] that comes first in a class is literal, so in []()] the parentheses belong to the class,
    // while in []a](b) the class ends before the group. An opening parenthesis without a partner
    // counts as a group too.
    for (const Case& c : cases)
        EXPECT_EQ(countCaptureGroups(QString::fromLatin1(c.pattern)), c.groups) << c.pattern;
}

TEST(HighlightContext, StyleEndPatternPlaceholderAndListings)
{
    auto c = context();
    // Colour 0 means no background, so black cannot be set as one. A colour that is set also
    // reaches the whitespace context inside.
    c->setBackgroundColor(0);
    EXPECT_FALSE(c->HasBackgroundColor());
    c->setBackgroundColor(0xFFEEDD);
    EXPECT_TRUE(c->HasBackgroundColor());
    EXPECT_EQ(c->subContexts()[0]->BackgroundColor(), 0xFFEEDDu);

    c->setEndRegEx(QStringLiteral("-->"));
    EXPECT_EQ(c->EndRegEx(), QStringLiteral("-->"));
    c->setEndRegEx(QString());
    EXPECT_EQ(c->EndRegEx(), QString());
    EXPECT_FALSE(c->endRegex());

    auto inner = context();
    inner->addKeyword(QStringLiteral("b"));
    auto off = context(false);
    off->Enabled = false;
    off->addKeyword(QStringLiteral("c"));
    c->addKeyword(QStringLiteral("a"));
    c->addSubContext(inner);
    c->addSubContext(off);
    auto placeholder = std::make_shared<HighlightContext>(false, false);
    // Appends the placeholder context to this context and to inner, but not to the placeholder
    // itself, which would then contain itself.
    c->setPlaceholderContextDef(placeholder);
    EXPECT_EQ(c->subContexts().back(), placeholder);
    EXPECT_EQ(inner->subContexts().back(), placeholder);
    EXPECT_EQ(inner->PlaceholderContextDef(), placeholder);
    EXPECT_TRUE(placeholder->subContexts().empty());
    EXPECT_EQ(c->subContexts()[0]->PlaceholderContextDef(), nullptr);   // the whitespace context stays a leaf
    EXPECT_TRUE(c->subContexts()[0]->searchPattern().isEmpty());
    const std::size_t before = c->subContexts().size();
    c->setPlaceholderContextDef(context());   // the first one stays
    EXPECT_EQ(c->subContexts().size(), before);
    EXPECT_EQ(c->PlaceholderContextDef(), placeholder);

    const auto visible = c->Contexts();   // no whitespace, no disabled context
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0], inner);
    EXPECT_EQ(visible[1], placeholder);
    QStringList words{QStringLiteral("x")};
    c->ListKeywords(words);
    // The list passed in is extended, not replaced. Own keywords come before those of the
    // children, and the disabled context contributes although Contexts() hides it.
    EXPECT_EQ(words, QStringList({"x", "a", "b", "c"}));
}

TEST(HighlightContext, RequiredTextOfAPatternPassesOverLinesThatCannotMatch)
{
    struct Case {
        const char* pattern;
        bool caseSensitive;
        bool known;
        const char16_t* text;
        bool mayMatch;
    } cases[] = {
        {"<!--", true, true, u"a <!-- b", true},
        {"<!--", true, true, u"a <!- - b", false},
        {"<!\\[CDATA\\[", true, true, u"<![CDATA[x", true},
        {"<!\\[CDATA\\[", true, true, u"<![cdata[x", false},
        {"<!\\[CDATA\\[", false, true, u"<![cdata[x", true},
        // Quantified characters, groups, classes and escapes are not required text.
        {"BEGINS?", false, true, u"begin", true},
        {"a(bc)*d", true, true, u"a b", false},
        {"a(bc)*d", true, true, u"xad", true},
        {"x[]y]z\\sw", true, true, u"x]y w", false},
        {"x[]y]z\\sw", true, true, u"zw x", true},
        {"\\sid\\s*=", false, true, u"<b ID = 1>", true},
        {"\\sid\\s*=", false, true, u"<b name = 1>", false},
        {"<a+b", true, true, u"<a", false},   // "a" is quantified: "<" and "b" are required
        {"<a+b", true, true, u"< b", true},
        // Without letter case the Kelvin sign matches "k" and the long s matches "s".
        {"kelvin", false, true, u"\u212Aelvin", true},
        {"kelvin", false, true, u"\u00E9lvin", false},
        {"ends", false, true, u"end\u017F", true},
        {"kelvin", true, true, u"\u212Aelvin", false},
        // Patterns the reader does not follow.
        {"<!--|REM", true, false, u"", true},
        {"(?i)abc", true, false, u"", true},
        {"(?x) a b", true, false, u"", true},
        {"a{2}", true, false, u"", true},
        {"\\x41B", true, false, u"", true},
        {"\\QA.B\\E", true, false, u"", true},
        {"[[:alpha:]]x", true, false, u"", true},
        {"caf\u00e9", true, false, u"", true},
        {"(unclosed", true, false, u"", true},
    };
    // A true from mayMatch is no promise of a match, because the required pieces are looked for
    // without regard to their order: x[]y]z\sw lets "zw x" through, although the expression needs
    // the x first. Only a false is final.
    for (const Case& c : cases) {
        const RequiredText r(QString::fromUtf8(c.pattern), c.caseSensitive);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(r.known(), c.known) << c.pattern;
        // A pattern that is not known gives no answer to compare, so the mayMatch column of those
        // cases is unused.
        if (!r.known())
            continue;
        EXPECT_EQ(r.mayMatch(QStringView(text)), c.mayMatch) << c.pattern << " / " << text.toStdString();
        // The UTF-8 overload has to agree with the UTF-16 one, also for the Kelvin sign, which is
        // one unit there and three bytes here.
        EXPECT_EQ(r.mayMatch(QByteArrayView(text.toUtf8())), c.mayMatch) << c.pattern << " / " << text.toStdString();
        // Never wrong where the engine finds a match.
        const QRegularExpression re(QString::fromUtf8(c.pattern), c.caseSensitive ? QRegularExpression::NoPatternOption
                                                                                    : QRegularExpression::CaseInsensitiveOption);
        if (re.match(text).hasMatch()) {
            EXPECT_TRUE(r.mayMatch(QStringView(text))) << c.pattern;
        }
    }
    // A line that holds "<!--" holds "<!": the longer start needs no scan of its own.
    const auto text = [](const char* p, bool cs = false) { return RequiredText(QString::fromLatin1(p), cs); };
    EXPECT_TRUE(text("<!--").implies(text("<!")));
    EXPECT_FALSE(text("<!").implies(text("<!--")));
    EXPECT_FALSE(text("<!--", true).implies(text("<!")));   // letter case taken apart
    EXPECT_TRUE(text("<!--|x").implies(text("\\s*")));   // nothing required is implied by anything
    // A pattern that was not followed says nothing about the line, so it implies "\s*", which
    // requires nothing, but not "<!".
    EXPECT_FALSE(text("<!--|x").implies(text("<!")));
}

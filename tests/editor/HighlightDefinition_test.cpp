#include "editor/HighlightDefinition.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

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
    const QRegularExpressionMatch crlf = d.contextRegex().match(QStringLiteral("\r\nx"));
    EXPECT_EQ(crlf.capturedLength(0), 2);
    EXPECT_EQ(d.contextRegex().match(QStringLiteral("\rx")).capturedLength(0), 1);

    d.addContext(entry("Tags", "(<)([a-z]+)"));
    d.addContext(nullptr);
    EXPECT_EQ(d.subExpressionIndex(), std::vector<qint64>({1, 3}));
    EXPECT_EQ(d.subExpressionCount(), 5);

    // Switching a context off keeps the later contexts' group numbers.
    d.addContext(entry("Digits", "([0-9]+)"));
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
    d.addSymbol(rule("Word", "\\bfind\\b"));
    EXPECT_EQ(d.symbolIndex(), std::vector<qint64>({1, 3}));
    EXPECT_EQ(d.symbolPattern(), QStringLiteral("(<[a-z]+ id=\"([^\"]*)\">)|(\\bfind\\b)"));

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
    empty.addSymbol(rule("X", "x*"));
    const auto xs = empty.ScanSymbols(QStringLiteral("ab xx c"));
    ASSERT_TRUE(xs);
    EXPECT_EQ(xs->size(), 1u);
    EXPECT_EQ(xs->value(QStringLiteral("xx"))->Offset, 3);
}

/*
 * Checks how a highlight definition cuts one line into coloured segments, and how TextLine applies
 * it to the lines of a document. Each call takes the context the line before left open and returns
 * the one still open at its own end, or null, so lines have to be highlighted in order with that
 * result passed on. Xml supplies the definition, and segmentList turns real and expected segments
 * into the same text for comparison. The segment list is cleared between direct calls that share
 * it.
 */
#include "EditorTestSupport.h"
#include "editor/HighlightDefinition.h"

#include <gtest/gtest.h>

using namespace editor;
using namespace editor_test;

namespace {

// All four differ and none is 0, the colour of plain text here, so a segment's colour shows which
// context made it.
constexpr Color kCommentColour = 0x808080, kTag = 0x0000FF, kPlaceholder = 0x304F78, kKeyword = 0xAA0000;

// A small XML-like definition, built as the reader builds one: whitespace, placeholders,
// then the other contexts, which get the placeholder context as a sub-context.
struct Xml {
    Xml()
    {
        auto placeholder = std::make_shared<HighlightContext>(false, false);
        placeholder->Name = QStringLiteral("Placeholders");
        // The lazy .+? stops at the first #}, so "{#one#} {#two#}" gives two placeholders and not
        // one long match. Group 1 is the text between the marks and needs at least one character.
        placeholder->EntryRegEx = QStringLiteral("\\{#(.+?)#\\}");
        placeholder->isPlaceholder = true;
        placeholder->HighlightColor = kPlaceholder;
        placeholder->Bold = true;
        def.PlaceholderContextDef = placeholder;
        def.addContext(placeholder);
        comment = std::make_shared<HighlightContext>(false, true);
        comment->Name = QStringLiteral("Comment");
        comment->StartRegEx = QStringLiteral("<!--");
        comment->setEndRegEx(QStringLiteral("-->"));
        comment->HighlightColor = kCommentColour;
        def.addContext(comment);
        auto tags = std::make_shared<HighlightContext>(false, true);
        tags->Name = QStringLiteral("Tags");
        tags->EntryRegEx = QStringLiteral("(<[^>]*>)");
        tags->HighlightColor = kTag;
        def.addContext(tags);
        auto keywords = std::make_shared<HighlightContext>(false, true);
        keywords->Name = QStringLiteral("Words");
        keywords->addKeyword(QStringLiteral("todo"));
        keywords->HighlightColor = kKeyword;
        def.addContext(keywords);
        auto symbols = std::make_shared<SymbolsDefinition>();
        symbols->Type = QStringLiteral("Tags");
        symbols->EntryRegex = QStringLiteral("<[a-z]+ id=\"[^\"]*\">");
        def.addSymbol(symbols);
    }
    HighlightDefinition def;
    std::shared_ptr<HighlightContext> comment;
};

struct Seg {
    // Offsets count characters from the start of the line. In the cases below type 0 is text, 1
    // white space, 3 the line end and 4 a placeholder.
    qint64 offset, length, type;
    Color color;
    bool operator==(const Seg&) const = default;
};

// Both overloads must write the same "(offset,length,type,colour)" form, since the tests compare
// the two strings.
std::string segmentList(const Segments& s)
{
    std::string out;
    for (const auto& w : s)
        out += "(" + std::to_string(w->Offset()) + "," + std::to_string(w->Length()) + "," + std::to_string(w->Type) + ","
             + QString::number(w->TextColor, 16).toStdString() + ")";
    return out;
}

std::string segmentList(const std::vector<Seg>& s)
{
    std::string out;
    for (const Seg& w : s)
        out += "(" + std::to_string(w.offset) + "," + std::to_string(w.length) + "," + std::to_string(w.type) + ","
             + QString::number(w.color, 16).toStdString() + ")";
    return out;
}

} // namespace

TEST(LineHighlighting, PlaceholderBetweenPlainWords)
{
    Xml x;
    Segments out;
    Placeholders placeholders;
    EXPECT_EQ(x.def.Highlight(QStringLiteral("abc {#name#} x\r"), out, placeholders, nullptr), nullptr);
    EXPECT_EQ(segmentList(out), segmentList(std::vector<Seg>{{0, 3, 0, 0}, {3, 1, 1, 0}, {4, 8, 4, kPlaceholder}, {12, 1, 1, 0}, {13, 1, 0, 0}, {14, 1, 3, 0}}));
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0], out[2]);
    // The range leaves out the marks: the placeholder starts at 4, so its name starts at 6 and is
    // 4 long.
    EXPECT_EQ(placeholders[0]->textRange.Offset(), 6);
    EXPECT_EQ(placeholders[0]->textRange.Length(), 4);
    EXPECT_EQ(placeholders[0]->placeholderBackgroundColor, 0xE9EFFAu);
    EXPECT_TRUE(placeholders[0]->Bold);

    // Characters, not bytes or UTF-16 units, place the segments.
    out.clear();
    placeholders.clear();
    // The two characters before the tag take 6 bytes in UTF-8 and 3 units in UTF-16, yet the tag
    // is expected at 2.
    x.def.Highlight(QStringLiteral("\u00e9\U0001F600<a>\r"), out, placeholders, nullptr);
    EXPECT_EQ(segmentList(out), segmentList(std::vector<Seg>{{0, 2, 0, 0}, {2, 3, 0, kTag}, {5, 1, 3, 0}}));

    out.clear();
    x.def.Highlight(QStringLiteral("TODO later\r"), out, placeholders, nullptr);   // keywords ignore case
    EXPECT_EQ(out[0]->TextColor, kKeyword);
    out.clear();
    x.def.Highlight(QString(), out, placeholders, nullptr);
    EXPECT_TRUE(out.empty());
}

TEST(LineHighlighting, ACommentCarriesOverLinesUntilItsEnd)
{
    Xml x;
    Segments out;
    Placeholders ph;
    HighlightContext* open = x.def.Highlight(QStringLiteral("a <!-- b\r"), out, ph, nullptr);
    EXPECT_EQ(open, x.comment.get());
    // White space inside the comment comes from its whitespace context (colour 0 here).
    EXPECT_EQ(segmentList(out), segmentList(std::vector<Seg>{{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 4, 0, kCommentColour}, {6, 1, 1, 0}, {7, 1, 0, kCommentColour}, {8, 1, 3, 0}}));
    out.clear();
    EXPECT_EQ(x.def.Highlight(QStringLiteral("still <b>\r"), out, ph, open), x.comment.get());
    EXPECT_EQ(out.front()->TextColor, kCommentColour);
    EXPECT_EQ(out[2]->TextColor, kCommentColour);   // "<b>" inside the comment is no tag
    out.clear();
    EXPECT_EQ(x.def.Highlight(QStringLiteral("c --> <d>\r"), out, ph, open), nullptr);
    // The end mark still belongs to the comment, which runs through offset 4. After it the line is
    // plain again, so "<d>" counts as a tag.
    EXPECT_EQ(segmentList(out), segmentList(std::vector<Seg>{{0, 1, 0, kCommentColour}, {1, 1, 1, 0}, {2, 3, 0, kCommentColour}, {5, 1, 1, 0}, {6, 3, 0, kTag}, {9, 1, 3, 0}}));
    out.clear();
    // The opener takes offsets 0 to 3 and leaves only ">", so the comment stays open. The tag
    // pattern also fits all of "<!-->", but the comment is expected to win.
    EXPECT_EQ(x.def.Highlight(QStringLiteral("<!-->\r"), out, ph, nullptr), x.comment.get());   // "-->" may not reuse the opener
    out.clear();
    EXPECT_EQ(x.def.Highlight(QStringLiteral("-->x\r"), out, ph, open), nullptr);
    EXPECT_EQ(segmentList(out), segmentList(std::vector<Seg>{{0, 3, 0, kCommentColour}, {3, 1, 0, 0}, {4, 1, 3, 0}}));
}

TEST(LineHighlighting, LinesChainTheirContextAndKeepTheirSymbols)
{
    Xml x;
    Doc d(QStringLiteral("<a id=\"top\">\n<!-- one\ntwo\nthree -->\n"));
    HighlightContext* carried = nullptr;
    std::vector<HighlightContext*> contexts;
    // Ascending order matters: carried takes the context left open by line i into line i + 1,
    // while Context() keeps the one open at the line's own end.
    for (qint64 i = 0; i < d.table.Count(); ++i) {
        TextLine line = d.table.getLine(i);
        carried = line.Highlight(&x.def, d.buffer, carried, 0);
        contexts.push_back(line.Context());
    }
    EXPECT_EQ(contexts, (std::vector<HighlightContext*>{nullptr, x.comment.get(), x.comment.get(), nullptr, nullptr}));
    const TextLine first = d.table.getLine(0);
    EXPECT_TRUE(first.highlighted());
    ASSERT_TRUE(first.LineSymbols());
    EXPECT_TRUE(first.LineSymbols()->value(QStringLiteral("<a id=\"top\">")));
    EXPECT_EQ(first.words().back()->Type, TextSegment::Delimiter);   // its own LF stays, the added CR went
    EXPECT_EQ(first.words().back()->Length(), 1);
    EXPECT_FALSE(d.table.getLine(4).highlighted());   // the empty last line
    EXPECT_TRUE(d.table.getLine(4).words().empty());

    TextLine plain = d.table.getLine(2);
    // Without a definition the words take the colour given as the last argument and null is
    // returned, but the context stored in the line is left alone.
    EXPECT_EQ(plain.Highlight(nullptr, d.buffer, nullptr, 0x111111), nullptr);
    EXPECT_FALSE(plain.highlighted());
    EXPECT_EQ(plain.words().front()->TextColor, 0x111111u);
    EXPECT_EQ(plain.Context(), x.comment.get());   // kept without a definition
}

TEST(LineHighlighting, ALineOverOneMebibyteIsPlainAndCarriesItsContext)
{
    Xml x;
    const QString huge = QStringLiteral("<!-- ") + QString(1024 * 1024, QLatin1Char('x'));
    Doc d(huge + QLatin1Char('\n') + huge + QStringLiteral(" -->\n"));
    TextLine first = d.table.getLine(0);
    EXPECT_EQ(first.Highlight(&x.def, d.buffer, nullptr, 0), nullptr) << "no comment opened";
    ASSERT_FALSE(first.words().empty());
    for (const auto& w : first.words())
        EXPECT_EQ(w->TextColor, x.def.DefaultColor());
    // This line ends with "-->", yet a line this long is not searched for marks, so the context
    // passed in comes back unchanged: null for the first line, the comment here.
    EXPECT_EQ(d.table.getLine(1).Highlight(&x.def, d.buffer, x.comment.get(), 0), x.comment.get()) << "the comment goes on";
}

TEST(LineHighlighting, PlaceholdersOfALineByOffset)
{
    Xml x;
    Doc d(QStringLiteral("first\nab {#one#} {#two#}\n"));
    TextLine line = d.table.getLine(1);   // starts at 6
    EXPECT_FALSE(line.HasPlaceholders());
    EXPECT_EQ(line.NextPlaceholderFromOffset(0), nullptr);
    line.Highlight(&x.def, d.buffer, nullptr, 0);
    ASSERT_TRUE(line.HasPlaceholders());
    const Placeholders p = line.placeholders();
    ASSERT_EQ(p.size(), 2u);   // {#one#} at 9, {#two#} at 17 in the text, seven characters each
    // Offsets count from the start of the document. next is the first placeholder starting
    // strictly after the offset, so 9 gives the one at 17 and 17 gives none. inside needs an
    // offset strictly between start and end: 10 and 15 lie in the first placeholder (9 to 16),
    // while 9 and 16 do not.
    struct Case {
        qint64 offset;
        int next, inside;   // -1: none
    } cases[] = {{0, 0, -1}, {9, 1, -1}, {10, 1, 0}, {15, 1, 0}, {16, 1, -1}, {17, -1, -1}, {18, -1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(line.NextPlaceholderFromOffset(c.offset), c.next < 0 ? nullptr : p[c.next]) << c.offset;
        EXPECT_EQ(line.PlaceholderForOffset(c.offset), c.inside < 0 ? nullptr : p[c.inside]) << c.offset;
    }
}

/*
 * Tests reading, writing and using highlight definitions kept as XML. A string or a file is turned
 * into block rules, symbols, a placeholder context and a tree of contexts, which then highlight
 * lines and find symbols. ToXML and SaveAsXml lead back to text, and a round trip has to reproduce
 * that text exactly. Tables of small documents fix which input is refused, and the last test sets
 * bounds on attributes and nesting.
 */
#include "editor/HighlightDefinition.h"
#include "editor/XmlTree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Shared by the loading test and the writer test. The writer test expects parts of it literally,
// so a change here has to be carried over there.
const char* const kXmlDefinition = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>XML/XHTML</name>
	<blockStartMarker indent="1">^\s*&lt;[a-z][^/&gt;]*&gt;\s*$</blockStartMarker>
	<blockEndMarker>^\s*(&lt;/[^&gt;]+&gt;|[/%]&gt;|--&gt;)\s*$</blockEndMarker>
	<symbols>
		<symbol type="Tags">
			<entryRegEx>&lt;[a-z]+[^&gt;]*\sid="([^"]+)"[^&gt;]*&gt;</entryRegEx>
		</symbol>
	</symbols>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no">
		<highlightContext name="Comment" highlightColor="#236E25">
			<startRegEx>&lt;!--</startRegEx>
			<endRegEx>--&gt;</endRegEx>
			<highlightContext name="todos" highlightColor="#FF0000" backgroundColor="#FFFF00">
				<keywords>
					<string>TODO</string>
					<!-- a note -->
					<string>HACK</string>
				</keywords>
			</highlightContext>
		</highlightContext>
		<highlightContext name="Tags" highlightColor="#0000FF">
			<entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx>
		</highlightContext>
	</contexts>
</highlightDefinition>
)def";

QString withBody(const char* body, const char* version = "1.4")
{
    // The two-argument form of arg fills both places in one pass, so a percent sign followed by a
    // digit inside the body is left alone.
    return QStringLiteral("<highlightDefinition version=\"%1\">%2</highlightDefinition>").arg(QLatin1String(version), QLatin1String(body));
}

} // namespace

TEST(HighlightDefinitionXml, TheXmlDefinitionLoadsWithItsRulesSymbolsPlaceholderAndContexts)
{
    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(QString::fromUtf8(kXmlDefinition)));
    EXPECT_EQ(d.Name(), QStringLiteral("XML/XHTML"));
    EXPECT_TRUE(d.SupportsCodeBlocks());
    EXPECT_FALSE(d.CaseSensitive());
    ASSERT_EQ(d.symbols().size(), 1u);
    EXPECT_EQ(d.symbols()[0]->Type, QStringLiteral("Tags"));
    ASSERT_TRUE(d.PlaceholderContextDef);
    EXPECT_EQ(d.PlaceholderContextDef->Name, QStringLiteral("Placeholders"));
    EXPECT_EQ(d.PlaceholderContextDef->HighlightColor, 0x304F78u);
    EXPECT_TRUE(d.PlaceholderContextDef->Bold);
    // whitespace, placeholder, Comment, Tags
    ASSERT_EQ(d.subContexts().size(), 4u);
    const auto& comment = d.subContexts()[2];
    EXPECT_EQ(comment->Name, QStringLiteral("Comment"));
    EXPECT_EQ(comment->EndRegEx(), QStringLiteral("-->"));
    const auto todos = comment->Contexts();
    ASSERT_FALSE(todos.empty());
    EXPECT_EQ(todos[0]->keywords(), QStringList({QStringLiteral("TODO"), QStringLiteral("HACK")}));
    EXPECT_EQ(todos[0]->BackgroundColor(), 0xFFFF00u);

    // A comment opened on one line and closed three lines later, through the loaded contexts.
    Segments s;
    Placeholders p;
    // The returned pointer is the definition's own Comment context, compared by address below. It
    // has to be passed in with the next line, which would otherwise be read as starting outside
    // the comment.
    HighlightContext* open = d.Highlight(QStringLiteral("<a> <!-- start\r"), s, p, nullptr);
    ASSERT_EQ(open, comment.get());
    for (const char* middle : {"still TODO\r", "more\r"})
        EXPECT_EQ(d.Highlight(QString::fromLatin1(middle), s, p, open), comment.get()) << middle;
    // Null means that no context is left open at the end of the line. The tag after the end marker
    // is matched whole by an entry pattern and leaves nothing open.
    EXPECT_EQ(d.Highlight(QStringLiteral("end --> <b>\r"), s, p, open), nullptr);

    const auto symbols = d.ScanSymbols(QStringLiteral("<div class=\"x\" id=\"main\">"));
    ASSERT_TRUE(symbols);
    EXPECT_EQ(symbols->size(), 1u);
}

// Empty text is refused where it would become a pattern or a keyword. An empty name is accepted,
// since the writer produces one for a definition without a name.
TEST(HighlightDefinitionXml, DocumentsAreRefusedOrReadAsTheFormatSays)
{
    // Indents have to fit a signed 32-bit integer: 2147483647 loads and 2147483648 does not. A 1
    // followed by 400 zeros is beyond even a double, whose range ends near 1.8e308. Among the bad
    // patterns, a)( has balanced counts of parentheses and is still invalid, so counting them
    // would not be enough.
    struct Case {
        const char* what;
        QString text;
        bool loads;
    } cases[] = {
        {"no version", QStringLiteral("<highlightDefinition><name>a</name></highlightDefinition>"), true},
        {"version 1.4.9 reads as 1.4", withBody("<name>a</name>", "1.4.9"), true},
        {"version 1.5", withBody("<name>a</name>", "1.5"), false},
        {"version 2", withBody("<name>a</name>", "2"), false},
        {"comment before the root", QStringLiteral("<!-- x --><highlightDefinition/>"), false},
        {"doctype before the root", QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]><highlightDefinition/>"), false},
        {"other root", QStringLiteral("<definition/>"), false},
        {"not well-formed", QStringLiteral("<highlightDefinition><name>a</highlightDefinition>"), false},
        {"root name in other case", QStringLiteral("<HIGHLIGHTDEFINITION><NAME>a</NAME></HIGHLIGHTDEFINITION>"), true},
        {"start end start end", withBody("<blockStartMarker>a</blockStartMarker><blockEndMarker>b</blockEndMarker>"
                                         "<blockStartMarker>c</blockStartMarker><name>x</name><blockEndMarker>d</blockEndMarker>"), true},
        {"start start end", withBody("<blockStartMarker>a</blockStartMarker><blockStartMarker>c</blockStartMarker>"
                                     "<blockEndMarker>d</blockEndMarker>"), false},
        {"end first", withBody("<blockEndMarker>d</blockEndMarker>"), false},
        {"lone start at the end", withBody("<blockStartMarker>a</blockStartMarker>"), true},
        {"empty name, as the writer writes it", withBody("<name></name>"), true},
        {"empty string in keywords", withBody("<contexts><c name=\"k\"><keywords><string/></keywords></c></contexts>"), false},
        {"empty startRegEx", withBody("<contexts><highlightContext><startRegEx/></highlightContext></contexts>"), false},
        {"empty placeholders", withBody("<placeholders/>"), false},
        {"bad start pattern", withBody("<contexts><highlightContext><startRegEx>(a</startRegEx></highlightContext></contexts>"), false},
        {"bad marker pattern", withBody("<blockStartMarker>[a</blockStartMarker>"), false},
        {"bad symbol pattern", withBody("<symbols><symbol type=\"t\"><entryRegEx>a)(</entryRegEx></symbol></symbols>"), false},
        {"bad pattern in regExes", withBody("<contexts><highlightContext><regExes><string>*x</string></regExes></highlightContext></contexts>"), false},
        {"indent at the line table's limits", withBody("<blockStartMarker indent=\"2147483647\">a</blockStartMarker>"
                                                      "<lineContinuationMarker indent=\"-2147483648\">b</lineContinuationMarker>"), true},
        {"start indent past the line table's range", withBody("<blockStartMarker indent=\"2147483648\">a</blockStartMarker>"), false},
        {"start indent of 1e20", withBody("<blockStartMarker indent=\"100000000000000000000\">a</blockStartMarker>"), false},
        {"continuation indent of -1e20", withBody("<lineContinuationMarker indent=\"-100000000000000000000.5\">a</lineContinuationMarker>"), false},
        {"indent beyond a double", QStringLiteral("<highlightDefinition><blockStartMarker indent=\"1%1\">a</blockStartMarker></highlightDefinition>")
                                       .arg(QString(400, QLatin1Char('0'))), false},
    };
    // A start marker has to get its end marker before another start may follow, though other
    // elements may stand between them. The last start may stay alone. So "start end start end"
    // loads and "start start end" does not.
    for (const Case& c : cases) {
        HighlightDefinition d;
        EXPECT_EQ(d.LoadFromXml(c.text), c.loads) << c.what;
    }
}

TEST(HighlightDefinitionXml, AttributesAndRepeatedElementsReadAsTheFormatSays)
{
    HighlightDefinition d;
    d.setDefaultColor(0x123456);
    ASSERT_TRUE(d.LoadFromXml(withBody(
        "<blockStartMarker indent=\"2\" newstate=\"\">a</blockStartMarker><blockEndMarker condition=\"\">b</blockEndMarker>"
        "<blockStartMarker indent=\"x\" condition=\"\">c</blockStartMarker><blockEndMarker newstate=\"s\">d</blockEndMarker>"
        "<symbols><other/><symbol type=\"t\"><entryRegEx>one</entryRegEx><entryRegEx>two</entryRegEx></symbol></symbols>"
        "<contexts caseSensitive=\"Yes\"><context name=\"k\" bold=\"True\" italic=\"yes\" enabled=\"False\" backgroundColor=\"#000000\"/>"
        "<!-- skipped --></contexts>")));
    // A missing condition and an empty one lead to the same key, the empty string, so both start
    // rules are found here.
    const auto& starts = d.blockStartRules().at(QString());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].indent, 2);
    // An empty newstate attribute is kept as an empty state, while a missing one gives no value at
    // all. The writer preserves the difference.
    EXPECT_EQ(starts[0].newState, std::optional<QString>(QString()));
    // An indent that is not a number reads as 0 instead of failing the load.
    EXPECT_EQ(starts[1].indent, 0);
    EXPECT_FALSE(starts[1].newState);
    const auto& ends = d.blockEndRules().at(QString());
    ASSERT_EQ(ends.size(), 2u);
    // Each end rule carries the pattern of the start rule it closes, and the pairs follow the
    // order of the document.
    EXPECT_EQ(ends[0].startPattern, starts[0].pattern);
    EXPECT_EQ(ends[1].startPattern, starts[1].pattern);
    EXPECT_EQ(ends[1].newState, std::optional<QString>(QStringLiteral("s")));
    ASSERT_EQ(d.symbols().size(), 1u);
    EXPECT_EQ(d.symbols()[0]->EntryRegex, QStringLiteral("two"));
    EXPECT_EQ(d.DefaultColor(), 0u) << "contexts without defaultColor sets black";
    EXPECT_TRUE(d.CaseSensitive());
    ASSERT_EQ(d.subContexts().size(), 2u);
    const auto& k = *d.subContexts()[1];
    EXPECT_TRUE(k.caseSensitive());
    // bold, italic and enabled are read as true or false, here with a capital letter. The word yes
    // does not count as true for italic, although caseSensitive on the contexts element accepts
    // Yes.
    EXPECT_TRUE(k.Bold);
    EXPECT_FALSE(k.Italic);
    EXPECT_FALSE(k.Enabled);
    EXPECT_FALSE(k.HasBackgroundColor());

    // Loading the same document again adds to what is there.
    const QString again = withBody("<blockStartMarker>a</blockStartMarker><symbols><symbol><entryRegEx>x</entryRegEx></symbol></symbols>");
    HighlightDefinition twice;
    ASSERT_TRUE(twice.LoadFromXml(again));
    // The pairing of markers is judged per document. A second start before an end is refused
    // within one document, but a lone start in each of two loads gives two rules.
    ASSERT_TRUE(twice.LoadFromXml(again));
    EXPECT_EQ(twice.blockStartRules().at(QString()).size(), 2u);
    EXPECT_EQ(twice.symbols().size(), 2u);
}

TEST(HighlightDefinitionXml, WriterLaysOutAndReadsBack)
{
    HighlightDefinition fresh;
    EXPECT_EQ(fresh.ToXML().toStdString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<highlightDefinition version=\"1.4\">\n"
                                            "\t<name></name>\n"
                                            "\t<symbols>\n"
                                            "\t</symbols>\n"
                                            "\t<contexts defaultColor=\"#000000\" caseSensitive=\"no\">\n"
                                            "\t</contexts>\n"
                                            "</highlightDefinition>\n"));

    HighlightDefinition freshBack;
    EXPECT_TRUE(freshBack.LoadFromXml(fresh.ToXML())) << "an empty name reads back";
    EXPECT_EQ(freshBack.Name(), QString());
    EXPECT_EQ(freshBack.ToXML(), fresh.ToXML());

    HighlightDefinition d;
    ASSERT_TRUE(d.LoadFromXml(QString::fromUtf8(kXmlDefinition)));
    ASSERT_TRUE(d.LoadFromXml(withBody("<blockStartMarker condition=\"in\" newstate=\"\">c</blockStartMarker>"
                                       "<blockEndMarker condition=\"in\">d</blockEndMarker>")));
    const QString xml = d.ToXML();
    // The whitespace context is left out of the file. Reading supplies it again, as the checks on
    // the reloaded definition show.
    EXPECT_FALSE(xml.contains(QLatin1String("fieldwhitespace"), Qt::CaseInsensitive));
    // This fragment fixes the escapes, the order of the attributes and the indentation: two tabs
    // for a top-level context and one more for each level below. The XML comment between the two
    // keywords is not kept.
    EXPECT_TRUE(xml.contains(QLatin1String("\n\t\t<highlightContext name=\"Comment\" highlightColor=\"#236E25\">\n"
                                           "\t\t\t<startRegEx>&lt;!--</startRegEx>\n"
                                           "\t\t\t<endRegEx>--&gt;</endRegEx>\n"
                                           "\t\t\t<highlightContext name=\"todos\" highlightColor=\"#FF0000\" backgroundColor=\"#FFFF00\">\n"
                                           "\t\t\t\t<keywords>\n"
                                           "\t\t\t\t\t<string>TODO</string>\n"
                                           "\t\t\t\t\t<string>HACK</string>\n"
                                           "\t\t\t\t</keywords>\n"
                                           "\t\t\t</highlightContext>\n"
                                           "\t\t</highlightContext>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("\t<placeholders highlightColor=\"#304F78\" backgroundColor=\"#E9EFFA\" bold=\"true\">\\{#(.+?)#\\}</placeholders>")));
    // An indent of 0 is written although the source gave none, and the empty newstate is written
    // because it is set. The end rule has no newstate, so the attribute is absent.
    EXPECT_TRUE(xml.contains(QLatin1String("\t<blockStartMarker condition=\"in\" indent=\"0\" newstate=\"\">c</blockStartMarker>\n"
                                           "\t<blockEndMarker condition=\"in\">d</blockEndMarker>")));

    QTemporaryDir dir;
    const QFileInfo file(dir.filePath(QStringLiteral("def.xml")));
    ASSERT_TRUE(d.SaveAsXml(file));
    HighlightDefinition back;
    ASSERT_TRUE(back.LoadFromXml(file));
    EXPECT_EQ(back.ToXML(), xml);
    // Equal counts mean that reading added exactly one whitespace context, since the file contains
    // none.
    EXPECT_EQ(back.subContexts().size(), d.subContexts().size());
    EXPECT_EQ(back.subContexts()[0]->Name, HighlightContext::kWhitespaceName);

    // Failures come back as false, not as exceptions: for an empty file info, for a folder that
    // does not exist and for a missing file.
    EXPECT_FALSE(d.SaveAsXml(QFileInfo()));
    EXPECT_FALSE(d.SaveAsXml(QFileInfo(dir.filePath(QStringLiteral("missing/def.xml")))));
    EXPECT_FALSE(back.LoadFromXml(QFileInfo()));
    EXPECT_FALSE(back.LoadFromXml(QFileInfo(dir.filePath(QStringLiteral("none.xml")))));
}

TEST(HighlightDefinitionXml, FormattingHelpers)
{
    EXPECT_EQ(HighlightDefinition::ColorToText(0x236E25), QStringLiteral("236E25"));
    EXPECT_EQ(HighlightDefinition::ColorToText(0), QStringLiteral("000000"));
    // The top byte is dropped and the rest is padded to six digits, so 0x80010203 becomes 010203.
    // The # sign is not part of the result, and ColorFromText takes text with or without it.
    EXPECT_EQ(HighlightDefinition::ColorToText(0x80010203u), QStringLiteral("010203"));
    EXPECT_EQ(HighlightDefinition::ColorFromText(QStringLiteral("#304F78")), 0x304F78u);
    EXPECT_EQ(HighlightDefinition::ColorFromText(QStringLiteral("304f78")), 0x304F78u);
    EXPECT_EQ(HighlightDefinition::ColorFromText(QString()), 0u);
    EXPECT_EQ(HighlightDefinition::bool2YN(true), QStringLiteral("yes"));
    EXPECT_EQ(HighlightDefinition::bool2YN(false), QStringLiteral("no"));
    // Of the words tried, just yes counts, also in capitals; true and 1 read as false, unlike the
    // true accepted by the bold attribute.
    for (const char* no : {"true", "1", "no", ""})
        EXPECT_FALSE(HighlightDefinition::YN2Bool(QString::fromLatin1(no))) << no;
    EXPECT_TRUE(HighlightDefinition::YN2Bool(QStringLiteral("YES")));

    XmlNode parent(XmlNode::Element, QStringLiteral("p"));
    XmlNode* child = parent.appendElement("c");
    child->appendText(QStringLiteral("x"));
    // The depth is capped at 20 tabs, so 25 gives 20. The line break and tabs go into the parent,
    // directly before the node. Passing true also appends them inside the node, which puts its
    // closing tag on a line of its own.
    HighlightDefinition::IndentNode(*child, 25, true);
    HighlightDefinition::IndentNode(*child, 0, false);
    ASSERT_EQ(parent.children.size(), 3u);
    EXPECT_EQ(parent.children[0]->value, QStringLiteral("\n") + QString(20, QLatin1Char('\t')));
    EXPECT_EQ(parent.children[1]->value, QStringLiteral("\n"));
    EXPECT_EQ(child->children.back()->value, parent.children[0]->value);
    XmlNode orphan(XmlNode::Element, QStringLiteral("o"));
    // The indentation is stored among the parent's children, so a node without a parent has no
    // place for it and the call throws.
    EXPECT_THROW(HighlightDefinition::IndentNode(orphan, 1, false), std::runtime_error);
}

// Shapes a parser is slow or deep on: refused before the tree is built.
TEST(HighlightDefinitionXml, HostileDocumentsAreRefused)
{
    auto withAttributes = [](int count) {
        QString attributes;
        for (int i = 0; i < count; ++i)
            attributes += QStringLiteral(" a%1=\"v\"").arg(i);
        return attributes;
    };
    const QString tooMany = QStringLiteral("<highlightDefinition><name>x</name><symbols%1/></highlightDefinition>").arg(withAttributes(40000));
    const QString nested = QStringLiteral("<highlightDefinition>") + QStringLiteral("<a>").repeated(1000000) +
                           QStringLiteral("</a>").repeated(1000000) + QStringLiteral("</highlightDefinition>");
    for (const QString& text : {tooMany, nested}) {
        HighlightDefinition d;
        EXPECT_FALSE(d.LoadFromXml(text)) << text.left(60).toStdString();
    }

    // The limits themselves still read, also with '=' and '>' inside values, comments and CDATA.
    const QString atLimit = QStringLiteral("<highlightDefinition%1><name>x</name><!-- a=1 b=2 > --><contexts><c x=\"a=b>\" y='=>'>"
                                           "<entryRegEx><![CDATA[a=b>c]]></entryRegEx></c></contexts></highlightDefinition>")
                                .arg(withAttributes(64));
    // The root carries 64 attributes, which is still accepted. The = and > signs inside quotes,
    // the comment and the CDATA section must not be taken for further attributes or for the end of
    // a tag.
    HighlightDefinition d;
    EXPECT_TRUE(d.LoadFromXml(atLimit));
    // Turning a0="v" into a0="" b="v" adds a 65th attribute to an otherwise equal document, which
    // is one too many.
    EXPECT_FALSE(d.LoadFromXml(QString(atLimit).replace(QLatin1String(" a0="), QLatin1String(" a0=\"\" b="))));
    QString deep = QStringLiteral("<highlightDefinition><contexts>");
    // Together with the root, contexts and entryRegEx, the 50 nested contexts make a depth of 53
    // elements, which has to load.
    for (int i = 0; i < 50; ++i)
        deep += QStringLiteral("<highlightContext name=\"c\">");
    deep += QStringLiteral("<entryRegEx>x</entryRegEx>") + QStringLiteral("</highlightContext>").repeated(50) + QStringLiteral("</contexts></highlightDefinition>");
    EXPECT_TRUE(HighlightDefinition().LoadFromXml(deep));
}

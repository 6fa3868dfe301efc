// Reading outside XML: an element with more attributes than any of our files uses is refused
// before the parser builds it; markup that merely looks like attributes is not counted.
#include "services/XmlSupport.h"

#include <gtest/gtest.h>

namespace {

// Gives count attributes, each with a leading space: 2 gives ` a0="0" a1="1"`. The running number
// keeps the names distinct, as XML forbids the same attribute twice in one element.
QByteArray attributes(int count, const QByteArray& prefix = "a")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += ' ' + prefix + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    return out;
}

QByteArray element(int count)
{
    return "<e" + attributes(count) + "/>";
}

} // namespace

TEST(CrowdedElements, AreRefusedAndLookalikesAreNot)
{
    // Far above the limit of 64, so a lookalike counted by mistake would surely be refused.
    const QByteArray many = attributes(500);
    const struct Case {
        const char* what;
        QByteArray text;
        bool refused;
    } cases[] = {
        {"64 attributes", element(64), false},
        {"65 attributes", element(65), true},
        {"65 deep inside, after other elements", "<r><x a='1'/>\n<y><z>" + element(65) + "</z></y></r>", true},
        {"namespace declarations count", "<e" + attributes(65, "xmlns:p") + "/>", true},
        {"single quotes", "<e" + attributes(65).replace('"', '\'') + "/>", true},
        {"white space around '='", "<e" + attributes(65).replace("=", " \n= ") + "/>", true},
        {"start tag with content", "<e" + attributes(65) + ">text</e>", true},
        {"'=' and '>' inside values", "<e a=\"" + QByteArray(many).replace('"', '\'') + " >\" b='=\"=\">'/>", false},
        {"a double quote inside single quotes", "<e q='\"'" + attributes(63) + "/>", false},
        {"a double quote inside single quotes, then too many", "<e q='\"'" + attributes(64) + "/>", true},
        {"comment", "<r><!-- <e" + many + "/> --></r>", false},
        {"CDATA", "<r><![CDATA[<e" + many + "/>]]></r>", false},
        {"processing instruction", "<r><?pi <e" + many + "/> ?></r>", false},
        {"text with '=' signs", "<r>" + many + "</r>", false},
        {"end tags and declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r" + attributes(3) + "><s/></r>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlSupport::Parsed p = XmlSupport::parseDocument(c.text);
        // A text that is not refused must also parse, so those cases have to be well-formed. The q
        // attribute counts too: q and 63 more make 64 and pass, q and 64 more make 65.
        EXPECT_EQ(!p.doc, c.refused) << p.message.toStdString();
        EXPECT_EQ(p.tooLarge, c.refused);
    }
}

// Elements each within the limit, but so many attributes in all that building them takes seconds.
TEST(CrowdedElements, SoManyAttributesInAllAreRefused)
{
    // 100000 / 50 gives 2000 elements of 50 attributes, exactly 100000 in all, which is still
    // read.
    QByteArray within = "<r>", over = "<r>";
    for (int i = 0; i < 100000 / 50; ++i)
        within += element(50);
    over = within + "\n" + element(1);
    within += "</r>";
    over += "</r>";
    const XmlSupport::Parsed read = XmlSupport::parseDocument(within);
    EXPECT_TRUE(read.doc) << read.message.toStdString();
    const XmlSupport::Parsed refused = XmlSupport::parseDocument(over);
    ASSERT_FALSE(refused.doc);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_EQ(refused.message, QStringLiteral("line 2: more than 100000 attributes in all"));
}

TEST(CrowdedElements, TheMessageNamesTheLine)
{
    const XmlSupport::Parsed p = XmlSupport::parseDocument("<r>\n<!-- \n -->\n<x/>" + element(70) + "</r>");
    ASSERT_FALSE(p.doc);
    EXPECT_EQ(p.message, QStringLiteral("line 4: an element with more than 64 attributes"));
}

/*
 * Pins down a gap buffer that stores text as UTF-8 while its offsets, lengths and gap position
 * count characters. A case starts empty or loads text through a setter, edits it with insert,
 * remove or replace, and reads it back with getText and getCharAt. Gap sizes are checked as exact
 * numbers, so a changed growth or shrink rule shows up even when the text stays right.
 */
#include "editor/GapBuffer.h"

#include <gtest/gtest.h>

#include <vector>

#include <QList>
#include <QString>

using editor::GapBuffer;

namespace {

QByteArray all(const GapBuffer& b) { return b.getText(0, b.Length()); }

GapBuffer withText(const char* utf8)
{
    GapBuffer b;
    b.setTextUtf8(utf8);
    return b;
}

} // namespace

TEST(GapBuffer, NewBufferIsEmptyAndForgiving)
{
    GapBuffer b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.GapLength(), 0);
    EXPECT_EQ(b.getText(0, 5), "");
    EXPECT_EQ(b.getText(7, 3), "");
    EXPECT_FALSE(b.remove(0, 1));
    EXPECT_EQ(b.getCharAt(0), "");
}

TEST(GapBuffer, SmallTextsKeepTheClassicGapSizes)
{
    GapBuffer b;
    b.insert(0, QByteArrayView("abc"));
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.storageSize(), 256);
    EXPECT_EQ(b.GapLength(), 253);
    EXPECT_EQ(b.gapPosition(), 3);

    struct Case {
        const char* text;
        qint64 gapAt;
    } cases[] = {{"abcde", 2}, {"abcd", 2}, {"a", 0}, {"", 0}};
    for (const Case& c : cases) {
        GapBuffer t = withText(c.text);
        EXPECT_EQ(t.GapLength(), 0) << c.text;
        // Loading puts the gap in the middle of the text, rounded down: 5 / 2 gives 2 and 1 / 2
        // gives 0.
        EXPECT_EQ(t.gapPosition(), c.gapAt) << c.text;
        EXPECT_EQ(t.storageSize(), t.Length()) << c.text;
    }

    GapBuffer five = withText("abcde");
    five.insert(5, QByteArrayView("f"));
    // The five stored bytes plus 256 new ones make 261; the f takes one of the new bytes, which
    // leaves a gap of 255.
    EXPECT_EQ(five.storageSize(), 261);
    EXPECT_EQ(five.GapLength(), 255);
    EXPECT_EQ(five.Length(), 6);
    EXPECT_EQ(all(five), "abcdef");
}

TEST(GapBuffer, GapShrinksAfterALargeDeletionAndGrowsBackAtThirtyOne)
{
    GapBuffer b;
    b.insert(0, QByteArrayView(QByteArray(1200, 'x')));
    b.remove(100, 1000);
    b.insert(50, QByteArrayView("y"));
    // 200 characters remain after the removal, and the gap has been cut to 32 bytes by the time y
    // takes one.
    EXPECT_EQ(b.GapLength(), 31);
    b.insert(51, QByteArrayView("z"));
    // Another character would fit into 31 free bytes, yet the buffer grows first: 256 free bytes
    // less the one for z.
    EXPECT_EQ(b.GapLength(), 255);
    EXPECT_EQ(b.Length(), 202);
    EXPECT_EQ(b.getText(49, 4), "xyzx");
}

TEST(GapBuffer, RemoveAndReplaceAtTheEdges)
{
    struct Case {
        const char* text;
        qint64 offset, length;
        bool removed;
        const char* after;
    } cases[] = {
        {"abcdef", 2, 10, true, "ab"},
        {"abcdef", 3, 0, true, "abcdef"},
        {"abcdef", 7, 1, false, "abcdef"},
        {"abcdef", -1, 1, false, "abcdef"},
        {"abcdef", 6, 3, true, "abcdef"},
    };
    // A length past the end is cut to what is there, an offset equal to the length succeeds
    // without effect, and an offset outside the text is refused.
    for (const Case& c : cases) {
        GapBuffer b = withText(c.text);
        EXPECT_EQ(b.remove(c.offset, c.length), c.removed) << c.offset << "," << c.length;
        EXPECT_EQ(all(b), c.after) << c.offset << "," << c.length;
    }
    GapBuffer b = withText("abc");
    b.replace(3, 10, QByteArrayView("de"));
    EXPECT_EQ(all(b), "abcde");
    EXPECT_THROW(b.insert(6, QByteArrayView("x")), std::out_of_range);
    EXPECT_THROW(b.insert(-1, QByteArrayView("x")), std::out_of_range);
    EXPECT_EQ(all(b), "abcde");
}

TEST(GapBuffer, OutOfBoundsReadNamesLengthAndIndex)
{
    GapBuffer b = withText("0123456789");
    try {
        b.getText(12, 1);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Tried to access the buffer at invalid index.\nLogic length = 10, index = 12");
    }
    // A zero length is answered before the offset is checked, so even -1 gives an empty result
    // instead of an exception.
    EXPECT_EQ(b.getText(10, 0), "");
    EXPECT_EQ(b.getText(-1, 0), "");
    EXPECT_EQ(b.getCharAt(10), "");
    EXPECT_EQ(b.getText(8, 10), "89");
}

TEST(GapBuffer, RangesAroundTheGapReadTheSame)
{
    // Gap at 3 after the insertion; ranges ending at, starting at and spanning it.
    GapBuffer b = withText("abefgh");
    b.insert(2, QByteArrayView("cd"));
    // The insertion at 2 leaves the gap behind its two characters, at 4. The ranges below are
    // chosen around that place.
    ASSERT_EQ(b.gapPosition(), 4);
    EXPECT_EQ(b.getText(0, 4), "abcd");
    EXPECT_EQ(b.getText(4, 4), "efgh");
    EXPECT_EQ(b.getText(2, 4), "cdef");
    b.insert(0, QByteArrayView(""));
    EXPECT_EQ(all(b), "abcdefgh");
}

TEST(GapBuffer, CountsCodePoints)
{
    // One character each, whatever its UTF-8 or UTF-16 length.
    GapBuffer b;
    b.setText(QStringLiteral("a\u00e9\U0001F600z"));
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(b.getCharAt(2), QByteArray("\xF0\x9F\x98\x80"));
    EXPECT_EQ(b.getText(1, 2), QByteArray("\xC3\xA9\xF0\x9F\x98\x80"));
    b.insert(2, QStringLiteral("\U0001F600"));
    EXPECT_EQ(b.Length(), 5);
    EXPECT_TRUE(b.remove(1, 3));
    EXPECT_EQ(all(b), "az");
    EXPECT_TRUE(b.isAscii());

    // Without surrogates the text is encoded straight around the gap.
    b.setText(QStringLiteral("héllo 中文!"));
    EXPECT_EQ(b.Length(), 9);
    // Nine characters halve to 4. The position counts characters: in bytes the same place is 5,
    // because é takes two.
    EXPECT_EQ(b.gapPosition(), 4);
    EXPECT_EQ(all(b), QStringLiteral("héllo 中文!").toUtf8());
    EXPECT_EQ(b.getCharAt(6), QStringLiteral("中").toUtf8());
    EXPECT_FALSE(b.isAscii());
}

TEST(GapBuffer, UnpairedSurrogateLoadsAsQtEncodesIt)
{
    QString s = QStringLiteral("a\U0001F600");
    // A stray low surrogate directly after a complete pair: the pair stays one character and the
    // stray unit counts as another.
    s += QChar(0xDC00);
    s += QStringLiteral("b\n");
    GapBuffer b;
    b.setText(s);
    EXPECT_EQ(all(b), s.toUtf8());
    EXPECT_EQ(b.Length(), 5);
}

TEST(GapBuffer, BytesWithoutAnEncodingAreRefusedAndTheTextStays)
{
    GapBuffer b = withText("keep");
    EXPECT_THROW(b.setTextBytes("new", std::nullopt), editor::TextHasNoEncodingException);
    EXPECT_EQ(all(b), "keep");
    b.setTextBytes("caf\xE9", QStringConverter::Latin1);
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(all(b), QByteArray("caf\xC3\xA9"));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    b.setTextUtf8("a\xFF" "b");   // an invalid byte becomes U+FFFD, nothing is dropped
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.getCharAt(1), QByteArray("\xEF\xBF\xBD"));
}

TEST(GapBuffer, LargeNonAsciiTextMapsCharactersAcrossIndexBlocks)
{
    // Long enough for many index blocks; edits split, merge and empty blocks.
    QString s;
    for (int i = 0; i < 30000; ++i)
        s += (i % 7 == 0) ? QStringLiteral("\u00e9") : (i % 11 == 0 ? QStringLiteral("\U0001F600") : QStringLiteral("x"));
    // Holds one entry per code point, so its indexes equal the buffer's character offsets. Each
    // edit below is repeated on it before the next check.
    QList<uint> ref = s.toUcs4();
    GapBuffer b;
    b.setText(s);
    auto check = [&](const char* what) {
        ASSERT_EQ(b.Length(), ref.size()) << what;
        for (qint64 at : {qint64(0), qint64(1), qint64(ref.size() / 3), qint64(ref.size() / 2), qint64(ref.size() - 1)}) {
            // After everything is removed the sampled offsets are 0, 1, 0, 0 and -1, and this
            // guard skips them.
            if (at < 0 || at >= ref.size())
                continue;
            const uint cp = ref[at];
            EXPECT_EQ(b.getCharAt(at), QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8()) << what << " at " << at;
        }
        // Compared as vectors: Qt's list comparison hands memcmp a null pointer for empty lists.
        const QList<uint> text = QString::fromUtf8(b.getText(0, b.Length())).toUcs4();
        EXPECT_EQ(std::vector<uint>(text.begin(), text.end()), std::vector<uint>(ref.begin(), ref.end())) << what;
    };
    check("load");
    const QList<uint> pasted = ref.mid(0, 12000);
    b.insert(9000, QString::fromUcs4(reinterpret_cast<const char32_t*>(pasted.constData()), pasted.size()));
    ref = ref.mid(0, 9000) + pasted + ref.mid(9000);
    check("paste");
    // Removes characters 5000 to 24999: the whole paste at 9000 to 20999 and 4000 characters on
    // either side. 22000 of 42000 remain.
    b.remove(5000, 20000);
    ref.remove(5000, 20000);
    check("removal over blocks");
    b.remove(0, b.Length());
    ref.clear();
    check("all removed");
}

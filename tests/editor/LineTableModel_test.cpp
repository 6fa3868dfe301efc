// The line table against a naive model that splits the whole text again after every edit.
#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace editor;

namespace {

// The length includes the delimiter, so the offset of a line plus its length is the offset of the
// next one.
struct Line {
    qint64 offset, length;
    int delimiter;
    bool operator==(const Line&) const = default;
};

QString fromU32(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

// Cuts at CR LF, CR or LF: "a\r\nb" gives {0,3,2} and {3,1,0}. The rest after the last break is
// added even when it is empty, so an empty text has one line and "a\n" has two. Without a break
// lineEnding is left as it was.
std::vector<Line> resplit(const std::u32string& t, std::u32string& lineEnding)
{
    std::vector<Line> out;
    qint64 start = 0;
    bool first = true;
    for (qint64 i = 0; i < static_cast<qint64>(t.size()); ++i) {
        int d = 0;
        // The pair has to be tried before the single characters, or CR LF would count as two
        // breaks. LF CR does count as two.
        if (t[i] == U'\r' && i + 1 < static_cast<qint64>(t.size()) && t[i + 1] == U'\n')
            d = 2;
        else if (t[i] == U'\r' || t[i] == U'\n')
            d = 1;
        if (!d)
            continue;
        // Only the first break of the text decides the line ending; later ones of another kind do
        // not change it.
        if (first)
            lineEnding = t.substr(i, d);
        first = false;
        out.push_back({start, i + d - start, d});
        start = i + d;
        // Steps over the LF of a pair, which would otherwise be found again as a break of its own.
        i += d - 1;
    }
    out.push_back({start, static_cast<qint64>(t.size()) - start, 0});
    return out;
}

enum class Load { Utf16, Utf8 };

// Holds the expected text beside the real buffer and table and puts each edit through all three.
// The buffer is declared before the table because the table is constructed from it.
class Model {
public:
    explicit Model(const std::u32string& text, Load load = Load::Utf16, GapBuffer::LoadSplit split = {}) : text(text), table(buffer, 4)
    {
        // The split has to be set before the text is loaded, as it governs how that load is shared
        // out.
        buffer.setLoadSplit(split);
        if (load == Load::Utf16)
            buffer.setText(fromU32(text));
        else
            buffer.setTextUtf8(fromU32(text).toUtf8());
        table.setText(buffer.Length());
    }

    void edit(qint64 offset, qint64 length, const std::u32string& inserted, bool reindent)
    {
        // Only the model clips the removal: at offset 3 of 5 characters a length of 6 removes 2.
        // The buffer and the table get the length as it came, so their own clipping is tested as
        // well.
        const qint64 removed = std::clamp<qint64>(length, 0, static_cast<qint64>(text.size()) - offset);
        text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(removed), inserted);
        const QByteArray utf = fromU32(inserted).toUtf8();
        // The buffer is changed first and the table told afterwards, with the same arguments; the
        // same order holds for a load, where the table takes its length from the filled buffer.
        buffer.replace(offset, length, QByteArrayView(utf));
        table.replace(offset, length, QByteArrayView(utf), reindent);
    }

    // Empty when the table agrees with the model, else what differs.
    std::string difference()
    {
        // Also refreshes the expected line ending. As resplit leaves it alone when there is no
        // break, a text that loses its last break is expected to keep the ending it had before.
        std::vector<Line> want = resplit(text, lineEnding);
        if (buffer.getText(0, buffer.Length()) != fromU32(text).toUtf8())
            return "buffer text";
        if (table.Count() != static_cast<qint64>(want.size()))
            return "count " + std::to_string(table.Count()) + " != " + std::to_string(want.size());
        qint64 longest = 0;
        for (qint64 i = 0; i < table.Count(); ++i) {
            const Line got{table.lineOffset(i), table.lineLength(i), table.lineDelimiterLength(i)};
            if (!(got == want[i]))
                return "line " + std::to_string(i) + " (" + std::to_string(got.offset) + "," + std::to_string(got.length) + ","
                     + std::to_string(got.delimiter) + ") != (" + std::to_string(want[i].offset) + ","
                     + std::to_string(want[i].length) + "," + std::to_string(want[i].delimiter) + ")";
            longest = std::max(longest, got.length);
        }
        if (table.lineEnding() != fromU32(lineEnding).toUtf8())
            return "line ending";
        if (table.needsLongestRescan())
            return "longest line left stale";
        const qint64 idx = table.LongestLineIdx();
        // A negative index is accepted only if all lines are empty. Otherwise any line of the
        // greatest length will do, so a tie does not fail, but the index must be in range and the
        // stored length must match.
        if (idx < 0 ? longest != 0 : (idx >= table.Count() || table.lineLength(idx) != longest || table.LongestLineLength() != longest))
            return "longest line " + std::to_string(idx);
        if (table.getLineNumberForOffset(static_cast<qint64>(text.size()), 0) != table.Count() - 1)
            return "line of the end";
        return {};
    }

    std::u32string text;
    // The ending expected of a table whose text has not had a break yet.
    std::u32string lineEnding = U"\r";
    GapBuffer buffer;
    LineManager table;
};

// Counts pieces, not characters, since a piece has one to three of them. Neighbouring pieces can
// join, as CR followed by LF becomes one delimiter, and the non-ASCII ones make byte, UTF-16 and
// character offsets differ.
std::u32string randomText(std::mt19937& rng, int pieces)
{
    static const std::u32string alphabet[] = {U"a", U"b", U"xyz", U"\u00e9", U"\U0001F600", U"\r", U"\n", U"\r\n", U"\n\r"};
    std::u32string s;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(alphabet)) - 1);
    for (int i = 0; i < pieces; ++i)
        s += alphabet[pick(rng)];
    return s;
}

// Applies random edits and compares the whole table after each one, so a failure names the very
// step that caused it. The fixed seed makes a failing run repeatable. The ASSERT macros leave this
// function only, which is why it returns void.
void runRandomEdits(unsigned seed, int steps, int startPieces, int maxInsert, qint64 maxRemove)
{
    std::mt19937 rng(seed);
    Model m(randomText(rng, startPieces));
    ASSERT_EQ(m.difference(), "") << "after load";
    for (int step = 0; step < steps; ++step) {
        const qint64 len = static_cast<qint64>(m.text.size());
        std::uniform_int_distribution<int> kind(0, 9);
        const int k = kind(rng);
        qint64 offset = std::uniform_int_distribution<qint64>(0, len)(rng);
        qint64 removed = 0;
        std::u32string inserted;
        // Of ten equally likely kinds, four insert several pieces, two type a character, two
        // remove, one replaces a few characters, and one appends at the end or clears the text.
        if (k < 4) {
            inserted = randomText(rng, std::uniform_int_distribution<int>(1, maxInsert)(rng));
        } else if (k < 6) {
            // The cut to one character turns a CR LF piece into a lone CR, so typing can complete
            // or split a pair already in the text.
            inserted = randomText(rng, 1).substr(0, 1);   // typing one character
        } else if (k < 8) {
            removed = std::uniform_int_distribution<qint64>(0, maxRemove)(rng);   // may run past the end
        } else if (k < 9) {
            removed = std::uniform_int_distribution<qint64>(1, 3)(rng);
            inserted = randomText(rng, std::uniform_int_distribution<int>(0, 2)(rng));
        } else {
            offset = std::uniform_int_distribution<int>(0, 1)(rng) ? len : 0;   // at the end, or all of it
            removed = offset ? 0 : len;
            inserted = offset ? randomText(rng, 2) : std::u32string();
        }
        const std::u32string before = m.text;
        // Every third step passes false for reindent; offsets, lengths and delimiters must come
        // out the same either way.
        m.edit(offset, removed, inserted, step % 3 != 0);
        const std::string diff = m.difference();
        ASSERT_EQ(diff, "") << "step " << step << ": at " << offset << " removed " << removed << " inserted \""
                            << fromU32(inserted).toUtf8().toPercentEncoding().constData() << "\" into \""
                            << fromU32(before).toUtf8().toPercentEncoding().constData() << "\"";
    }
}

// Empty when a load of text, shared among threads in pieces as small as one unit, agrees
// with the model, its characters and the gap included.
std::string loadDifference(const std::u32string& text, Load load, int threads)
{
    Model m(text, load, {1, threads});
    std::string diff = m.difference();
    if (!diff.empty())
        return diff;
    // A load is expected to leave the gap at the middle, rounded down: a length of 5 puts it at 2.
    if (m.buffer.gapPosition() != m.buffer.Length() / 2)
        return "gap at " + std::to_string(m.buffer.gapPosition());
    // Texts below 400 characters are compared at every character, longer ones at about 200 evenly
    // spaced places, which keeps the 60000-piece texts affordable.
    const qint64 step = std::max<qint64>(1, static_cast<qint64>(text.size()) / 200);
    for (qint64 i = 0; i < static_cast<qint64>(text.size()); i += step) {
        if (m.buffer.getCharAt(i) != fromU32(text.substr(static_cast<std::size_t>(i), 1)).toUtf8())
            return "character " + std::to_string(i);
    }
    return {};
}

} // namespace

TEST(LineTableModel, LoadsInPiecesAgreeAtEverySeam)
{
    // Two threads cut these at their middle unit (byte): inside CR LF, inside a surrogate pair
    // (a 4-byte sequence), at the start of a line; and texts without a seam or a line break.
    const std::u32string seams[] = {U"ab\r\ncd", U"a\U0001F600b", U"abc\ndef\n", U"\r\n\r\n", U"\r\r\n\n\r", U"x\r", U"\U0001F600\r\n\U0001F600",
                                    U"", U"z", U"no line break at all", U"\u00e9\u00e9\u4e2d\u4e2d\u00e9"};
    for (Load load : {Load::Utf16, Load::Utf8}) {
        for (int threads : {2, 3, 4, 7}) {
            for (const std::u32string& t : seams)
                EXPECT_EQ(loadDifference(t, load, threads), "") << threads << " threads: " << fromU32(t).toUtf8().toPercentEncoding().constData();
            // Seeded by the thread count alone, so the UTF-16 and the UTF-8 load are given the
            // same random texts.
            std::mt19937 rng(28 + threads);
            for (int i = 0; i < 1500; ++i) {
                const std::u32string t = randomText(rng, std::uniform_int_distribution<int>(1, 40)(rng));
                ASSERT_EQ(loadDifference(t, load, threads), "") << threads << " threads: " << fromU32(t).toUtf8().toPercentEncoding().constData();
            }
            // Long enough to be loaded on threads, in many steps per piece.
            EXPECT_EQ(loadDifference(randomText(rng, 60000), load, threads), "") << threads << " threads";
        }
    }
}

TEST(LineTableModel, HundredThousandRandomEditsAgreeWithSplittingTheWholeText)
{
    // Small inserts and removals, with the text cleared about once in twenty steps, keep it short,
    // so edits often hit a delimiter, the start or the end.
    runRandomEdits(20261217, 100000, 12, 4, 6);
}

TEST(LineTableModel, RandomEditsOnALongNonAsciiTextAgree)
{
    // Long enough that character offsets go through many blocks of the buffer's index.
    runRandomEdits(7, 3000, 6000, 2000, 3000);
}

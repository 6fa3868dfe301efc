// The editor's text storage (gap buffer and line table) under a run of edits decoded from the
// input, against a plain model: the text as code points and its lines found by scanning it.
// After every edit the buffer's text, its length and every line (start, length, delimiter)
// must match the model.
#include "FuzzSupport.h"

#include "editor/GapBuffer.h"
#include "editor/LineManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Line {
    qint64 start, length;
    int delimiter;
    bool operator==(const Line&) const = default;
};

// Lines of the model: CR LF, lone CR and lone LF end a line; the last line has no delimiter.
std::vector<Line> linesOf(const std::u32string& t)
{
    std::vector<Line> out;
    qint64 start = 0;
    for (qint64 i = 0; i < qint64(t.size()); ++i) {
        int delimiter = 0;
        if (t[i] == U'\r')
            delimiter = i + 1 < qint64(t.size()) && t[i + 1] == U'\n' ? 2 : 1;
        else if (t[i] == U'\n')
            delimiter = 1;
        if (!delimiter)
            continue;
        i += delimiter - 1;
        out.push_back({start, i + 1 - start, delimiter});
        start = i + 1;
    }
    out.push_back({start, qint64(t.size()) - start, 0});
    return out;
}

QString toQString(const std::u32string& t)
{
    return QString::fromUcs4(t.data(), qsizetype(t.size()));
}

// Reads the input a byte at a time; zeros once it is used up.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool done() const { return pos >= size; }
    unsigned byte() { return pos < size ? data[pos++] : 0; }
    unsigned word() { return byte() | (byte() << 8); }
};

const char32_t kAlphabet[] = {U'a', U'b', U' ', U'\t', U'\r', U'\n', U'\u00e9', U'\u20ac', U'\U0001F600', U'x'};

std::u32string textFrom(Reader& in, unsigned count)
{
    std::u32string t;
    for (unsigned i = 0; i < count; ++i)
        t += kAlphabet[in.byte() % std::size(kAlphabet)];
    return t;
}

[[noreturn]] void fail(const char* what, const std::u32string& model)
{
    std::fprintf(stderr, "text storage differs from the model: %s\nmodel: %s\n", what,
                 qPrintable(toQString(model).replace(QLatin1Char('\r'), QLatin1String("\\r"))
                                .replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    std::abort();
}

void compare(const editor::GapBuffer& buffer, editor::LineManager& table, const std::u32string& model)
{
    if (buffer.Length() != qint64(model.size()))
        fail("length", model);
    if (buffer.getText(0, buffer.Length()) != toQString(model).toUtf8())
        fail("text", model);
    const std::vector<Line> expected = linesOf(model);
    if (table.Count() != qint64(expected.size()))
        fail("line count", model);
    for (qint64 i = 0; i < table.Count(); ++i) {
        const Line got{table.lineOffset(i), table.lineLength(i), table.lineDelimiterLength(i)};
        if (!(got == expected[size_t(i)]))
            fail("line", model);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::start();
    Reader in{data, size};
    editor::GapBuffer buffer;
    editor::LineManager table(buffer, 4);
    std::u32string model = textFrom(in, in.byte() % 32);
    buffer.setText(toQString(model));
    table.setText(buffer.Length());
    compare(buffer, table, model);

    for (int step = 0; step < 200 && !in.done(); ++step) {
        const unsigned op = in.byte() % 4;
        const qint64 length = qint64(model.size());
        const qint64 at = qint64(in.word()) % (length + 1);
        if (op == 3) {   // a new text loaded
            model = textFrom(in, in.word() % 300);
            buffer.setText(toQString(model));
            table.setText(buffer.Length());
        } else {
            const qint64 removed = op == 0 ? 0 : std::min<qint64>(in.byte() % 12, length - at);
            const std::u32string inserted = op == 1 ? std::u32string() : textFrom(in, in.byte() % 12);
            const QString text = toQString(inserted);
            buffer.replace(at, removed, text);
            table.replace(at, removed, text, false);
            model.replace(size_t(at), size_t(removed), inserted);
        }
        compare(buffer, table, model);
    }
    return 0;
}

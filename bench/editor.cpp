// The editor's text storage against its peers on one 50 MB report-like XML file, in one run.
//
// Ours (the control): open + first paint, full highlighting (to HighlightingComplete, the
// whole-text visual indentation included, with the largest gap between ticks of a 1 ms timer)
// and memory by the harness's method, set up as the viewer windows set it up; keystrokes
// through its public edit path.
// Ours (storage alone): load from a QString and from UTF-8 bytes, typing one character in
// the middle plus the line look-up (each of 10^4 keystrokes timed), memory after the load;
// full highlighting by the background worker (to HighlightingComplete, event loop running)
// with the largest gap between ticks of a 1 ms timer on this thread.
// Peers: QPlainTextEdit with a highlighter and QScintilla (when built with it), measured
// with the peer harness's method (open = setText(fromUtf8) + show + grab; full highlight;
// keystroke = 20 x (insert "x" mid-file + grab); memory = RSS after all steps minus RSS
// after the file read), and their storage alone the same way as ours.
// Memory figures come from a child process per candidate, so that heaps do not mix.
//
// Environment: RACESHEET_BENCH_EDITOR_MB (default 50) sets the size of the generated file.
#include "editor/GapBuffer.h"
#include "editor/LineHighlighter.h"
#include "editor/LineManager.h"
#include "editor/Message.h"
#include "editor/ZideruVodeVidaz.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#ifdef RACESHEET_BENCH_QSCINTILLA
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Resident memory of this process in KiB, from the VmRSS line of /proc/self/status. A result of 0
// means that the file or the line was not there.
long rssKiB()
{
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k) {
        if (k == "VmRSS:") {
            f >> v;
            break;
        }
        // Drops the rest of a line whose first word did not match; k serves as scratch here and is
        // overwritten by the next key. Without it the values of the line would be read as keys.
        std::getline(f, k);
    }
    return v;
}

QString loadAverage()
{
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/467
    // 1234" gives "0.52 0.58 0.59". The text is empty where the file cannot be opened.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

// Same bytes as the shared peer generator (gen.py MB OUT).
QString benchFile()
{
    // The size is part of the file name, so runs of different sizes keep separate files. An
    // existing file is taken as it is, without a look at its content: after a change to the block
    // below, the old file has to be deleted for the change to take effect.
    const double mb = qEnvironmentVariableIsSet("RACESHEET_BENCH_EDITOR_MB") ? qEnvironmentVariable("RACESHEET_BENCH_EDITOR_MB").toDouble() : 50;
    const QString path = QDir::temp().filePath(QStringLiteral("racesheet-editor-bench-%1.xml").arg(mb));
    if (QFile::exists(path))
        return path;
    const std::string block =
        "  <Times Run=\"%r\">\n    <Bibfirst no=\"%b\">\n      <Start System=\"A\">10:00:%s.123</Start>\n"
        "      <Start System=\"B\">10:00:%s.124</Start>\n      <Finish System=\"A\">10:01:%s.456</Finish>\n"
        "      <Finish System=\"B\">10:01:%s.457</Finish>\n      <Net>1:00.33</Net>\n    </Bibfirst>\n"
        "    <Comment>Run %r without incidents; bib %b timed by system A, \"hand\" backup ok &amp; synced</Comment>\n"
        "  </Times>\n";
    const long long target = static_cast<long long>(mb * 1024 * 1024);
    std::string out = "<?xml version=\"1.0\"?>\n<Zevresults>\n";
    long long n = 0;
    // n counts the bytes of the blocks alone, not the head and the closing tag, and a block is
    // written whole, so the file ends slightly above the target. For 50 MB the target is 52428800
    // bytes.
    for (int i = 0; n < target; ++i) {
        std::string s;
        for (std::size_t k = 0; k < block.size(); ++k) {
            // Expands the three marks of the block from its index: %r cycles through 1 to 4, %b
            // through 1 to 999 and %s through 00 to 59. Block 1000 gets run 1, bib 2 and second
            // 40, so its first start reads 10:00:40.123.
            if (block[k] == '%' && k + 1 < block.size()) {
                const char c = block[++k];
                char buf[16];
                if (c == 'r')
                    std::snprintf(buf, sizeof buf, "%d", i % 4 + 1);
                else if (c == 'b')
                    std::snprintf(buf, sizeof buf, "%d", i % 999 + 1);
                else
                    std::snprintf(buf, sizeof buf, "%02d", i % 60);
                s += buf;
            } else {
                s += block[k];
            }
        }
        out += s;
        n += static_cast<long long>(s.size());
    }
    out += "</Zevresults>\n";
    // The text goes to a .part file first and gets its final name after the last byte. A run
    // stopped halfway thus leaves nothing under the name that the exists() test above would accept
    // as complete.
    QFile f(path + QStringLiteral(".part"));
    if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()))
        std::abort();
    f.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

// The file is read on the first call and kept for the life of the process. Callers get a
// QByteArray that shares this data, so a call costs no copy, and memory measured after the first
// call already contains the file.
QByteArray fileBytes()
{
    static QByteArray bytes = [] {
        QFile f(benchFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    return bytes;
}

class XmlHl : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& t) override
    {
        static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][\\w.-]*|/?>"));
        static const QRegularExpression attr(QStringLiteral("\\b[A-Za-z_][\\w.-]*(?==)"));
        static const QRegularExpression val(QStringLiteral("\"[^\"]*\""));
        QTextCharFormat ft;
        ft.setForeground(Qt::blue);
        QTextCharFormat fa;
        fa.setForeground(Qt::darkRed);
        QTextCharFormat fv;
        fv.setForeground(Qt::darkGreen);
        // The formats are laid on in this order, and a later one wins where they overlap. For a
        // Start tag with System="A", the first pattern colours the opening bracket with the name
        // and the closing bracket blue, the second System without its equals sign dark red, and
        // the third the quoted A dark green.
        for (auto [re, f] : {std::pair{&tag, ft}, {&attr, fa}, {&val, fv}}) {
            auto it = re->globalMatch(t);
            while (it.hasNext()) {
                auto m = it.next();
                setFormat(m.capturedStart(), m.capturedLength(), f);
            }
        }
    }
};

// The editor control listens to its table; so does the benchmark.
class Listener : public editor::MessageReceiver {
public:
    // Reading one value of the message keeps the work from being optimised away, so the timings of
    // an edit contain the cost of telling a listener.
    void receiveMessage(editor::Message& m) override { benchmark::DoNotOptimize(m.Info(1)); }
};

// A text buffer with its line table and a registered listener, the storage without the control.
// The order of the members matters: table is built from buffer, so buffer has to exist first. The
// constructor registers the addresses of listener and table, which is why a Storage stays where it
// was built, on the stack or behind a unique_ptr.
struct Storage {
    editor::GapBuffer buffer;
    editor::LineManager table{buffer, 4};
    Listener listener;
    Storage() { editor::MessageCenter::registerForMessage(&listener, &table); }
};

// Results gathered for the summary: name -> value.
std::map<std::string, double>& results()
{
    // Filled from three sides: the typing and highlighting benchmarks write their own keys,
    // childBench writes a name and the child's key, and Collector writes the function name plus "
    // ms". main reads the entries by the same spelling, and a key that does not match shows up
    // there as 0.
    static std::map<std::string, double> r;
    return r;
}

struct Percentiles {
    double p50, p99, max;
};

// Takes the list by value because it sorts it. There has to be at least one sample, since neither
// the index nor back() has a meaning on an empty list.
Percentiles percentiles(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    // The index is q times the count, rounded down and held to the last element. With 10000
    // samples p50 is element 5000 and p99 element 9900, which leaves 99 behind it; with 20 samples
    // p99 is element 19, the maximum.
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * static_cast<double>(us.size())))]; };
    return {at(0.5), at(0.99), us.back()};
}

// With this many samples the p99 rests on the hundred slowest keystrokes rather than on a single
// outlier.
constexpr int kKeystrokes = 10000;
// A slow peer types for at most this long; its figures then come from fewer keystrokes.
constexpr auto kPeerTimeBox = std::chrono::seconds(20);

// ---- ours ---------------------------------------------------------------------------------

void BM_Ours_LoadFromQString(benchmark::State& state)
{
    // The conversion to QString happens before the loop, so the timed part is the load alone;
    // BM_Ours_OpenAsHarness has the conversion inside.
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Storage>();
        state.ResumeTiming();
        s->buffer.setText(text);
        // The table gets a length and no text, so it relies on the buffer it was built on: the
        // buffer must be filled first. Handing Count() on afterwards makes the result used.
        s->table.setText(s->buffer.Length());
        benchmark::DoNotOptimize(s->table.Count());
        state.PauseTiming();
        // Freeing the storage is kept out of the figure, like its construction above.
        s.reset();
        state.ResumeTiming();
    }
}

void BM_Ours_LoadFromUtf8(benchmark::State& state)
{
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Storage>();
        state.ResumeTiming();
        // Hands the file bytes over without the detour through QString; the summary sets this
        // against a plain copy of the same bytes.
        s->buffer.setTextUtf8(bytes);
        s->table.setText(s->buffer.Length());
        benchmark::DoNotOptimize(s->table.Count());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

// Calibration for a loaded machine: one copy of the file into fresh memory.
void BM_Baseline_CopyFileBytes(benchmark::State& state)
{
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        // Built from pointer and size so that the bytes really are copied; copying the QByteArray
        // itself would merely share the data and measure nothing.
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

// The harness's "open" for a storage: QString::fromUtf8 of the file bytes, then the load.
void BM_Ours_OpenAsHarness(benchmark::State& state)
{
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Storage>();
        state.ResumeTiming();
        s->buffer.setText(QString::fromUtf8(bytes));
        s->table.setText(s->buffer.Length());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_Ours_TypeMidFilePlusLineLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        // The benchmark is registered with manual time, so building and loading the storage inside
        // the loop does not count; the reported time is what SetIterationTime gets below.
        Storage s;
        s.buffer.setTextUtf8(fileBytes());
        s.table.setText(s.buffer.Length());
        const qint64 mid = s.buffer.Length() / 2;
        std::vector<double> us;
        us.reserve(kKeystrokes);
        qint64 line = 0;
        for (int i = 0; i < kKeystrokes; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // The buffer changes first and the table is told afterwards, with the same position
            // and text. The place moves on by one with each keystroke, as when a word is typed:
            // mid, mid + 1 and so on.
            s.buffer.insert(mid + i, QByteArrayView("x"));
            s.table.insert(mid + i, QByteArrayView("x"), true);
            // The sum goes to DoNotOptimize after the loop, so that the look-up is not dropped as
            // unused.
            line += s.table.getLineNumberForOffset(mid + i, 0);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(line);
        const Percentiles p = percentiles(us);
        state.counters["p50_us"] = p.p50;
        state.counters["p99_us"] = p.p99;
        state.counters["max_us"] = p.max;
        results()["ours key p99 us"] = p.p99;
        results()["ours key p50 us"] = p.p50;
        // Reports one p99 keystroke instead of the total, converted to seconds: 12 us becomes
        // 0.000012.
        state.SetIterationTime(p.p99 / 1e6);
    }
}

// Backspace at the end of the longest line: the rescan over all lines.
void BM_Ours_DeleteOnLongestLine(benchmark::State& state)
{
    Storage s;
    s.buffer.setTextUtf8(fileBytes());
    s.table.setText(s.buffer.Length());
    for (auto _ : state) {
        // The longest line is asked for anew in each pass, and that look-up is part of the timed
        // work. The character removed is the second of the line.
        const qint64 l = s.table.LongestLineIdx();
        const qint64 at = s.table.lineOffset(l) + 1;
        s.buffer.remove(at, 1);
        s.table.remove(at, 1);
        state.PauseTiming();
        // Puts a character back, untimed, so that the line regains its length and the next pass
        // meets the same situation. Buffer and table again change in that order.
        s.buffer.insert(at, QByteArrayView("x"));
        s.table.insert(at, QByteArrayView("x"), true);
        state.ResumeTiming();
    }
}

// ---- peers, storage alone -----------------------------------------------------------------

void BM_TextDocument_LoadFromQString(benchmark::State& state)
{
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<QTextDocument>();
        state.ResumeTiming();
        doc->setPlainText(text);
        benchmark::DoNotOptimize(doc->blockCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_TextDocument_TypeMidFilePlusLineLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(fileBytes()));
        const int mid = doc.characterCount() / 2;
        QTextCursor c(&doc);
        std::vector<double> us;
        us.reserve(kKeystrokes);
        long long line = 0;
        const auto start = std::chrono::steady_clock::now();
        // The time box is tested before a keystroke, not during it, so a slow one can run past the
        // 20 seconds. The percentiles are then taken from the samples gathered so far, and the
        // keystrokes counter tells how many there were.
        for (int i = 0; i < kKeystrokes && std::chrono::steady_clock::now() - start < kPeerTimeBox; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            c.setPosition(mid + i);
            c.insertText(QStringLiteral("x"));
            line += doc.findBlock(mid + i).blockNumber();
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(line);
        const Percentiles p = percentiles(us);
        state.counters["p50_us"] = p.p50;
        state.counters["p99_us"] = p.p99;
        state.counters["keystrokes"] = static_cast<double>(us.size());
        results()["textdocument key p99 us"] = p.p99;
        state.SetIterationTime(p.p99 / 1e6);
    }
}

#ifdef RACESHEET_BENCH_QSCINTILLA
void BM_Scintilla_LoadFromQString(benchmark::State& state)
{
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<QsciScintilla>();
        state.ResumeTiming();
        e->setText(text);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}

void BM_Scintilla_TypeMidFilePlusLineLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        QsciScintilla e;
        e.setText(QString::fromUtf8(fileBytes()));
        // Scintilla counts positions in bytes, so the middle comes from the byte size. The
        // generated text is plain ASCII, where bytes and characters agree.
        const long mid = static_cast<long>(fileBytes().size() / 2);
        std::vector<double> us;
        us.reserve(kKeystrokes);
        long long line = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kKeystrokes && std::chrono::steady_clock::now() - start < kPeerTimeBox; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // Sends the editing message straight to the Scintilla core. The widget is not shown
            // here, so the figure is for the storage without painting.
            e.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(mid + i), "x");
            line += e.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(mid + i));
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(line);
        const Percentiles p = percentiles(us);
        state.counters["p50_us"] = p.p50;
        state.counters["p99_us"] = p.p99;
        state.counters["keystrokes"] = static_cast<double>(us.size());
        results()["scintilla key p99 us"] = p.p99;
        state.SetIterationTime(p.p99 / 1e6);
    }
}
#endif

// ---- child processes: memory and the harness's figures ------------------------------------

std::shared_ptr<editor::HighlightDefinition> xmlDefinition();

// Our control set up as the viewer windows set it up, 800 x 600.
std::unique_ptr<editor::ZideruVodeVidaz> viewerField()
{
    // Builds a new field for each call, with a definition of its own parsed by xmlDefinition. It
    // starts read-only, as a viewer; oursKeystrokes lifts that before it types.
    auto f = std::make_unique<editor::ZideruVodeVidaz>();
    f->setBackColor(0xFFFFFF);
    f->setDisplayLineNumbers(true);
    f->setGutterBackgroundColor(0xEEEEEE);
    f->setIndentVisually(true);
    f->setKeepEntireTextIndented(true);
    f->setLeftMarginOffset(4);
    f->setReadOnly(true);
    f->setRightMarginAtPixel(400);
    f->setTextFont(QStringLiteral("System"));
    f->setEnableLineFoldings(true);
    f->setSyntaxDefinition(xmlDefinition());
    f->setIgnoreRepaint(false);
    f->resize(800, 600);
    return f;
}

// Our control by the harness's method: open = Text(QString::fromUtf8) + show + grab; full
// highlight = from the end of Text to HighlightingComplete (event loop running) + grab.
// A 1 ms timer on this thread; the largest gap between its ticks since start().
struct TickProbe {
    // A blocked thread cannot deliver the timer's events, so time during which a window would not
    // react shows as a long pause between two ticks: work of 40 ms in one piece gives a gap of
    // about 40 ms. The gap is kept in nanoseconds.
    QTimer timer;
    QElapsedTimer tick;
    qint64 gap = 0;
    TickProbe()
    {
        // Qt's default timer type is allowed to shift its ticks, which could show up as gaps that
        // the measured work did not cause.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        // The lambda holds this, so a probe must stay at its address while the timer runs.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            gap = std::max(gap, tick.nsecsElapsed());
            tick.restart();
        });
    }
    void start()
    {
        // The clock starts before the timer so that the first tick already has a point to measure
        // from.
        tick.start();
        timer.start();
    }
    double largestGapMs()
    {
        timer.stop();
        // The time since the last tick counts as well. If the thread was blocked right up to this
        // call, no tick has recorded that pause, and without this term it would be lost.
        return std::max(gap, tick.nsecsElapsed()) / 1e6;
    }
};

// The largest gap meanwhile between ticks of a 1 ms timer on this thread.
void oursAsHarness(std::unique_ptr<QWidget>& w, double& open, double& hl, double& tickGap, long& rssOpen)
{
    // Fills open, hl and tickGap in milliseconds and rssOpen in KiB. The clock t runs through
    // without a restart, so hl begins where setText ended and contains the first paint too: with
    // setText done at 150 ms, the paint at 190 ms and the colouring at 900 ms, open is 190 and hl
    // is 750.
    const QByteArray bytes = fileBytes();
    auto f = viewerField();
    QElapsedTimer t;
    TickProbe probe;
    t.start();
    f->setText(QString::fromUtf8(bytes));
    const double textSet = t.nsecsElapsed() / 1e6;
    f->show();
    f->grab();
    open = t.nsecsElapsed() / 1e6;
    probe.start();   // the gaps of the colouring, after the first paint
    // Taken before the event loop runs, so it shows the memory after the first paint; runChild
    // measures once more after the keystrokes.
    rssOpen = rssKiB();
    QEventLoop loop;
    QObject::connect(f.get(), &editor::ZideruVodeVidaz::HighlightingComplete, &loop, &QEventLoop::quit);
    // A way out after 60 seconds, should the signal not come. The figures are then printed all the
    // same, with hl near 60000.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // If the work is already done, its signal has gone by and the loop would sit until the
    // time-out, so it is entered only while colouring or indentation is still open.
    if (f->HighLighterTaskBusy() || f->indentationPending())
        loop.exec();
    f->grab();
    hl = t.nsecsElapsed() / 1e6 - textSet;
    tickGap = probe.largestGapMs();
    // The control passes to the caller, which types into it next and needs it alive when the final
    // memory is read.
    w = std::move(f);
}

// Keystrokes through the control's public edit path, each followed by a repaint (grab):
// 20 x "x" in the middle, 20 Backspaces, 20 Returns, one 1 MB paste.
void oursKeystrokes(editor::ZideruVodeVidaz& f, double& key, double& worst, double& backspace, double& ret, double& paste)
{
    // Works on the control that oursAsHarness left open with the text loaded. worst has to come in
    // as 0, because the slowest step is compared against its old value; the other results are
    // simply set.
    f.setReadOnly(false);
    const qint64 mid = f.TextLength() / 2;
    f.setCaretPos(mid);
    // Brings the caret's place into view, so that the repaints show the text being edited. The
    // grab() after it takes the cost of the jump out of the first timed step.
    f.ViewToCharPos(mid);
    f.grab();
    QElapsedTimer t;
    // Runs a step 20 times with a repaint after it and returns the mean in milliseconds; with a
    // pointer given, it also keeps the slowest single one there.
    auto timed = [&](const std::function<void()>& step, double* maxMs) {
        double total = 0;
        for (int i = 0; i < 20; ++i) {
            t.restart();
            step();
            f.grab();
            const double ms = t.nsecsElapsed() / 1e6;
            total += ms;
            if (maxMs)
                *maxMs = std::max(*maxMs, ms);
        }
        return total / 20;
    };
    // An empty step gives the price of the repaint alone, the share contained in the keystroke
    // figures that follow.
    double paintOnly = timed([] {}, nullptr);
    std::printf("repaint_only_ms=%.3f ", paintOnly);
    key = timed([&] { f.Insert(f.CaretPos(), QStringLiteral("x")); }, &worst);
    backspace = timed([&] { f.DeleteChars(false); }, nullptr);
    ret = timed([&] { f.Insert(f.CaretPos(), QStringLiteral("\n")); }, nullptr);
    // The first 1048576 bytes of the file, converted before the clock restarts. The cut at a fixed
    // byte count cannot split a character, because the text is ASCII.
    const QString mb = QString::fromUtf8(fileBytes().left(1024 * 1024));
    t.restart();
    f.Insert(f.CaretPos(), mb);
    f.grab();
    paste = t.nsecsElapsed() / 1e6;

    // Bracket partners: 40 characters away, and 25 MB away, scanned in place.
    f.Insert(100, QStringLiteral(")"));
    f.Insert(60, QStringLiteral("("));
    const qint64 far = f.TextLength() / 2;
    f.Insert(far, QStringLiteral(")"));
    // An insert moves what lies behind it by one. The first pair went in as ) at 100 and ( at 60,
    // which put ) at 101; this bracket at 10 shifts them to 61 and 102, and the far one to far +
    // 1. The pairs are nested, 61 with 102 inside 10 with far + 1, and the generated text has no
    // round brackets of its own.
    f.Insert(10, QStringLiteral("("));
    QString partner;
    t.restart();
    const qint64 nearAt = f.NextBlockChar(QStringLiteral("("), 61, partner);
    const double nearMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const qint64 farAt = f.NextBlockChar(QStringLiteral("("), 10, partner);
    const double farMs = t.nsecsElapsed() / 1e6;
    // bracket_found is 1 when both searches returned the expected offsets; with 0 the two times
    // say nothing about finding a partner.
    std::printf("bracket_near_ms=%.3f bracket_25MB_ms=%.1f bracket_found=%d ", nearMs, farMs, int(nearAt == 102 && farAt == far + 1));
}

// Runs one candidate in this process and prints "key=value" figures.
int runChild(const QString& kind)
{
    // The file is read before the first memory reading, so its bytes are not charged to the
    // candidate.
    const QByteArray bytes = fileBytes();
    const long rss0 = rssKiB();
    QElapsedTimer t;
    double open = 0, hl = 0, key = 0;
    // The candidates live in these variables until the process ends, so the object under test is
    // still held when rss1 is read. For the kinds that load a storage alone, open, hl and key stay
    // 0.
    std::unique_ptr<Storage> ours;
    std::unique_ptr<QTextDocument> doc;
    std::unique_ptr<QWidget> w;
    if (kind == QLatin1String("view")) {
        long rssOpen = 0;
        double tickGap = 0;
        oursAsHarness(w, open, hl, tickGap, rssOpen);
        std::printf("max_tick_gap_ms=%.1f ", tickGap);
        double worst = 0, backspace = 0, ret = 0, paste = 0;
        oursKeystrokes(static_cast<editor::ZideruVodeVidaz&>(*w), key, worst, backspace, ret, paste);
        std::printf("rss_after_open_MiB=%.1f keystroke_max_ms=%.3f backspace_ms=%.3f return_ms=%.3f paste_1MB_ms=%.1f ", (rssOpen - rss0) / 1024.0,
                    worst, backspace, ret, paste);
    } else if (kind == QLatin1String("ours")) {
        ours = std::make_unique<Storage>();
        ours->buffer.setText(QString::fromUtf8(bytes));
        ours->table.setText(ours->buffer.Length());
    } else if (kind == QLatin1String("textdocument")) {
        doc = std::make_unique<QTextDocument>();
        doc->setPlainText(QString::fromUtf8(bytes));
    } else if (kind == QLatin1String("plain")) {
        auto* e = new QPlainTextEdit;
        w.reset(e);
        e->resize(800, 600);
        t.start();
        e->setPlainText(QString::fromUtf8(bytes));
        e->show();
        e->grab();
        open = t.nsecsElapsed() / 1e6;
        t.restart();
        auto* h = new XmlHl(e->document());
        // Colours the document in one go before it returns, so this peer needs no event loop and
        // its figure is time during which the thread is blocked.
        h->rehighlight();
        e->grab();
        hl = t.nsecsElapsed() / 1e6;
        QTextCursor c(e->document());
        c.setPosition(e->document()->characterCount() / 2);
        e->setTextCursor(c);
        t.restart();
        for (int i = 0; i < 20; ++i) {
            e->insertPlainText(QStringLiteral("x"));
            e->grab();
        }
        key = t.nsecsElapsed() / 1e6 / 20;
#ifdef RACESHEET_BENCH_QSCINTILLA
    } else if (kind == QLatin1String("scintilla")) {
        auto* e = new QsciScintilla;
        w.reset(e);
        e->setText(QString::fromUtf8(bytes));
    } else if (kind == QLatin1String("qsci")) {
        auto* e = new QsciScintilla;
        w.reset(e);
        e->resize(800, 600);
        auto* lex = new QsciLexerXML(e);
        // The lexer is attached before the clock starts, so its set-up is not counted as part of
        // opening.
        e->setLexer(lex);
        t.start();
        e->setText(QString::fromUtf8(bytes));
        e->show();
        e->grab();
        open = t.nsecsElapsed() / 1e6;
        t.restart();
        // From position 0 to -1, the end of the document: the full text is styled within this
        // call.
        e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        e->grab();
        hl = t.nsecsElapsed() / 1e6;
        e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(bytes.size() / 2));
        t.restart();
        for (int i = 0; i < 20; ++i) {
            e->insert(QStringLiteral("x"));
            // insert() leaves the caret in front of the new character; the step to the right makes
            // the next one follow it, as in typing.
            e->SendScintilla(QsciScintillaBase::SCI_CHARRIGHT);
            e->grab();
        }
        key = t.nsecsElapsed() / 1e6 / 20;
#endif
    } else {
        // An unknown kind ends without printing a figure. child() then returns an empty map and
        // childBench reports the failure.
        return 2;
    }
    const long rss1 = rssKiB();
    std::printf("open_ms=%.1f full_highlight_ms=%.1f keystroke_ms=%.3f rss_delta_MiB=%.1f\n", open, hl, key, (rss1 - rss0) / 1024.0);
    // std::_Exit need not flush the C streams, and output to a pipe is buffered, so the figures
    // could be lost without this.
    std::fflush(stdout);
    std::_Exit(0);   // the figures are out; skip tearing down a large document
}

// Starts this same program again with --child and the kind, and waits for it without a time limit.
// The child inherits the environment, so it works on a file of the same size and with the same
// platform plugin. A child that cannot start or prints nothing gives an empty map.
std::map<std::string, double> child(const char* kind)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(kind)});
    p.waitForFinished(-1);
    std::map<std::string, double> out;
    // simplified() removes the closing line break and leaves single spaces to split at.
    // "open_ms=12.5 keystroke_ms=0.300" becomes open_ms with 12.5 and keystroke_ms with 0.3.
    for (const QString& kv : QString::fromLatin1(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out[kv.section(QLatin1Char('='), 0, 0).toStdString()] = kv.section(QLatin1Char('='), 1).toDouble();
    return out;
}

// kind selects the branch in runChild, and name is the prefix of the summary keys: the kind view
// with the name "ours view" stores "ours view open_ms". main looks the figures up under that
// spelling.
void childBench(benchmark::State& state, const char* kind, const char* name)
{
    for (auto _ : state) {
        const auto r = child(kind);
        if (r.empty()) {
            state.SkipWithError("child failed");
            return;
        }
        for (const auto& [k, v] : r) {
            state.counters[k] = v;
            results()[std::string(name) + " " + k] = v;
        }
        // The reported time is the child's open time in seconds. Kinds that load a storage alone
        // print 0 there; their result is the memory counter.
        state.SetIterationTime(r.count("open_ms") ? r.at("open_ms") / 1e3 : 0);
    }
}

// The names "ours" and "ours view" keep the storage and the whole control apart in the summary.
void BM_Memory_Ours(benchmark::State& s) { childBench(s, "ours", "ours"); }
void BM_Harness_OursView(benchmark::State& s) { childBench(s, "view", "ours view"); }

// Open and first paint of our control, in this process.
void BM_Ours_ViewOpenAndFirstPaint(benchmark::State& state)
{
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto f = viewerField();
        state.ResumeTiming();
        // The conversion from UTF-8 is timed too, as in oursAsHarness. The figure ends with the
        // first painted picture and does not wait for HighlightingComplete.
        f->setText(QString::fromUtf8(bytes));
        f->show();
        benchmark::DoNotOptimize(f->grab());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
// The viewers' visual indentation of the whole text, the part a paint leaves to slices
// between events.
void BM_Ours_VisualIndentWholeText(benchmark::State& state)
{
    const QByteArray bytes = fileBytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto f = viewerField();
        f->setText(QString::fromUtf8(bytes));
        state.ResumeTiming();
        // The text is loaded while the timing is paused, and no event loop has run in between, so
        // slices run from events have not taken work away from this call.
        f->updateIndentation();
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

// The view's own share of open + first paint: opening and painting a field whose text is loaded.
void BM_Ours_ViewFirstPaintOnly(benchmark::State& state)
{
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto f = viewerField();
        // Loaded while the timing is paused, with the QString made before the loop. What
        // BM_Ours_ViewOpenAndFirstPaint takes beyond this figure is the conversion and setText.
        f->setText(text);
        state.ResumeTiming();
        f->show();
        benchmark::DoNotOptimize(f->grab());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
// Scrolling the open view: 20 moves of 5000 rows through the text, each painted.
void BM_Ours_ViewScrollAndPaint(benchmark::State& state)
{
    const QString text = QString::fromUtf8(fileBytes());
    for (auto _ : state) {
        state.PauseTiming();
        auto f = viewerField();
        f->setText(text);
        f->show();
        benchmark::DoNotOptimize(f->grab());
        state.ResumeTiming();
        for (qint64 row = 5000; row <= 100000; row += 5000) {
            f->setScrollPosition(row);
            benchmark::DoNotOptimize(f->grab());
        }
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
void BM_Memory_TextDocument(benchmark::State& s) { childBench(s, "textdocument", "textdocument"); }
void BM_Harness_PlainTextEdit(benchmark::State& s) { childBench(s, "plain", "plain"); }
#ifdef RACESHEET_BENCH_QSCINTILLA
void BM_Memory_Scintilla(benchmark::State& s) { childBench(s, "scintilla", "scintilla"); }
void BM_Harness_QScintilla(benchmark::State& s) { childBench(s, "qsci", "qsci"); }
#endif

// An XML definition shaped like the viewers' built-in one: four regions, tags with three
// sub-contexts, entities, one block rule pair, one symbol rule and placeholders.
const char* const kXmlDefinition = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>XML/XHTML</name>
	<blockStartMarker indent="1">^\s*(&lt;[^/!?][^&gt;]*[^/]&gt;|&lt;!--|&lt;%)(?!.*&lt;/)\s*$</blockStartMarker>
	<blockEndMarker>^\s*(&lt;/[^&gt;]+&gt;|[/%]&gt;|--&gt;)\s*$</blockEndMarker>
	<symbols>
		<symbol type="Tags">
			<entryRegEx>&lt;[a-z][a-z0-9]*[^&gt;]*\sid\s*=\s*"([^"]*)"[^&gt;]*&gt;</entryRegEx>
		</symbol>
	</symbols>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no">
		<highlightContext name="Comment" highlightColor="#236E25">
			<startRegEx>&lt;!--</startRegEx>
			<endRegEx>--&gt;</endRegEx>
			<highlightContext name="todos" highlightColor="#FF0000" backgroundColor="#FFFF00">
				<keywords><string>TODO</string><string>HACK</string></keywords>
			</highlightContext>
		</highlightContext>
		<highlightContext name="CDATA" highlightColor="#808080"><startRegEx>&lt;!\[CDATA\[</startRegEx><endRegEx>\]\]&gt;</endRegEx></highlightContext>
		<highlightContext name="Doctype" highlightColor="#800080"><startRegEx>&lt;!</startRegEx><endRegEx>&gt;</endRegEx></highlightContext>
		<highlightContext name="Escape" highlightColor="#FF8000"><startRegEx>&lt;\?</startRegEx><endRegEx>\?&gt;</endRegEx></highlightContext>
		<highlightContext name="Tags" highlightColor="#0000FF">
			<entryRegEx>(&lt;[^&gt;]*&gt;)</entryRegEx>
			<highlightContext name="Strings in Tags" highlightColor="#A31515"><entryRegEx>"[^"]*"</entryRegEx></highlightContext>
			<highlightContext name="Single Strings in Tags" highlightColor="#A31515"><entryRegEx>'[^']*'</entryRegEx></highlightContext>
			<highlightContext name="Attributes in Tags" highlightColor="#FF0000"><entryRegEx>[a-z_:][a-z0-9_:.-]*\s*=</entryRegEx></highlightContext>
		</highlightContext>
		<highlightContext name="Entities" highlightColor="#008080"><entryRegEx>&amp;[a-z0-9#]+;</entryRegEx></highlightContext>
	</contexts>
</highlightDefinition>
)def";

// Parses the text anew for each caller, so fields do not share a definition. If the constant above
// does not load, the program stops, because timings without colouring rules would mean nothing.
std::shared_ptr<editor::HighlightDefinition> xmlDefinition()
{
    auto definition = std::make_shared<editor::HighlightDefinition>();
    if (!definition->LoadFromXml(QString::fromUtf8(kXmlDefinition)))
        std::abort();
    return definition;
}

// Time from the start of a full run to HighlightingComplete with the event loop running,
// and the largest gap between ticks of a 1 ms timer on this thread meanwhile.
void BM_Ours_FullHighlight(benchmark::State& state)
{
    // Unlike in xmlDefinition, a failed load here marks this benchmark as failed and lets the
    // others run.
    auto definition = std::make_shared<editor::HighlightDefinition>();
    if (!definition->LoadFromXml(QString::fromUtf8(kXmlDefinition))) {
        state.SkipWithError("definition did not load");
        return;
    }
    editor::GapBuffer buffer;
    buffer.setTextUtf8(fileBytes());
    // buffer and lines are declared outside the loop and outlive the highlighter, which is made
    // anew in each pass and works on this loaded table.
    editor::LineManager lines(buffer, 4);
    lines.setText(buffer.Length());
    double worstGap = 0;
    for (auto _ : state) {
        editor::LineHighlighter h(lines, definition);
        QEventLoop loop;
        QObject::connect(&h, &editor::LineHighlighter::HighlightingComplete, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        TickProbe probe;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        clock.start();
        probe.start();
        {
            // restart() is called with the lines locked. The inner block ends the lock before
            // loop.exec(), so it is not held while this thread waits for the end of the run.
            editor::LinesLock lock(lines);
            h.restart();
        }
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1e3);
        worstGap = std::max(worstGap, probe.largestGapMs());
        results()["ours full_highlight_ms"] = ms;
        h.stop();
    }
    state.counters["max_tick_gap_ms"] = worstGap;
    // The largest gap over the passes of one repetition. The next repetition overwrites the entry,
    // so the summary shows the gap of the last one, while the time beside it is the median.
    results()["ours max_tick_gap_ms"] = worstGap;
}

// Highlight definitions of 10 MiB shaped to be slow: one element with as many attributes as
// fit (refused by their count), and the most that is read: elements of 64 attributes each up
// to 100000 elements and attributes, then a comment to 10 MiB.
QString definitionOfAttributes(int perElement, qsizetype maxNodes)
{
    constexpr qsizetype kBytes = 10 * 1024 * 1024 - 64;
    QString text = QStringLiteral("<highlightDefinition><symbols>");
    qsizetype nodes = 2;
    // Stops on length or on the node count, whichever comes first; the count starts at 2 for the
    // two opening elements. With 64 attributes an element counts 65: the 1538th brings the count
    // to 99972, and one more would pass 100000.
    while (text.size() < kBytes - 4096 && nodes + perElement + 1 < maxNodes) {
        text += QStringLiteral("<x");
        // The running number makes the names differ, since XML forbids a repeated attribute in one
        // element. The length test ends an element that would outgrow the text.
        for (int i = 0; i < perElement && text.size() < kBytes - 64; ++i)
            text += QStringLiteral(" a%1=\"\"").arg(i);
        text += QStringLiteral("/>");
        nodes += perElement + 1;
    }
    // Pads up to kBytes - 64 characters. The comment marks add 7 and the closing tags 32, so a
    // padded text ends at 10485671 characters, 89 below 10 MiB.
    if (text.size() < kBytes - 64)
        text += QStringLiteral("<!--") + QString(kBytes - 64 - text.size(), QLatin1Char('c')) + QStringLiteral("-->");
    return text + QStringLiteral("</symbols></highlightDefinition>");
}

void BM_Ours_HostileDefinitionRefused(benchmark::State& state)
{
    // Both limits are out of reach, so the length alone ends the element, and the text is built
    // before the loop to keep it out of the figure.
    const QString text = definitionOfAttributes(std::numeric_limits<int>::max(), std::numeric_limits<qsizetype>::max());
    for (auto _ : state) {
        editor::HighlightDefinition d;
        // Being read counts as the failure here, the reverse of the next benchmark; the time is
        // that of the refusal.
        if (d.LoadFromXml(text))
            state.SkipWithError("read");
    }
}

void BM_Ours_WidestDefinitionRead(benchmark::State& state)
{
    const QString text = definitionOfAttributes(64, 100000);
    for (auto _ : state) {
        editor::HighlightDefinition d;
        if (!d.LoadFromXml(text))
            state.SkipWithError("refused");
    }
}

// Keeps the mean wall time of each benchmark for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    // Repeated benchmarks contribute their median, single ones their one run; the mean and the
    // other aggregates are passed over. The value comes in the unit a benchmark was registered
    // with, so the " ms" of the key fits those in milliseconds, and main reads no others. The
    // typing benchmarks, registered in microseconds, store their p99 themselves.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if ((r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") || (r.run_type == Run::RT_Iteration && r.repetitions <= 1))
                results()[r.run_name.function_name + " ms"] = r.GetAdjustedRealTime();
        }
        // The base class still prints the usual table; without this call the console would show
        // just the summary.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// One load per repetition; the median of the five goes into the summary.
BENCHMARK(BM_Ours_LoadFromQString)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_LoadFromUtf8)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Baseline_CopyFileBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_OpenAsHarness)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextDocument_LoadFromQString)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
#ifdef RACESHEET_BENCH_QSCINTILLA
BENCHMARK(BM_Scintilla_LoadFromQString)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
#endif
// With manual time the row shows the p99 handed to SetIterationTime. One iteration already holds
// 10000 keystrokes.
BENCHMARK(BM_Ours_TypeMidFilePlusLineLookUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_TextDocument_TypeMidFilePlusLineLookUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
#ifdef RACESHEET_BENCH_QSCINTILLA
BENCHMARK(BM_Scintilla_TypeMidFilePlusLineLookUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
#endif
// The 20 passes share one loaded storage, so the file is loaded before the loop and not in each
// pass.
BENCHMARK(BM_Ours_DeleteOnLongestLine)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Ours_FullHighlight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_HostileDefinitionRefused)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_WidestDefinitionRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_VisualIndentWholeText)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_ViewOpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_ViewFirstPaintOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ours_ViewScrollAndPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
// One child process makes up the row; the 20 repeats of a keystroke happen inside it.
BENCHMARK(BM_Harness_OursView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Memory_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Memory_TextDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef RACESHEET_BENCH_QSCINTILLA
BENCHMARK(BM_Memory_Scintilla)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Harness_QScintilla)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif
BENCHMARK(BM_Harness_PlainTextEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is built, so the variable is set
    // first. A value from outside is kept, and child processes inherit the result.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The child branch comes before benchmark::Initialize, so a child runs its one candidate and
    // no registered benchmark.
    if (argc == 3 && std::string(argv[1]) == "--child")
        return runChild(QString::fromLatin1(argv[2]));

    const QString before = loadAverage();
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    // The reporter has to be passed in, because the summary below reads the times it collects.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& r = results();
    // A benchmark that was filtered out or not built in leaves no entry and reads as 0; operator[]
    // would add the key instead.
    auto get = [&](const std::string& k) { return r.count(k) ? r.at(k) : 0.0; };
    // Ours divided by the peer, so values under 1 favour ours: 30 against 120 gives 0.250. With a
    // peer of 0, a dash stands in place of a division by zero.
    auto ratio = [](double a, double b) { return b > 0 ? QString::number(a / b, 'f', 3) : QStringLiteral("-"); };
    std::printf("\nSummary (file %lld bytes; load average before %s, after %s)\n", static_cast<long long>(fileBytes().size()),
                qPrintable(before), qPrintable(loadAverage()));
    const double load = get("BM_Ours_LoadFromQString ms");
    const double loadUtf8 = get("BM_Ours_LoadFromUtf8 ms");
    const double oursOpen = get("BM_Ours_OpenAsHarness ms");
    const double tdLoad = get("BM_TextDocument_LoadFromQString ms");
    const double sciLoad = get("BM_Scintilla_LoadFromQString ms");
    std::printf("  load from QString     ours %8.1f ms (goal <= 60)  QTextDocument %8.1f ms  Scintilla %8.1f ms  ratios %s / %s\n", load,
                tdLoad, sciLoad, qPrintable(ratio(load, tdLoad)), qPrintable(ratio(load, sciLoad)));
    const double copy = get("BM_Baseline_CopyFileBytes ms");
    std::printf("  load from UTF-8       ours %8.1f ms   (one plain copy of the file into fresh memory: %.1f ms; load / copy %s and %s)\n",
                loadUtf8, copy, qPrintable(ratio(load, copy)), qPrintable(ratio(loadUtf8, copy)));
    std::printf("  harness open          ours(storage) %8.1f ms  QPlainTextEdit %8.1f ms  QScintilla %8.1f ms  ratios %s / %s\n", oursOpen,
                get("plain open_ms"), get("qsci open_ms"), qPrintable(ratio(oursOpen, get("plain open_ms"))),
                qPrintable(ratio(oursOpen, get("qsci open_ms"))));
    const double key = get("ours key p99 us");
    std::printf("  type + look-up p99    ours %8.2f us (goal <= 20)  QTextDocument %8.2f us  Scintilla %8.2f us  ratios %s / %s\n", key,
                get("textdocument key p99 us"), get("scintilla key p99 us"), qPrintable(ratio(key, get("textdocument key p99 us"))),
                qPrintable(ratio(key, get("scintilla key p99 us"))));
    const double viewOpen = get("BM_Ours_ViewOpenAndFirstPaint ms");
    // The ratios use the figure from the child process, not the in-process one, because the peers
    // were measured in child processes as well.
    std::printf("  control open + first paint ours %8.1f ms in process, %8.1f ms by the harness (goal <= 200)  QPlainTextEdit %8.1f ms  "
                "QScintilla %8.1f ms  ratios %s / %s\n",
                viewOpen, get("ours view open_ms"), get("plain open_ms"), get("qsci open_ms"),
                qPrintable(ratio(get("ours view open_ms"), get("plain open_ms"))), qPrintable(ratio(get("ours view open_ms"), get("qsci open_ms"))));
    std::printf("  control first paint alone (text loaded) ours %8.1f ms\n", get("BM_Ours_ViewFirstPaintOnly ms"));
    std::printf("  control memory        ours %8.1f MiB (goal <= 110)  QPlainTextEdit %8.1f MiB  QScintilla %8.1f MiB  ratios %s / %s\n",
                get("ours view rss_delta_MiB"), get("plain rss_delta_MiB"), get("qsci rss_delta_MiB"),
                qPrintable(ratio(get("ours view rss_delta_MiB"), get("plain rss_delta_MiB"))),
                qPrintable(ratio(get("ours view rss_delta_MiB"), get("qsci rss_delta_MiB"))));
    const double viewHl = get("ours view full_highlight_ms");
    std::printf("  full highlight        ours %8.1f ms, largest 1 ms tick gap %.1f ms (goals <= 1000 / 16; the control as the viewers set it up, "
                "indentation included, from the end of Text to HighlightingComplete + grab, event loop running)  QPlainTextEdit %8.1f ms  "
                "QScintilla %8.1f ms (both synchronous: the thread is blocked throughout)  ratios %s / %s\n",
                viewHl, get("ours view max_tick_gap_ms"), get("plain full_highlight_ms"), get("qsci full_highlight_ms"),
                qPrintable(ratio(viewHl, get("plain full_highlight_ms"))), qPrintable(ratio(viewHl, get("qsci full_highlight_ms"))));
    // The three means contain a repaint for each keystroke, so they compare with one another but
    // not with the p99 of the storage above.
    std::printf("  control keystroke     ours %8.3f ms mean, %.3f ms worst (goals <= 2 / 4)  QPlainTextEdit %8.3f ms  QScintilla %8.3f ms  "
                "ratios %s / %s; Backspace %.3f ms, Return %.3f ms, 1 MB paste %.1f ms\n",
                get("ours view keystroke_ms"), get("ours view keystroke_max_ms"), get("plain keystroke_ms"), get("qsci keystroke_ms"),
                qPrintable(ratio(get("ours view keystroke_ms"), get("plain keystroke_ms"))),
                qPrintable(ratio(get("ours view keystroke_ms"), get("qsci keystroke_ms"))), get("ours view backspace_ms"),
                get("ours view return_ms"), get("ours view paste_1MB_ms"));
    std::printf("  bracket partner       ours %8.3f ms 40 characters away (goal <= 2), %8.1f ms 25 MB away (goal <= 50)\n",
                get("ours view bracket_near_ms"), get("ours view bracket_25MB_ms"));
    std::printf("  harness keystroke     QPlainTextEdit %8.2f ms  QScintilla %8.2f ms\n", get("plain keystroke_ms"), get("qsci keystroke_ms"));
    // This is the storage alone, from the "ours" child; the control with its view is in the "ours
    // view" figures above.
    const double mem = get("ours rss_delta_MiB");
    std::printf("  memory after load     ours %8.1f MiB (goal <= 80)  QTextDocument %8.1f MiB  Scintilla %8.1f MiB  ratios %s / %s\n", mem,
                get("textdocument rss_delta_MiB"), get("scintilla rss_delta_MiB"), qPrintable(ratio(mem, get("textdocument rss_delta_MiB"))),
                qPrintable(ratio(mem, get("scintilla rss_delta_MiB"))));
    // Sets our storage against the complete peer widgets, while the control memory line above
    // compares control with control.
    std::printf("  harness memory        QPlainTextEdit %8.1f MiB  QScintilla %8.1f MiB  ratios %s / %s\n", get("plain rss_delta_MiB"),
                get("qsci rss_delta_MiB"), qPrintable(ratio(mem, get("plain rss_delta_MiB"))), qPrintable(ratio(mem, get("qsci rss_delta_MiB"))));
    std::printf("  delete on the longest line (rescan of all lines) ours %8.2f ms\n", get("BM_Ours_DeleteOnLongestLine ms"));
    std::printf("  colouring of the storage alone (no control, no indentation) ours %8.1f ms, largest 1 ms tick gap %.1f ms\n",
                get("BM_Ours_FullHighlight ms"), get("ours max_tick_gap_ms"));
    std::printf("  visual indentation of the whole text in one go ours %8.1f ms; worst highlight definition (10 MiB) refused in %.1f ms, "
                "read in %.1f ms (goal < 1000)\n",
                get("BM_Ours_VisualIndentWholeText ms"), get("BM_Ours_HostileDefinitionRefused ms"), get("BM_Ours_WidestDefinitionRead ms"));
    return 0;
}

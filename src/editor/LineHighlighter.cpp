#include "LineHighlighter.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include "Utf8.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace editor {

namespace {

bool holdsRegion(const HighlightContext& c)
{
    for (const auto& sub : c.subContexts()) {
        if (sub->endRegex() || holdsRegion(*sub))
            return true;
    }
    return false;
}

} // namespace

void LineHighlighter::derivePrefilter()
{
    mRegionStarts.clear();
    mPrefilter = false;
    if (!mDefinition)
        return;
    std::vector<RequiredText> starts;
    for (const auto& c : mDefinition->subContexts()) {
        if (c->StartRegEx.isEmpty() || !c->endRegex()) {
            if (holdsRegion(*c))
                return;   // a region inside another kind of context: no prefilter
            continue;
        }
        RequiredText required(c->StartRegEx, c->caseSensitive() && mDefinition->CaseSensitive());
        if (!required.requiresSomething())
            return;
        starts.push_back(std::move(required));
    }
    // A start whose text holds another one's needs no check of its own ("<!--" and "<!").
    for (std::size_t i = 0; i < starts.size(); ++i) {
        bool covered = false;
        for (std::size_t j = 0; j < starts.size() && !covered; ++j)
            covered = j != i && starts[i].implies(starts[j]) && (!starts[j].implies(starts[i]) || j < i);
        if (!covered)
            mRegionStarts.push_back(starts[i]);
    }
    mPrefilter = true;
}

bool LineHighlighter::mayOpenRegion(QByteArrayView line) const
{
    if (!mPrefilter)
        return true;
    return std::any_of(mRegionStarts.begin(), mRegionStarts.end(), [&](const RequiredText& r) { return r.mayMatch(line); });
}

// Threads that take pieces of a job as they come free: a helper the system wakes late
// leaves its share to the others instead of holding up the job.
struct LineHighlighter::Helpers {
    explicit Helpers(std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k)
            threads.emplace_back([this] { loop(); });
    }
    ~Helpers()
    {
        {
            std::lock_guard g(mutex);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }
    // Takes the next piece and runs it; false when none is left.
    bool take(std::unique_lock<std::mutex>& g)
    {
        if (!job || next >= pieces)
            return false;
        const std::size_t piece = next++;
        const auto* work = job;
        g.unlock();
        (*work)(piece);
        g.lock();
        if (++finished == pieces)
            done.notify_all();
        return true;
    }
    void loop()
    {
        std::unique_lock g(mutex);
        for (;;) {
            wake.wait(g, [&] { return quit || (job && next < pieces); });
            if (quit)
                return;
            take(g);
        }
    }
    void run(std::size_t count, const std::function<void(std::size_t)>& work)
    {
        std::unique_lock g(mutex);
        job = &work;
        pieces = count;
        next = finished = 0;
        wake.notify_all();
        while (take(g)) {
        }
        done.wait(g, [&] { return finished == pieces; });
        job = nullptr;
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t pieces = 0, next = 0, finished = 0;
    bool quit = false;
};

std::size_t LineHighlighter::helperCount() const
{
    // The machine's budget for one highlighter: four threads at most.
    return std::min<std::size_t>(3, std::max(1u, std::thread::hardware_concurrency()) - 1);
}

void LineHighlighter::parallel(std::size_t pieces, const std::function<void(std::size_t)>& job)
{
    if (pieces <= 1 || helperCount() == 0) {
        for (std::size_t k = 0; k < pieces; ++k)
            job(k);
        return;
    }
    if (!mHelpers)
        mHelpers = std::make_unique<Helpers>(helperCount());
    mHelpers->run(pieces, job);
}

void LineHighlighter::start()
{
    if (!mThread.joinable()) {
        mStop = false;
        mThread = std::thread([this] { run(); });
    }
    std::lock_guard g(mWake);
    mWork = true;
    mIdle = false;
    mWakeUp.notify_one();
}

void LineHighlighter::stop()
{
    if (!mThread.joinable())
        return;
    {
        std::lock_guard g(mWake);
        mStop = true;
        mWakeUp.notify_one();
    }
    mThread.join();
    mHelpers.reset();
    std::lock_guard g(mResults);
    mFirst = mLast = -1;
    mComplete = false;
}

bool LineHighlighter::idle() const { return mIdle; }

void LineHighlighter::restart()
{
    mFrontier = mChangedEnd = mDoneUpTo = 0;
    start();
}

void LineHighlighter::linesChanged(qint64 firstLine, qint64 lineDelta)
{
    firstLine = std::max<qint64>(firstLine, 0);
    const auto shift = [&](qint64& mark) {
        if (mark > firstLine)
            mark = std::max(firstLine, mark + lineDelta);
    };
    ++mEdits;
    const bool pending = mFrontier < mChangedEnd;
    shift(mDoneUpTo);
    shift(mChangedEnd);
    // The changed lines themselves: firstLine through the last line the edit made.
    const qint64 changedEnd = firstLine + 1 + std::max<qint64>(lineDelta, 0);
    mChangedEnd = pending ? std::max(mChangedEnd, changedEnd) : changedEnd;
    mFrontier = std::min(mFrontier, firstLine);
    mDoneUpTo = std::min(mDoneUpTo, mLines.Count());
    start();
}

void LineHighlighter::run()
{
    for (;;) {
        {
            std::unique_lock g(mWake);
            mWakeUp.wait(g, [this] { return mWork || mStop; });
            if (mStop)
                return;
            mWork = false;
        }
        while (!mStop && batch()) {
        }
    }
}

namespace {

// Block answers worked out beforehand for a line in the empty state; other states ask the
// definition.
struct BlockAnswers : BlockRuleSource {
    const HighlightDefinition* definition = nullptr;
    QByteArrayView text;   // the line
    bool checked = false;  // known to be well-formed UTF-8
    qint64 indent = 0;
    QString startState, endState;
    const void* startRule = nullptr;
    const void* endRule = nullptr;
    bool isEnd = false;

    void work()
    {
        startRule = endRule = nullptr;
        indent = definition->IsBlockStart(text, QString(), startState, startRule, checked);
        isEnd = definition->IsBlockEnd(text, startState, endState, endRule, checked);
    }
    // The line's text comes from text; the argument is not read.
    qint64 IsBlockStart(const QString&, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        if (!stateIn.isEmpty())
            return definition->IsBlockStart(text, stateIn, stateOut, rule, checked);
        stateOut = startState;
        if (startRule)
            rule = startRule;
        return indent;
    }
    bool IsBlockEnd(const QString&, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        if (stateIn != startState)
            return definition->IsBlockEnd(text, stateIn, stateOut, rule, checked);
        stateOut = endState;
        if (endRule)
            rule = endRule;
        return isEnd;
    }
};

} // namespace

struct LineHighlighter::LineWork {
    bool plain = false;   // over the size limit
    bool mayOpen = false;   // it may open a region
    std::shared_ptr<SymbolTable> symbols;
    BlockAnswers block;
};

// A line's place in the batch's text: its first byte and its bytes without the delimiter.
struct LineHighlighter::Span {
    qsizetype start;
    qsizetype length;
};

LineHighlighter::LineHighlighter(LineManager& lines, std::shared_ptr<const HighlightDefinition> definition, QObject* parent)
    : QObject(parent), mLines(lines), mDefinition(std::move(definition))
{
    derivePrefilter();
    connect(this, &LineHighlighter::resultsPosted, this, &LineHighlighter::deliver, Qt::QueuedConnection);
}

LineHighlighter::~LineHighlighter() { stop(); }

namespace {

} // namespace

HighlightContext* LineHighlighter::lineState(qint64 line, HighlightContext* incoming, bool& same, const LineWork& work)
{
    TextLine l = mLines.getLine(line);
    const HighlightContext* before = l.Context();
    const bool wasDone = line < mDoneUpTo;
    HighlightContext* open = nullptr;
    if (work.plain) {
        open = incoming;   // plain; the incoming context is carried on
    } else if (incoming || work.mayOpen) {
        Segments words;
        Placeholders placeholders;
        open = mDefinition->Highlight(QString::fromUtf8(work.block.text) + QLatin1Char('\r'), words, placeholders, incoming);
    }
    if (before != open)
        l.setContext(open);
    same = wasDone && before == open;
    return open;
}

bool LineHighlighter::batch()
{
    // The user-interface thread waiting for the lock has it first.
    while (mLines.lockWaiters() > 0 && !mStop)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::unique_lock<std::recursive_mutex> lock(mLines.linesLock());
    const qint64 count = mLines.Count();
    if (!mDefinition || mFrontier >= count) {
        const bool wasIdle = mIdle.exchange(true);
        mFrontier = mDoneUpTo = mChangedEnd = count;
        if (!wasIdle)
            report(-1, -1, true);
        return false;
    }
    // Lines done again after an edit mostly end as they did after a line or two: small
    // batches there, large ones over lines never done.
    const qint64 first = mFrontier;
    const qint64 batchLines = first < mDoneUpTo ? 64 : 8192;
    const qint64 end = std::min(count, first + batchLines);
    const quint64 edits = mEdits;

    // The batch's text in one copy; each line is a stretch of it.
    const qint64 charFrom = mLines.lineOffset(first);
    const GapBuffer& storage = mLines.storage();
    const qint64 byteTo = storage.byteOffset(mLines.lineOffset(end - 1) + mLines.lineLength(end - 1));
    mText.resize(0);
    storage.forSpans(storage.byteOffset(charFrom), byteTo, [&](const char* data, qint64 count, qint64) { mText.append(data, count); });
    const QByteArray& text = mText;
    const bool ascii = storage.isAscii();
    const std::size_t n = static_cast<std::size_t>(end - first);
    std::vector<Span>& spans = mSpans;
    spans.clear();
    qsizetype at = 0;
    for (qint64 i = first; i < end; ++i) {
        const qint64 chars = mLines.lineLength(i);
        qsizetype bytes = chars;
        if (!ascii) {
            qsizetype b = at;
            for (qint64 c = 0; c < chars && b < text.size(); ++c)
                b += utf8::sequenceLength(static_cast<unsigned char>(text[b]));
            bytes = std::min<qsizetype>(b, text.size()) - at;
        }
        spans.push_back({at, std::max<qsizetype>(0, bytes - mLines.lineDelimiterLength(i))});
        at += bytes;
    }
    lock.unlock();

    // What depends on the line alone, on several threads and without the lock: whether it
    // may open a region, its symbols and its block answers.
    const bool symbols = !mDefinition->symbols().empty();
    const bool blocks = mDefinition->SupportsCodeBlocks();
    std::vector<LineWork>& work = mLineWork;
    if (work.size() < n)
        work.resize(n);
    constexpr std::size_t kPieceLines = 256;
    parallel((n + kPieceLines - 1) / kPieceLines, [&](std::size_t piece) {
        for (std::size_t k = piece * kPieceLines, to = std::min(n, k + kPieceLines); k < to; ++k) {
            const Span& s = spans[k];
            LineWork& w = work[k];
            w = LineWork();
            w.block.definition = mDefinition.get();
            w.block.text = QByteArrayView(text.constData() + s.start, s.length);
            w.plain = s.length > kMaxHighlightedLineBytes;
            if (w.plain)
                continue;
            w.mayOpen = mayOpenRegion(w.block.text);
            // The buffer holds well-formed UTF-8; checked once here, not by every match.
            w.block.checked = ascii || utf8::isValid(w.block.text.data(), static_cast<std::size_t>(w.block.text.size()));
            if (symbols)
                w.symbols = mDefinition->ScanSymbols(w.block.text, w.block.checked);
            if (blocks)
                w.block.work();
        }
    });

    while (mLines.lockWaiters() > 0 && !mStop)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    lock.lock();
    if (edits != mEdits || mStop)
        return true;   // the frontier went back to the edit; these lines are done again
    qint64 line = first;
    HighlightContext* incoming = line > 0 ? mLines.getLine(line - 1).Context() : nullptr;
    bool converged = false;
    while (line < end) {
        bool same = false;
        incoming = lineState(line, incoming, same, work[static_cast<std::size_t>(line - first)]);
        ++line;
        if (same && line > mChangedEnd) {
            converged = true;   // the rest ends as it did: go on where lines were never done
            break;
        }
    }
    QString stateIn = first > 0 ? mLines.getLine(first - 1).IndentationStateOut() : QString();   // of the line at hand
    for (qint64 i = first; i < line; ++i) {
        LineWork& w = work[static_cast<std::size_t>(i - first)];
        if (w.symbols || mLines.holdsSymbols(i))
            mLines.getLine(i).setLineSymbols(std::move(w.symbols));
        if (!blocks)
            continue;
        const BlockAnswers& a = w.block;
        // Most lines are no block line and stay so: leave their empty state alone.
        if (!w.plain && stateIn.isEmpty() && !a.indent && !a.isEnd && a.startState.isEmpty() && a.endState.isEmpty() &&
            mLines.holdsNoBlockState(i) && mLines.lineLength(i) > 0)
            continue;   // its state out stays empty
        TextLine l = mLines.getLine(i);
        if (!w.plain)
            l.UpdateIndentationState(&w.block, stateIn, QString());
        stateIn = l.IndentationStateOut();
    }
    if (mText.capacity() > 16 * 1024 * 1024)
        mText = QByteArray();   // a batch with a huge line: not kept
    report(first, line - 1, false);
    mFrontier = converged ? std::max(line, mDoneUpTo) : line;
    mDoneUpTo = std::max(mDoneUpTo, line);
    return true;
}

void LineHighlighter::report(qint64 first, qint64 last, bool complete)
{
    std::lock_guard g(mResults);
    if (first >= 0) {
        mFirst = mFirst < 0 ? first : std::min(mFirst, first);
        mLast = std::max(mLast, last);
    }
    mComplete = mComplete || complete;
    if (!mPosted) {
        mPosted = true;
        emit resultsPosted(QPrivateSignal());
    }
}

void LineHighlighter::deliver()
{
    qint64 first, last;
    bool complete;
    {
        std::lock_guard g(mResults);
        first = mFirst;
        last = mLast;
        complete = mComplete;
        mFirst = mLast = -1;
        mComplete = mPosted = false;
    }
    if (first >= 0)
        emit linesHighlighted(first, last);
    if (complete)
        emit HighlightingComplete();
}

} // namespace editor

#include "LineHighlighter.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace editor {

LineHighlighter::LineHighlighter(LineManager& lines, std::shared_ptr<const HighlightDefinition> definition, QObject* parent)
    : QObject(parent), mLines(lines), mDefinition(std::move(definition))
{
    derivePrefilter();
}

LineHighlighter::~LineHighlighter() { stop(); }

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
    mRegionLiterals.clear();
    mPrefilter = false;
    if (!mDefinition)
        return;
    static const QString kMeta = QStringLiteral("\\^$.|?*+()[]{}");
    QList<QByteArray> literals;
    for (const auto& c : mDefinition->subContexts()) {
        if (c->StartRegEx.isEmpty() || !c->endRegex()) {
            if (holdsRegion(*c))
                return;   // a region inside another kind of context: no prefilter
            continue;
        }
        const QString& start = c->StartRegEx;
        if (start.contains(QLatin1Char('|')))
            return;   // alternatives: the leading literal is not required
        QString literal;
        qsizetype i = 0;
        while (i < start.size()) {
            if (start[i] == QLatin1Char('\\') && i + 1 < start.size() && kMeta.contains(start[i + 1])) {
                literal += start[i + 1];   // an escaped punctuation character stands for itself
                i += 2;
            } else if (!kMeta.contains(start[i])) {
                literal += start[i++];
            } else {
                break;
            }
        }
        if (i < start.size() && QStringLiteral("?*{").contains(start[i]))
            literal.chop(1);   // a quantifier makes the last character optional
        if (literal.isEmpty())
            return;
        literals.append(c->caseSensitive() ? literal.toUtf8() : literal.toLower().toUtf8());
    }
    // A line holding a longer literal also holds any literal inside it: keep the short ones.
    for (const QByteArray& l : literals) {
        bool covered = false;
        for (const QByteArray& other : literals)
            covered = covered || (other.size() < l.size() && l.contains(other));
        if (!covered && !mRegionLiterals.contains(l))
            mRegionLiterals.append(l);
    }
    mPrefilter = true;
}

bool LineHighlighter::mayOpenRegion(const QByteArray& line) const
{
    if (!mPrefilter)
        return true;
    bool lowered = false;
    QByteArray lower;
    for (const QByteArray& literal : mRegionLiterals) {
        // Literals are lower case when their context ignores case; compare a lowered copy.
        const bool folds = literal.toLower() == literal && literal.toUpper() != literal;
        if (!folds) {
            if (line.contains(literal))
                return true;
            continue;
        }
        if (!lowered) {
            lower = line.toLower();
            lowered = true;
        }
        if (lower.contains(literal))
            return true;
    }
    return false;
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
    qint64 indent = 0;
    QString startState, endState;
    const void* startRule = nullptr;
    const void* endRule = nullptr;
    bool isEnd = false;

    void work(const QString& text)
    {
        startRule = endRule = nullptr;
        indent = definition->IsBlockStart(text, QString(), startState, startRule);
        isEnd = definition->IsBlockEnd(text, startState, endState, endRule);
    }
    qint64 IsBlockStart(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        if (!stateIn.isEmpty())
            return definition->IsBlockStart(text, stateIn, stateOut, rule);
        stateOut = startState;
        if (startRule)
            rule = startRule;
        return indent;
    }
    bool IsBlockEnd(const QString& text, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        if (stateIn != startState)
            return definition->IsBlockEnd(text, stateIn, stateOut, rule);
        stateOut = endState;
        if (endRule)
            rule = endRule;
        return isEnd;
    }
};

struct LineWork {
    QString text;
    bool plain = false;   // over the size limit
    std::shared_ptr<SymbolTable> symbols;
    BlockAnswers block;
};

} // namespace

HighlightContext* LineHighlighter::lineState(qint64 line, HighlightContext* incoming, bool& same, QByteArray& bytes)
{
    TextLine l = mLines.getLine(line);
    const HighlightContext* before = l.Context();
    const bool wasDone = line < mDoneUpTo;
    HighlightContext* open = nullptr;
    const qint64 offset = mLines.lineOffset(line);
    const qint64 length = mLines.lineLength(line) - mLines.lineDelimiterLength(line);
    bytes = mLines.storage().getText(offset, length);
    if (bytes.size() > kMaxHighlightedLineBytes) {
        open = incoming;   // plain; the incoming context is carried on
    } else if (incoming || mayOpenRegion(bytes)) {
        Segments words;
        Placeholders placeholders;
        open = mDefinition->Highlight(QString::fromUtf8(bytes) + QLatin1Char('\r'), words, placeholders, incoming);
    }
    if (before != open)
        l.setContext(open);
    same = wasDone && before == open;
    return open;
}

bool LineHighlighter::batch()
{
    std::unique_lock<QRecursiveMutex> lock(mLines.linesLock());
    const qint64 count = mLines.Count();
    if (!mDefinition || mFrontier >= count) {
        const bool wasIdle = mIdle.exchange(true);
        mFrontier = mDoneUpTo = mChangedEnd = count;
        if (!wasIdle)
            report(-1, -1, true);
        return false;
    }
    constexpr qint64 kBatchLines = 4096;
    const qint64 first = mFrontier;
    const quint64 edits = mEdits;
    qint64 line = first;
    HighlightContext* incoming = line > 0 ? mLines.getLine(line - 1).Context() : nullptr;
    bool converged = false;
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(std::min(kBatchLines, count - first)));
    while (line < count && line < first + kBatchLines && !mStop) {
        bool same = false;
        texts.emplace_back();
        incoming = lineState(line, incoming, same, texts.back());
        ++line;
        if (same && line > mChangedEnd) {
            converged = true;   // the rest ends as it did: go on where lines were never done
            break;
        }
    }
    // Symbols and block answers depend on the line alone: worked out on several threads,
    // without the lock, and kept only when no edit came in meanwhile.
    const bool symbols = !mDefinition->symbols().empty();
    const bool blocks = mDefinition->SupportsCodeBlocks();
    if (symbols || blocks) {
        lock.unlock();
        std::vector<LineWork> work(texts.size());
        for (std::size_t k = 0; k < work.size(); ++k) {
            LineWork& w = work[k];
            w.plain = texts[k].size() > kMaxHighlightedLineBytes;
            if (!w.plain)
                w.text = QString::fromUtf8(texts[k]);
            w.block.definition = mDefinition.get();
        }
        const auto part = [&](std::size_t from, std::size_t step) {
            for (std::size_t k = from; k < work.size(); k += step) {
                LineWork& w = work[k];
                if (w.plain)
                    continue;
                if (symbols)
                    w.symbols = mDefinition->ScanSymbols(w.text);
                if (blocks)
                    w.block.work(w.text);
            }
        };
        const std::size_t helpers = work.size() < 256 ? 0 : std::min<std::size_t>(3, std::max(1u, std::thread::hardware_concurrency()) - 1);
        std::vector<std::thread> threads;
        for (std::size_t h = 1; h <= helpers; ++h)
            threads.emplace_back(part, h, helpers + 1);
        part(0, helpers + 1);
        for (std::thread& t : threads)
            t.join();
        lock.lock();
        if (edits != mEdits || mStop)
            return true;   // the frontier went back to the edit; these lines are done again
        for (qint64 i = first; i < line; ++i) {
            LineWork& w = work[static_cast<std::size_t>(i - first)];
            TextLine l = mLines.getLine(i);
            if (w.symbols || l.LineSymbols())
                l.setLineSymbols(std::move(w.symbols));
            if (blocks && !w.plain) {
                const TextLine previous = mLines.getLine(i - 1);
                const QString stateIn = previous.isNull() ? QString() : previous.IndentationStateOut();
                const BlockAnswers& a = w.block;
                // Most lines are no block line and stay so: leave their empty state alone.
                const bool nothing = stateIn.isEmpty() && !a.indent && !a.isEnd && a.startState.isEmpty() && a.endState.isEmpty() &&
                                     !l.isBlockStart() && !l.isBlockEnd() && l.IndentationStateIn().isEmpty() &&
                                     l.IndentationStateOut().isEmpty() && mLines.lineLength(i) > 0;
                if (!nothing)
                    l.UpdateIndentationState(&w.block, stateIn, w.text);
            }
        }
    }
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
        QMetaObject::invokeMethod(this, &LineHighlighter::deliver, Qt::QueuedConnection);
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

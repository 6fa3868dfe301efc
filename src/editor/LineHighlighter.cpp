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
        while (i < start.size() && !kMeta.contains(start[i]))
            literal += start[i++];
        if (i < start.size() && QStringLiteral("?*{").contains(start[i]))
            literal.chop(1);   // a quantifier makes the last character optional
        if (literal.isEmpty())
            return;
        literals.append(c->caseSensitive() ? literal.toUtf8() : literal.toLower().toUtf8());
    }
    mRegionLiterals = literals;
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

HighlightContext* LineHighlighter::lineState(qint64 line, HighlightContext* incoming, bool& same)
{
    TextLine l = mLines.getLine(line);
    const HighlightContext* before = l.Context();
    const bool wasDone = l.highlighted() || line < mDoneUpTo;
    HighlightContext* open = incoming;
    const qint64 offset = mLines.lineOffset(line);
    const qint64 length = mLines.lineLength(line) - mLines.lineDelimiterLength(line);
    const QByteArray bytes = mLines.storage().getText(offset, length);
    QString text;
    if (bytes.size() > kMaxHighlightedLineBytes) {
        // plain; the incoming context is carried on
    } else if (incoming || mayOpenRegion(bytes)) {
        text = QString::fromUtf8(bytes);
        Segments words;
        Placeholders placeholders;
        open = mDefinition->Highlight(text + QLatin1Char('\r'), words, placeholders, incoming);
    } else {
        open = nullptr;
    }
    l.setContext(open);
    if (bytes.size() <= kMaxHighlightedLineBytes && !mDefinition->symbols().empty()) {
        if (text.isEmpty())
            text = QString::fromUtf8(bytes);
        l.setLineSymbols(mDefinition->ScanSymbols(text));
    } else {
        l.setLineSymbols(nullptr);
    }
    if (mDefinition->SupportsCodeBlocks() && bytes.size() <= kMaxHighlightedLineBytes) {
        const TextLine previous = mLines.getLine(line - 1);
        const QString stateIn = previous.isNull() ? QString() : previous.IndentationStateOut();
        if (text.isEmpty())
            text = QString::fromUtf8(bytes);
        l.UpdateIndentationState(mDefinition.get(), stateIn, text);
    }
    same = wasDone && before == open;
    return open;
}

bool LineHighlighter::batch()
{
    LinesLock lock(mLines);
    const qint64 count = mLines.Count();
    if (!mDefinition || mFrontier >= count) {
        const bool wasIdle = mIdle.exchange(true);
        mFrontier = mDoneUpTo = mChangedEnd = count;
        if (!wasIdle)
            report(-1, -1, true);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 first = mFrontier;
    qint64 line = first;
    HighlightContext* incoming = line > 0 ? mLines.getLine(line - 1).Context() : nullptr;
    bool converged = false;
    while (line < count) {
        bool same = false;
        incoming = lineState(line, incoming, same);
        ++line;
        if (same && line > mChangedEnd) {
            converged = true;   // the rest ends as it did: go on where lines were never done
            break;
        }
        if ((line & 255) == 0 && (clock.nsecsElapsed() > 1000000 || mStop))
            break;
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

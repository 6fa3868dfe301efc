// Indentation: a range of lines by hand, and automatic indentation from the block rules,
// written into the text as tabs or drawn as a pixel indent.
#include "editor/ZideruVodeVidaz.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <mutex>

namespace editor {

QString ZideruVodeVidaz::indentStr(qint64 count)
{
    return QString(int(std::clamp<qint64>(count, 0, 256)), u'\t');
}

void ZideruVodeVidaz::IndentLines(qint64 first, qint64 last, bool indent)
{
    LineManager& table = lines();
    LinesLock lock(table);
    // Every edit under one id, so one undo takes the command back.
    if (CurrentEventID < 1)
        CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    bool processed = false;
    for (qint64 i = first; i <= last; ++i) {
        TextLine line = table.getLine(i);
        if (line.isNull())
            continue;
        const qint64 start = line.Offset();
        if (indent)
            private_replace(start, 0, QStringLiteral("\t"), false, CurrentEventID, true, true);
        else if (line.Length() > 0 && Text(start, 1) == QLatin1String("\t"))
            private_replace(start, 1, QString(), false, CurrentEventID, true, true);
        line = table.getLine(i);
        if (!line.isNull())
            line.setDirty(true);
        processed = true;
    }
    setIgnoreRepaint(false);
    if (processed)
        Highlight();
}

namespace {

// The block rules over a line's UTF-8 text; the text argument is not read.
struct Utf8BlockRules : BlockRuleSource {
    const HighlightDefinition* definition = nullptr;
    QByteArrayView text;
    bool checked = false;
    qint64 IsBlockStart(const QString&, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        return definition->IsBlockStart(text, stateIn, stateOut, rule, checked);
    }
    bool IsBlockEnd(const QString&, const QString& stateIn, QString& stateOut, const void*& rule) const override
    {
        return definition->IsBlockEnd(text, stateIn, stateOut, rule, checked);
    }
};

bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

bool ZideruVodeVidaz::private_indentline(qint64 lineIndex, bool replaceWhitespace, std::optional<QString>& state)
{
    LineManager& table = lines();
    TextLine line = table.getLine(lineIndex);
    if (line.isNull())
        return true;
    if (!mSyntaxDefinition) {
        line.setIndent(0);
        return false;
    }
    const bool dirty = line.isDirty();
    if (mIndentVisually && !replaceWhitespace) {
        // A drawn indent reads the text only for the block rules: straight from its bytes,
        // unless it starts with white space beyond ASCII.
        const QByteArray bytes = TextStorage().getText(line.Offset(), line.Length() - line.delimiterLength());
        qsizetype ws = 0;
        while (ws < bytes.size() && asciiSpace(bytes[ws]))
            ++ws;
        if (ws == bytes.size() || static_cast<unsigned char>(bytes[ws]) < 0x80) {
            Utf8BlockRules rules;
            rules.definition = mSyntaxDefinition.get();
            rules.text = QByteArrayView(bytes.constData() + ws, bytes.size() - ws);
            rules.checked = TextStorage().isAscii();
            line.UpdateIndentationState(&rules, state ? *state : line.IndentationStateIn(), QString());
            return indentByBlocks(lineIndex, line, state, line.ChangedIndentStateAndReset(), dirty);
        }
    }
    QString text = Text(line.Offset(), line.Length() - line.delimiterLength());
    qsizetype ws = 0;
    while (ws < text.size() && text.at(ws).isSpace())
        ++ws;
    const QString trimmed = text.mid(ws);
    bool stripped = false;
    if (replaceWhitespace && ws > 0 && mIndentVisually) {
        if (CurrentEventID <= 0)
            CurrentEventID = newUndoEventID();
        private_replace(line.Offset(), ws, QString(), false, CurrentEventID, true, true);
        line = table.getLine(lineIndex);
        if (line.isNull())
            return true;
        text = trimmed;
        ws = 0;
        stripped = true;
    }
    line.UpdateIndentationState(mSyntaxDefinition.get(), state ? *state : line.IndentationStateIn(), trimmed);
    const bool result = indentByBlocks(lineIndex, line, state, line.ChangedIndentStateAndReset() || stripped, dirty);
    if (mIndentVisually)
        return result;
    const qint64 target = line.indent();
    const QString oldWhitespace = text.left(ws);
    const QString newWhitespace = indentStr(target) + (replaceWhitespace ? QString() : oldWhitespace);
    if (newWhitespace == oldWhitespace)
        return result;
    if (CurrentEventID <= 0)
        CurrentEventID = newUndoEventID();
    private_replace(line.Offset(), ws, newWhitespace, false, CurrentEventID, true, true);
    line = table.getLine(lineIndex);
    if (!line.isNull())
        line.setDirty(dirty);
    return true;
}

bool ZideruVodeVidaz::indentByBlocks(qint64 lineIndex, TextLine& line, std::optional<QString>& state, bool result, bool dirty)
{
    LineManager& table = lines();
    state = line.IndentationStateOut();
    const qint64 unit = mIndentVisually ? mIndentPixels : 1;

    qint64 target = 0;
    if (line.isBlockEnd()) {
        // Back to the indent of the line that opened the block.
        qint64 base = table.previousBlockStartLine(lineIndex, false);
        if (base < 0)
            base = lineIndex > 0 ? lineIndex - 1 : 0;
        const TextLine b = table.getLine(base);
        target = b.isNull() ? 0 : b.indent();
    } else if (lineIndex > 0) {
        const TextLine previous = table.getLine(lineIndex - 1);
        const qint64 continuedFrom = previous.isContinuedFromLine();
        const qint64 continuation = mSyntaxDefinition->continuationRules().empty()
                                        ? 0
                                        : mSyntaxDefinition->IsLineContinuation(Text(previous.Offset(), previous.Length()));
        qint64 from = -1;
        if (continuation > 0) {
            from = continuedFrom < 0 ? lineIndex - 1 : continuedFrom;
            target = previous.indent() + (continuedFrom < 0 ? continuation * unit : 0);
        } else if (continuedFrom < 0) {
            target = previous.indent() + previous.blockIndentation() * unit;
        } else {
            // The statement ended on the line above: back to the line that began it.
            const TextLine began = table.getLine(continuedFrom);
            target = began.isNull() ? 0 : began.indent();
        }
        if (line.isContinuedFromLine() != from)
            line.setContinuedFromLine(from);
    }
    if (target != line.indent() || line.NeedsIndentation()) {
        line.setIndent(target);
        result = true;
    }
    if (mIndentVisually)
        line.setDirty(dirty);
    return result;
}

void ZideruVodeVidaz::ReindentText(qint64 firstLine, qint64 lastLine)
{
    LineManager& table = lines();
    LinesLock lock(table);
    if (CurrentEventID < 1)
        CurrentEventID = newUndoEventID();
    setIgnoreRepaint(true);
    std::optional<QString> state;
    bool changed = false;
    for (qint64 i = firstLine; i <= lastLine; ++i) {
        if (private_indentline(i, true, state)) {
            InvalidateLine(i);
            changed = true;
        }
        table.LineIsIndented(i);
    }
    setIgnoreRepaint(false);
    if (changed)
        Highlight();
}

bool ZideruVodeVidaz::indentQueuedLines(qint64 stopAfter)
{
    if (!mKeepEntireTextIndented)
        return true;
    LineManager& table = lines();
    LinesLock lock(table);
    qint64 i = table.FirstLineForIndentation();
    std::optional<QString> state;
    // Going on where a budgeted pass stopped: the state the line above left.
    if (i == mIndentResumeAt && i > 0 && i < table.Count())
        state = table.getLine(i - 1).IndentationStateOut();
    mIndentResumeAt = -1;
    for (;; ++i) {
        if (i >= LineCount())
            break;
        if (i > stopAfter) {
            mIndentResumeAt = i;
            return false;
        }
        const bool changed = private_indentline(i, !mIndentVisually, state);
        table.LineIsIndented(i);
        if (!changed && table.LastLineForIndentation() < i)
            break;
        // A drawn indent needs no mark: every paint draws the lines on screen afresh.
        if (!mIndentVisually)
            InvalidateLine(i);
    }
    table.IndentationFinished();
    return true;
}

void ZideruVodeVidaz::updateIndentation()
{
    if (indentQueuedLines(std::numeric_limits<qint64>::max()))
        releaseHighlightingComplete();
}

bool ZideruVodeVidaz::indentationPending()
{
    LinesLock lock(lines());
    return mIndentResumeAt >= 0 || mIndenter.running();
}

void ZideruVodeVidaz::highlightingDone()
{
    if (indentationPending()) {
        mHighlightCompleteHeld = true;
        return;
    }
    emit HighlightingComplete();
}

void ZideruVodeVidaz::releaseHighlightingComplete()
{
    if (!mHighlightCompleteHeld)
        return;
    mHighlightCompleteHeld = false;
    // Not from inside a paint: at the next turn of the events.
    QMetaObject::invokeMethod(this, &ZideruVodeVidaz::HighlightingComplete, Qt::QueuedConnection);
}

namespace {
// Lines a paint indents at most before it draws; the rest follows in slices.
constexpr qint64 kPaintIndentLines = 4096;
// Lines the helper thread indents per hold of the table's lock.
constexpr qint64 kThreadIndentLines = 1024;
}

void ZideruVodeVidaz::indentBeforePaint()
{
    if (!mKeepEntireTextIndented)
        return;
    const qint64 rows = qint64(double(height()) / std::max(1.0, TextHeight())) + 2;
    const qint64 lastOnScreen = lineOfRow(mGeometry.topRow() + rows);
    const qint64 first = std::max<qint64>(0, lines().FirstLineForIndentation());
    if (indentQueuedLines(std::min(lastOnScreen, first + kPaintIndentLines))) {
        if (!mIndenter.running())
            releaseHighlightingComplete();
        return;
    }
    if (mIndentVisually) {
        startIndentationThread();
    } else if (!mIndentContinuationPosted) {
        mIndentContinuationPosted = true;
        QTimer::singleShot(0, this, &ZideruVodeVidaz::continueIndentation);
    }
}

void ZideruVodeVidaz::continueIndentation()
{
    mIndentContinuationPosted = false;
    if (!mKeepEntireTextIndented || !mDocument.hasLines())
        return;
    // Slices of a few milliseconds, so that typing and painting go on meanwhile.
    QElapsedTimer clock;
    clock.start();
    const qint64 started = lines().FirstLineForIndentation();
    bool done = false;
    while (!done && clock.elapsed() < 4)
        done = indentQueuedLines(std::max<qint64>(0, lines().FirstLineForIndentation()) + 255);
    if (done) {
        releaseHighlightingComplete();
    } else {
        mIndentContinuationPosted = true;
        QTimer::singleShot(0, this, &ZideruVodeVidaz::continueIndentation);
    }
    // Repainted when the lines on screen may have moved.
    const qint64 rows = qint64(double(height()) / std::max(1.0, TextHeight())) + 2;
    if (started <= lineOfRow(mGeometry.topRow() + rows))
        Redraw(false);
}

// A drawn indent changes no text: the rest of the queue is indented on a helper thread, in
// batches under the table's lock, while painting and typing go on.
void ZideruVodeVidaz::startIndentationThread()
{
    LineManager& table = lines();
    mIndenter.start(
        table, [this, &table] { return indentQueuedLines(std::max<qint64>(0, table.FirstLineForIndentation()) + kThreadIndentLines - 1); },
        [this] { QMetaObject::invokeMethod(this, &ZideruVodeVidaz::indentationThreadDone, Qt::QueuedConnection); });
}

void ZideruVodeVidaz::stopIndentationThread()
{
    if (!mIndenter.started())
        return;
    mIndenter.stop();
    // What it left in the queue is done by the next paint.
    if (mDocument.hasLines()) {
        LinesLock lock(*mDocument.linesIfMade());
        if (mIndentResumeAt < 0 && mDocument.linesIfMade()->FirstLineForIndentation() < mDocument.linesIfMade()->Count())
            mIndentResumeAt = mDocument.linesIfMade()->FirstLineForIndentation();
    }
}

void ZideruVodeVidaz::indentationThreadDone()
{
    if (indentationPending())
        return;
    mIndenter.join();
    releaseHighlightingComplete();
    Redraw(false);
}

void ZideruVodeVidaz::setIndentVisually(bool on)
{
    if (on == mIndentVisually)
        return;
    stopIndentationThread();
    mIndentVisually = on;
    mGeometry.markLongestStale();
    ReindentText();
    InvalidateAllLines();
    Redraw(false);
}

void ZideruVodeVidaz::setKeepEntireTextIndented(bool on)
{
    if (on == mKeepEntireTextIndented)
        return;
    stopIndentationThread();
    mKeepEntireTextIndented = on;
    if (!on) {
        mIndentResumeAt = -1;
        releaseHighlightingComplete();
    }
    ReindentText();
}

void ZideruVodeVidaz::autoIndentCaretLine(bool afterReturn)
{
    if (!AutoIndentNewLines || mIndentVisually || !mSyntaxDefinition)
        return;
    LineManager& table = lines();
    LinesLock lock(table);
    TextLine line = table.getLine(mCaret.caretLine());
    if (line.isNull())
        return;
    // The block rules of this line and the one above judged now: colouring, which keeps them,
    // may not have reached them yet.
    for (qint64 i = std::max<qint64>(0, mCaret.caretLine() - 1); i <= mCaret.caretLine(); ++i) {
        TextLine l = table.getLine(i);
        const TextLine above = table.getLine(i - 1);
        const QString text = Text(l.Offset(), l.Length() - l.delimiterLength()).trimmed();
        l.UpdateIndentationState(mSyntaxDefinition.get(), above.isNull() ? QString() : above.IndentationStateOut(), text);
    }
    if (!afterReturn && !line.isBlockEnd())
        return;
    // A block end line's white space is replaced, so that each further key on it keeps one indent.
    std::optional<QString> state;
    if (private_indentline(mCaret.caretLine(), !afterReturn, state))
        InvalidateLine(mCaret.caretLine());
}

void ZideruVodeVidaz::indentSelection(bool indent)
{
    startUndoEvent(true);
    IndentLines(LineNumAtCharPos(mCaret.start()), LineNumAtCharPos(mCaret.start() + mCaret.length()), indent);
    Redraw(false);
}

} // namespace editor

/*
 * Works out a line's indent from the block rules and its neighbours, then keeps it in the line
 * table as pixels or writes it into the text as tabs. A pass starts at the head of the table's
 * queue and sends line after line through indentLine() and indentByBlocks(), handing the state one
 * line leaves to the next. It may stop early and note in mResumeAt where a later paint, slice or
 * helper batch goes on. Nested calls take the table's lock again, so that lock has to be
 * recursive.
 */
#include "Indentation.h"

#include <QElapsedTimer>

#include <algorithm>

namespace editor {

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

// Lines the helper thread indents per hold of the table's lock.
constexpr qint64 kThreadIndentLines = 1024;
// Lines a paint indents at most before it draws; the rest follows in slices.
constexpr qint64 kPaintIndentLines = 4096;

} // namespace

QString Indentation::tabs(qint64 count)
{
    // A negative count gives an empty string and 300 gives 256 tabs; the clamp also keeps the cast
    // to int in range.
    return QString(int(std::clamp<qint64>(count, 0, 256)), u'\t');
}

bool Indentation::shiftLines(qint64 first, qint64 last, bool indent)
{
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    bool processed = false;
    for (qint64 i = first; i <= last; ++i) {
        TextLine line = table.getLine(i);
        if (line.isNull())
            continue;
        const qint64 start = line.Offset();
        if (indent)
            mEdits.replaceText(start, 0, QStringLiteral("\t"));
        else if (line.Length() > 0 && mDocument.text(start, 1) == QLatin1String("\t"))
            mEdits.replaceText(start, 1, QString());
        // Fetched again after the edit, because the handle from before it may no longer describe
        // the line.
        line = table.getLine(i);
        if (!line.isNull())
            line.setDirty(true);
        processed = true;
    }
    return processed;
}

bool Indentation::indentLine(qint64 lineIndex, bool replaceWhitespace, std::optional<QString>& state)
{
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    TextLine line = table.getLine(lineIndex);
    if (line.isNull())
        return true;
    if (!definition) {
        line.setIndent(0);
        return false;
    }
    const bool dirty = line.isDirty();
    if (visually && !replaceWhitespace) {
        // A drawn indent reads the text only for the block rules: straight from its bytes,
        // unless it starts with white space beyond ASCII.
        GapBuffer& storage = mDocument.storage();
        const QByteArray bytes = storage.getText(line.Offset(), line.Length() - line.delimiterLength());
        qsizetype ws = 0;
        while (ws < bytes.size() && asciiSpace(bytes[ws]))
            ++ws;
        // From 0x80 up the byte could begin a Unicode space such as U+00A0 (bytes C2 A0), which
        // QChar::isSpace() counts as a blank, so such a line is decoded below. An empty or blank
        // line stays here, with an empty view.
        if (ws == bytes.size() || static_cast<unsigned char>(bytes[ws]) < 0x80) {
            Utf8BlockRules rules;
            rules.definition = definition.get();
            rules.text = QByteArrayView(bytes.constData() + ws, bytes.size() - ws);
            rules.checked = storage.isAscii();
            line.UpdateIndentationState(&rules, state ? *state : line.IndentationStateIn(), QString());
            return indentByBlocks(lineIndex, line, state, line.ChangedIndentStateAndReset(), dirty);
        }
    }
    QString text = mDocument.text(line.Offset(), line.Length() - line.delimiterLength());
    qsizetype ws = 0;
    while (ws < text.size() && text.at(ws).isSpace())
        ++ws;
    const QString trimmed = text.mid(ws);
    bool stripped = false;
    // Blanks left in the text would add to the drawn indent, so they are taken out of it.
    if (replaceWhitespace && ws > 0 && visually) {
        mEdits.replaceText(line.Offset(), ws, QString());
        line = table.getLine(lineIndex);
        if (line.isNull())
            return true;
        text = trimmed;
        ws = 0;
        stripped = true;
    }
    line.UpdateIndentationState(definition.get(), state ? *state : line.IndentationStateIn(), trimmed);
    // The state flag is read on the left of || so that it is reset even when stripped is already
    // true.
    const bool result = indentByBlocks(lineIndex, line, state, line.ChangedIndentStateAndReset() || stripped, dirty);
    if (visually)
        return result;
    const QString oldWhitespace = text.left(ws);
    // indent() counts tabs here, as indentByBlocks() works with a unit of 1. For an indent of 2
    // and two old spaces, replacing gives two tabs; keeping gives two tabs and then the spaces,
    // and keeping once more would put another two tabs in front.
    const QString newWhitespace = tabs(line.indent()) + (replaceWhitespace ? QString() : oldWhitespace);
    if (newWhitespace == oldWhitespace)
        return result;
    mEdits.replaceText(line.Offset(), ws, newWhitespace);
    line = table.getLine(lineIndex);
    if (!line.isNull())
        line.setDirty(dirty);
    return true;
}

bool Indentation::indentByBlocks(qint64 lineIndex, TextLine& line, std::optional<QString>& state, bool result, bool dirty)
{
    LineManager& table = mDocument.lines();
    state = line.IndentationStateOut();
    const qint64 unit = visually ? pixels : 1;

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
        const qint64 continuation = definition->continuationRules().empty()
                                        ? 0
                                        : definition->IsLineContinuation(mDocument.text(previous.Offset(), previous.Length()));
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
    // A line that still needs indentation counts as changed even at the same indent, which keeps
    // indentQueued() going to the next line.
    if (target != line.indent() || line.NeedsIndentation()) {
        line.setIndent(target);
        result = true;
    }
    if (visually)
        line.setDirty(dirty);
    return result;
}

bool Indentation::reindent(qint64 first, qint64 last)
{
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    std::optional<QString> state;
    bool changed = false;
    for (qint64 i = first; i <= last; ++i) {
        if (indentLine(i, true, state)) {
            mEdits.lineChanged(i);
            changed = true;
        }
        table.LineIsIndented(i);
    }
    return changed;
}

bool Indentation::indentQueued(qint64 stopAfter)
{
    if (!keepEntireText)
        return true;
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    qint64 i = table.FirstLineForIndentation();
    std::optional<QString> state;
    // Going on where a budgeted pass stopped: the state the line above left.
    if (i == mResumeAt && i > 0 && i < table.Count())
        state = table.getLine(i - 1).IndentationStateOut();
    mResumeAt = -1;
    for (; i < table.Count(); ++i) {
        if (i > stopAfter) {
            mResumeAt = i;
            return false;
        }
        const bool changed = indentLine(i, !visually, state);
        table.LineIsIndented(i);
        if (!changed && table.LastLineForIndentation() < i)
            break;
        // A drawn indent needs no mark: every paint draws the lines on screen afresh.
        if (!visually)
            mEdits.lineChanged(i);
    }
    table.IndentationFinished();
    return true;
}

bool Indentation::autoIndentLine(qint64 lineIndex, bool afterReturn)
{
    if (visually || !definition)
        return false;
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    const TextLine line = table.getLine(lineIndex);
    if (line.isNull())
        return false;
    // The block rules of this line and the one above judged now: colouring, which keeps them,
    // may not have reached them yet.
    for (qint64 i = std::max<qint64>(0, lineIndex - 1); i <= lineIndex; ++i) {
        TextLine l = table.getLine(i);
        const TextLine above = table.getLine(i - 1);
        const QString text = mDocument.text(l.Offset(), l.Length() - l.delimiterLength()).trimmed();
        l.UpdateIndentationState(definition.get(), above.isNull() ? QString() : above.IndentationStateOut(), text);
    }
    if (!afterReturn && !line.isBlockEnd())
        return false;
    // A block end line's white space is replaced, so that each further key on it keeps one indent.
    std::optional<QString> state;
    return indentLine(lineIndex, !afterReturn, state);
}

void Indentation::startThread(std::function<void()> finished)
{
    LineManager& table = mDocument.lines();
    mThread.start(
        table, [this, &table] { return indentQueued(std::max<qint64>(0, table.FirstLineForIndentation()) + kThreadIndentLines - 1); },
        std::move(finished));
}

void Indentation::stopThread()
{
    if (!mThread.started())
        return;
    // Stopped before the lock is taken: a batch waiting for a lock held here could never end, nor
    // could this wait.
    mThread.stop();
    // What it left in the queue is done by the next pass.
    if (LineManager* table = mDocument.linesIfMade()) {
        LinesLock lock(*table);
        // Unless a batch noted its own stop, the head becomes the place to resume, so that
        // pending() stays true and the next pass takes its state from the line above.
        if (mResumeAt < 0 && table->FirstLineForIndentation() < table->Count())
            mResumeAt = table->FirstLineForIndentation();
    }
}

bool Indentation::pendingNow()
{
    LinesLock lock(mDocument.lines());
    return pending();
}

void Indentation::beforePaint()
{
    if (!keepEntireText)
        return;
    const qint64 first = std::max<qint64>(0, mDocument.lines().FirstLineForIndentation());
    if (indentQueued(std::min(mPace->lastLineOnScreen(), first + kPaintIndentLines))) {
        // The queue can be empty while the helper thread still runs; threadDone() then reports it.
        if (!pendingNow())
            mPace->queueDone();
        return;
    }
    // A drawn indent changes only the line table, so the helper thread can work it out; tabs are
    // edits of the text and are made in slices between events.
    if (visually) {
        startThread([this] { mPace->threadFinished(); });
    } else if (!mSlicePosted) {
        mSlicePosted = true;
        mPace->sliceLater();
    }
}

void Indentation::continueSlices()
{
    mSlicePosted = false;
    if (!keepEntireText || !mDocument.hasLines())
        return;
    // Slices of a few milliseconds, so that typing and painting go on meanwhile.
    QElapsedTimer clock;
    clock.start();
    LineManager& table = mDocument.lines();
    qint64 started = 0;
    bool done = false;
    {
        LinesLock lock(table);
        started = table.FirstLineForIndentation();
    }
    while (!done && clock.elapsed() < 4) {
        // Taken anew for each run of up to 256 lines and let go in between. The clock is read only
        // between runs, so a slice can last longer than 4 ms.
        LinesLock lock(table);
        done = indentQueued(std::max<qint64>(0, table.FirstLineForIndentation()) + 255);
    }
    if (done) {
        mPace->queueDone();
    } else {
        mSlicePosted = true;
        mPace->sliceLater();
    }
    // Repainted when the lines on screen may have moved.
    if (started <= mPace->lastLineOnScreen())
        mPace->redraw();
}

void Indentation::threadDone()
{
    if (pendingNow())
        return;
    // Joined before the others are told, so that whoever goes on finds the thread ended.
    joinThread();
    mPace->queueDone();
    mPace->redraw();
}

IndentDeletion Indentation::deletion(qint64 caret, qint64 caretLine, bool forward)
{
    LineManager& table = mDocument.lines();
    LinesLock lock(table);
    const TextLine line = table.getLine(caretLine);
    if (line.isNull() || !mDocument.text(line.Offset(), caret - line.Offset()).trimmed().isEmpty())
        return {};
    if (!forward) {
        // The blanks before the caret and the line end above; nothing on the first line.
        if (caretLine == 0)
            return {true};
        // For a line at 20, a caret at 23 and a two-character line end above, g is 3 + 2 = 5:
        // positions 18 to 23 go and the rest of the line joins the one above.
        const qint64 g = caret - line.Offset() + table.getLine(caretLine - 1).delimiterLength();
        return {true, caret - g, g};
    }
    const qint64 contentEnd = line.Offset() + line.Length() - line.delimiterLength();
    // At contentEnd the next character belongs to the line end, so Delete is left to the caller
    // there.
    if (caret < contentEnd && mDocument.text(caret, 1).at(0).isSpace())
        return {true, 0, 0, true};
    return {};
}

} // namespace editor

// Indentation of lines by a definition's block rules, over a document's line table: the
// indent a line gets from its block state and its neighbours', its white space when the indent
// is written as tabs, the queue of lines still to indent, and the helper thread that works the
// queue off when the indent is only drawn.
#pragma once

#include "HighlightDefinition.h"
#include "TableBatchThread.h"
#include "TextDocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace editor {

// What the indentation needs of its owner.
class IndentEdits {
public:
    virtual ~IndentEdits() = default;
    // Replaces a range of the text within the current undo step; the selection stays.
    virtual void replaceText(qint64 offset, qint64 length, const QString& text) = 0;
    // A line's text or indent changed: it is painted again.
    virtual void lineChanged(qint64 line) = 0;
};

// What the pace of the kept-indented queue needs of the view that shows the text.
class IndentPace {
public:
    virtual ~IndentPace() = default;
    // The last line that is (partly) on screen.
    virtual qint64 lastLineOnScreen() = 0;
    // The queue was worked off: whoever waits for it may go on.
    virtual void queueDone() = 0;
    // continueSlices() at the next turn of the events.
    virtual void sliceLater() = 0;
    // On the helper thread when its batches are over: threadDone() on the view's thread.
    virtual void threadFinished() = 0;
    virtual void redraw() = 0;
};

// A Backspace or Delete in a line's leading blanks: what it removes and whether it is done with.
struct IndentDeletion {
    bool handled = false;
    qint64 from = 0;
    qint64 length = 0;
    bool beep = false;
};

class Indentation {
public:
    Indentation(TextDocument& document, IndentEdits& edits, IndentPace* pace = nullptr)
        : mDocument(document), mEdits(edits), mPace(pace) {}

    bool visually = false;         // a drawn indent of pixels per level; the text stays as it is
    bool keepEntireText = false;   // the queued lines are indented as the text changes
    qint64 pixels = 16;
    std::shared_ptr<const HighlightDefinition> definition;   // none: every indent is 0

    // count tabs, at most 256.
    static QString tabs(qint64 count);
    // Adds (indent) or removes one leading tab on lines first..last; true when a line was there.
    bool shiftLines(qint64 first, qint64 last, bool indent);
    // Indents one line by the block rules: true when its state, indent or text changed (or
    // there is no such line). state in: the incoming indentation state (none: the line's own);
    // out: the line's outgoing state.
    bool indentLine(qint64 line, bool replaceWhitespace, std::optional<QString>& state);
    // Lines first..last, their white space replaced; true when one changed.
    bool reindent(qint64 first, qint64 last);
    // Indents from the queue's head; past stopAfter it stops and a later call goes on. True
    // when the queue was emptied (or nothing is kept indented).
    bool indentQueued(qint64 stopAfter);
    // The block rules of the line and the one above judged afresh; then, after a Return or on
    // a line that now ends a block, the line indented. True when it changed.
    bool autoIndentLine(qint64 line, bool afterReturn);

    // A pass stopped before the end of the queue, or the thread works on it; under the lock.
    bool pending() const { return mResumeAt >= 0 || mThread.running(); }
    // pending(), taking the lock.
    bool pendingNow();
    // Before a paint: the queue up to the last line on screen (within a budget); the rest
    // follows on the helper thread (drawn indent) or in slices between events.
    void beforePaint();
    // One slice of a few milliseconds of the queue; the next one is asked for until it is empty.
    void continueSlices();
    // The helper thread ended its batches.
    void threadDone();
    // With the caret at caret on line caretLine in the line's leading blanks (tabs kept):
    // Backspace takes the blanks and the line end above, Delete over a blank only beeps.
    IndentDeletion deletion(qint64 caret, qint64 caretLine, bool forward);
    // The rest of the queue in batches on the helper thread; finished() runs on that thread.
    void startThread(std::function<void()> finished);
    // Waits for the helper thread; the lines it left stay queued for the next pass.
    void stopThread();
    void joinThread() { mThread.join(); }
    // A new text or no more keeping: no pass to go on with.
    void forgetResume() { mResumeAt = -1; }

private:
    // The indent from the line's block state and its neighbours'; result is what the caller
    // changed already.
    bool indentByBlocks(qint64 lineIndex, TextLine& line, std::optional<QString>& state, bool result, bool dirty);

    TextDocument& mDocument;
    IndentEdits& mEdits;
    IndentPace* mPace;
    bool mSlicePosted = false;
    qint64 mResumeAt = -1;   // the line a budgeted pass stopped before; under the lock
    TableBatchThread mThread;
};

} // namespace editor

// The background highlighter of one line table: it keeps per line only what the next line
// needs (the context left open, the symbols, the block class) and leaves segments to the
// lines that are painted, measured or printed.
//
// Lines below the frontier are up to date. An edit lowers the frontier (linesChanged, called
// with the table's lock held). Per batch the worker copies the batch's text under the lock;
// on helper threads and without the lock it works out what depends on a line alone (whether
// a literal scan lets it open a region, its symbols, its block answers; over the UTF-8 text,
// with patterns shared by all threads); under the lock again, unless an edit came in
// meanwhile, it carries the open contexts from line to line and stores everything, stopping
// early where a re-done line ends as it did before. Results reach the owner's thread as one
// coalesced range per event-loop turn.
#pragma once

#include "HighlightDefinition.h"
#include "LineManager.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace editor {

class LineHighlighter : public QObject {
    Q_OBJECT
public:
    // Lines longer than this are coloured plain and carry their incoming context on.
    static constexpr qint64 kMaxHighlightedLineBytes = 1024 * 1024;

    LineHighlighter(LineManager& lines, std::shared_ptr<const HighlightDefinition> definition, QObject* parent = nullptr);
    ~LineHighlighter() override;

    // Starts the thread (once) and wakes it.
    void start();
    // Asks the thread to stop and joins it; results not yet delivered are dropped.
    void stop();
    // With the table's lock held: lines from firstLine on changed and lineDelta lines were
    // added (negative: removed) after firstLine. Wakes the worker.
    void linesChanged(qint64 firstLine, qint64 lineDelta);
    // Every line is to be done again (a new text or definition); with the table's lock held.
    void restart();
    // With the table's lock held.
    qint64 frontier() const { return mFrontier; }
    bool idle() const;

signals:
    // Lines first .. last got new state; on the owner's thread, at most once per turn.
    void linesHighlighted(qint64 first, qint64 last);
    // Every line is up to date; once per run.
    void HighlightingComplete();
    // From the thread, queued to the owner's: results wait (under mResults).
    void resultsPosted(QPrivateSignal);

private:
    struct LineWork;
    void run();
    bool batch();   // false when there was nothing to do
    // The context the line leaves open.
    HighlightContext* lineState(qint64 line, HighlightContext* incoming, bool& same, const LineWork& work);
    // Runs job(piece) for pieces 0 .. pieces - 1 on this thread and the helper threads;
    // returns when all are done.
    void parallel(std::size_t pieces, const std::function<void(std::size_t)>& job);
    std::size_t helperCount() const;
    void report(qint64 first, qint64 last, bool complete);
    void deliver();
    // Literals one of which a line must hold to open a region; empty when not derivable.
    void derivePrefilter();
    bool mayOpenRegion(QByteArrayView line) const;

    LineManager& mLines;
    std::shared_ptr<const HighlightDefinition> mDefinition;
    std::vector<RequiredText> mRegionStarts;
    bool mPrefilter = false;

    struct Helpers;
    std::unique_ptr<Helpers> mHelpers;   // made by the worker thread when first needed
    // The worker's buffers, kept from batch to batch: memory handed back and taken again
    // each time stalls every thread of the program, the user-interface thread too.
    struct Span;
    QByteArray mText;
    std::vector<Span> mSpans;
    std::vector<LineWork> mLineWork;

    // Guarded by the table's lock.
    qint64 mFrontier = 0;      // lines below are up to date
    qint64 mChangedEnd = 0;    // lines from here on are only re-checked
    qint64 mDoneUpTo = 0;      // lines from here on were never done
    quint64 mEdits = 0;        // counts linesChanged calls

    std::thread mThread;
    std::mutex mWake;
    std::condition_variable mWakeUp;
    bool mWork = false;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mIdle{true};

    std::mutex mResults;
    qint64 mFirst = -1, mLast = -1;
    bool mComplete = false;
    bool mPosted = false;
};

} // namespace editor

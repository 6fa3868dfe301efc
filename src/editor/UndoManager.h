// Undo and redo history of one editor field: actions grouped by event id, and the counter
// behind the dirty flag.
#pragma once

#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace editor {

class UndoableAction {
public:
    virtual ~UndoableAction() = default;
    virtual qint64 EventID() const = 0;
    virtual void setEventID(qint64 id) = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Bytes the action keeps, for the history's cap.
    virtual qint64 bytes() const { return 64; }
};

class UndoManager {
public:
    // The history keeps at most this many bytes of actions; the oldest go first.
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

    bool Enabled() const { return mEnabled; }
    void setEnabled(bool on) { mEnabled = on; }
    bool CanUndo() const { return mEnabled && !UndoStack.empty(); }
    bool CanRedo() const { return mEnabled && !RedoStack.empty(); }
    // Differs from the save point; also while the save point can no longer be reached.
    bool IsDirty() const { return undoStackIndex != 0 || saveLost; }
    bool IsUndoing() const { return undoing; }
    void Push(std::unique_ptr<UndoableAction> action);
    void Undo();
    void Undo(qint64 eventID);
    void Redo();
    void Redo(qint64 eventID);
    void ResetDirtyFlag();
    void Reset();
    qint64 undoDepth() const { return qint64(UndoStack.size()); }
    qint64 redoDepth() const { return qint64(RedoStack.size()); }
    // Called after recording, undoing, redoing and resetting (the menu bar is refreshed there).
    std::function<void()> RefreshMenuBar;

private:
    void refresh()
    {
        if (RefreshMenuBar)
            RefreshMenuBar();
    }
    void addActionToUndoStack(std::unique_ptr<UndoableAction> action);
    void addActionToRedoStack(std::unique_ptr<UndoableAction> action);
    void trim();
    // Undoes (back) or redoes the run of actions of one event from the top of their stack.
    void step(qint64 eventID, bool back);

    bool mEnabled = true;
    std::deque<std::unique_ptr<UndoableAction>> UndoStack;
    std::deque<std::unique_ptr<UndoableAction>> RedoStack;
    bool undoing = false;
    qint64 undoStackIndex = 0;
    bool saveLost = false;
    qint64 keptBytes = 0;
};

// Event ids that group undo steps: tick counts, each above every one given before. Typing, and
// deleting, go on in one event while the same kind of edit follows within 180 ticks of the
// event's start.
class UndoEventClock {
public:
    qint64 newID(qint64 now)
    {
        last = std::max(now, last + 1);
        return last;
    }
    // The event for an edit (typed: typing, else deleting) at now, current the event so far.
    qint64 eventFor(bool typed, qint64 current, qint64 now)
    {
        if (typing != typed || current == 0 || current + 180 < now)
            current = newID(now);
        typing = typed;
        return current;
    }

private:
    qint64 last = 0;
    bool typing = false;
};

} // namespace editor

/*
 * Keeps two stacks of actions and a signed count of steps from the save point: recording and
 * redoing raise it, undoing lowers it. Undo and redo share one loop, which moves each action of an
 * event to the other stack before running it. keptBytes covers both stacks, so moving an action
 * leaves it alone.
 */
#include "UndoManager.h"

#include <algorithm>

namespace editor {

void UndoManager::addActionToUndoStack(std::unique_ptr<UndoableAction> action)
{
    UndoStack.push_back(std::move(action));
    ++undoStackIndex;
}

void UndoManager::addActionToRedoStack(std::unique_ptr<UndoableAction> action)
{
    RedoStack.push_back(std::move(action));
    --undoStackIndex;
}

void UndoManager::Push(std::unique_ptr<UndoableAction> action)
{
    if (undoing || !mEnabled || !action)
        return;
    keptBytes += action->bytes();
    // After a save and one undo the count is -1, and this push brings it back to 0 as if nothing
    // had changed. Only the redo stack still shows the difference, so it is tested before it is
    // cleared.
    addActionToUndoStack(std::move(action));
    // The save point lay among the discarded redo actions: it cannot be reached again.
    if (undoStackIndex <= 0 && !RedoStack.empty())
        saveLost = true;
    for (const auto& a : RedoStack)
        keptBytes -= a->bytes();
    RedoStack.clear();
    trim();
    refresh();
}

void UndoManager::trim()
{
    // The newest action stays even if it alone exceeds the cap. With five steps since the save and
    // five actions kept, dropping one gives 5 > 4: the save point is lost.
    while (keptBytes > kMaxBytes && UndoStack.size() > 1) {
        keptBytes -= UndoStack.front()->bytes();
        UndoStack.pop_front();
        // Undo can no longer reach the save point once an action before it is gone.
        if (undoStackIndex > qint64(UndoStack.size()))
            saveLost = true;
    }
}

void UndoManager::Undo()
{
    if (CanUndo())
        Undo(UndoStack.back()->EventID());
}

void UndoManager::Redo()
{
    if (CanRedo())
        Redo(RedoStack.back()->EventID());
}

void UndoManager::Undo(qint64 eventID) { step(eventID, true); }

void UndoManager::Redo(qint64 eventID) { step(eventID, false); }

void UndoManager::step(qint64 eventID, bool back)
{
    auto& from = back ? UndoStack : RedoStack;
    auto can = [&] { return back ? CanUndo() : CanRedo(); };
    if (!can())
        return;
    for (;;) {
        undoing = true;
        bool did = false;
        if (from.back()->EventID() == eventID) {
            std::unique_ptr<UndoableAction> a = std::move(from.back());
            from.pop_back();
            UndoableAction* raw = a.get();
            // On the other stack and counted before it runs.
            if (back)
                addActionToRedoStack(std::move(a));
            else
                addActionToUndoStack(std::move(a));
            // Clears the flag even when the action throws; left set, it would make Push drop all
            // later actions.
            struct Clear {
                bool& flag;
                ~Clear() { flag = false; }
            } clear{undoing};
            if (back)
                raw->Undo();
            else
                raw->Redo();
            did = true;
        }
        undoing = false;
        // Event id 0 groups nothing, so a single action is run.
        if (eventID == 0 || !can() || !did)
            break;
    }
    refresh();
}

void UndoManager::ResetDirtyFlag()
{
    undoStackIndex = 0;
    saveLost = false;
}

void UndoManager::Reset()
{
    UndoStack.clear();
    RedoStack.clear();
    undoStackIndex = 0;
    saveLost = false;
    undoing = false;
    keptBytes = 0;
    refresh();
}

} // namespace editor

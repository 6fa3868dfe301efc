// The control's commands read the line state that the background threads write (line flags,
// contexts, symbols, block states) only under the line table's lock.
#include "PlaceholderField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace editor;
using namespace std::chrono_literals;

namespace {

// A coloured text with a folded block, line numbers and the fold column shown.
struct FoldedField : editor_test::PlaceholderField {
    FoldedField() : PlaceholderField(QStringLiteral("<a>\nx {#one#} y\n</a>\nend {#two#} z"))
    {
        resize(400, 300);
        setDisplayLineNumbers(true);
        setEnableLineFoldings(true);
        ToggleLineFold(0);
    }
    using ZideruVodeVidaz::SelectLine;
    void send(QEvent&& event) { QApplication::sendEvent(this, &event); }
};

// A background pass on a thread of its own. It takes the table's lock and holds it until
// another thread waits for it (ten seconds at most), stores every line's state again as a batch
// does and lets go; once the command has run it stores another batch. It hears that the
// command has run without any lock or memory order, so that nothing the command did outside
// the lock comes before that batch for the thread checker.
class BatchHolder {
public:
    explicit BatchHolder(LineManager& table)
        : mThread([this, &table] {
              {
                  LinesLock held(table);
                  mHolding = true;
                  mHolding.notify_one();
                  mWaited = waitUpTo10s([&] { return table.lockWaiters() > 0; });
                  storeBatch(table);
              }
              waitUpTo10s([&] { return mRan.load(std::memory_order_relaxed); });
              LinesLock held(table);
              storeBatch(table);
          })
    {
        mHolding.wait(false);
    }
    ~BatchHolder() { commandRan(); }
    // Whether the command waited for the lock while the first batch held it.
    bool commandRan()
    {
        mRan.store(true, std::memory_order_relaxed);
        if (mThread.joinable())
            mThread.join();
        return mWaited;
    }

private:
    static bool waitUpTo10s(const std::function<bool()>& happened)
    {
        for (const auto until = std::chrono::steady_clock::now() + 10s; !happened();) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    static void storeBatch(LineManager& table)
    {
        for (qint64 i = 0; i < table.Count(); ++i) {
            TextLine line = table.getLine(i);
            line.setContext(line.Context());
        }
    }

    std::atomic<bool> mHolding{false};
    std::atomic<bool> mRan{false};
    bool mWaited = false;
    std::thread mThread;
};

} // namespace

TEST(EditorTableLock, CommandsWaitForTheLineTableWhileABackgroundPassHoldsIt)
{
    struct Row {
        const char* command;
        std::function<void(FoldedField&)> prepare;   // before the pass holds the lock
        std::function<void(FoldedField&)> run;
    };
    const auto nothing = [](FoldedField&) {};
    const Row rows[] = {
        {"selecting a line inside the fold", nothing, [](FoldedField& f) { f.SelectLine(1); }},
        {"placing the caret inside a placeholder", nothing, [](FoldedField& f) { f.setCaretPos(27); }},   // in "{#two#}"
        {"Command+Right to the line end", nothing,
         [](FoldedField& f) { f.send(QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier)); }},
        {"Down on the last line", [](FoldedField& f) { f.setCaretPos(f.TextLength() - 1); },
         [](FoldedField& f) { f.send(QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier)); }},
        {"a click on the fold marker", nothing,
         [](FoldedField& f) {
             const QPointF at(double(f.LineNumOffset() - 2), f.TextHeight() / 2);
             f.send(QMouseEvent(QEvent::MouseButtonPress, at, f.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
         }},
        {"finding a word inside the fold", nothing, [](FoldedField& f) { f.Find(QStringLiteral("one"), false, false, false, 0); }},
    };
    for (const Row& r : rows) {
        FoldedField f;
        ASSERT_TRUE(f.lines().getLine(0).folded()) << r.command;
        r.prepare(f);
        BatchHolder pass(f.lines());
        r.run(f);
        EXPECT_TRUE(pass.commandRan()) << r.command;
    }
}

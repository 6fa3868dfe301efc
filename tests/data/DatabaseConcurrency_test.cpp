// A worker and the user-interface thread on the local database at once: nothing may corrupt
// the file, lose a committed row or hang.
#include "LocalDbFixture.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"

#include <QElapsedTimer>
#include <atomic>
#include <future>
#include <thread>
#include <mutex>

namespace {

// Runs f on a thread; fails (and aborts, since a hung thread cannot be joined) after the limit.
template <typename F>
void boundedRun(F f, int seconds)
{
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: no end after " << seconds << " s";
        std::fflush(nullptr);
        std::abort();
    }
    done.get();
}

} // namespace

TEST_F(LocalDbTest, WorkerAndUserInterfaceThreadNeverCorruptOrDeadlock)
{
    ASSERT_TRUE(db->SQLite_CheckDB());
    ClassDatabaseOperation ui{testDatabaseSources(), testLists()};
    std::atomic<bool> stop{false};
    std::atomic<int> downloads{0}, checks{0}, uiAdds{0};

    boundedRun([&] {
        // Worker: the start-up check again and again, and downloads that empty and refill a table
        // while holding SQLiteaddvalues, as the server downloads do.
        std::thread worker([&] {
            ClassDatabaseOperation w{testDatabaseSources(), testLists()};
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 2500) {
                if (downloads % 4 == 0 && w.SQLite_CheckDB())
                    ++checks;
                const std::lock_guard<std::mutex> lock(ClassDatabaseOperation::SQLiteaddvalues);
                if (!w.SQLite_Delete_Table_Data("resultcompany") || !w.SQLite_Connect())
                    continue;
                sqlite::Transaction tr(ClassDatabaseOperation::localDb());
                for (int i = 0; i < 20; ++i) {
                    sqlite::Statement st(ClassDatabaseOperation::localDb(), "INSERT INTO resultcompany (Companyname) VALUES (?)");
                    st.bind(1, QStringLiteral("R%1").arg(i)).run();
                }
                tr.commit();
                ++downloads;
            }
            stop = true;
        });
        // User-interface thread: own companies added and looked up meanwhile.
        while (!stop) {
            if (ui.SQLite_Add_TimingCompany_Local("", QStringLiteral("C%1").arg(uiAdds.load()), "2"))
                ++uiAdds;
            ui.SQLite_Check_TimingCompany_Local_Recids();
            EXPECT_TRUE(ui.SQLite_Table_Exists(ClassDatabaseOperation::DB_Racesheet(), "nation"));
        }
        worker.join();
    }, 60);

    EXPECT_GT(downloads.load(), 0);
    EXPECT_GT(checks.load(), 0);
    EXPECT_GT(uiAdds.load(), 0);
    sqlite::Connection c(dbFile(), sqlite::Connection::Mode::ReadOnly);
    EXPECT_EQ(column(c, "PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM timingcompany_local"), uiAdds.load());
    EXPECT_EQ(scalar(c, "SELECT min(Recid) FROM timingcompany_local"), 1001);
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM resultcompany"), 20);
    EXPECT_TRUE(reported().isEmpty()) << reported().join(", ").toStdString();
}

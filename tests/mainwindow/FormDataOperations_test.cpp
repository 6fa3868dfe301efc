// Moving the times of one run into another on the real window: the eighteen fields of each Move
// Times item, the debug line of every move in order, run 4 and the synchronisation left alone.
#include "MainWindowFixture.h"

#include "report/FormView.h"
#include "services/ClassLog.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The eighteen fields of a run, in the order they are moved.
QStringList runFields(int run)
{
    QStringList out;
    for (const char* part : {"startTOD", "finishTOD", "finish"})
        for (const char* position : {"first", "last"})
            for (const char* column : {"A", "B", "hand", "net", "BIB"}) {
                const QString name = QStringLiteral("txt_%1_%2%3_%4").arg(QLatin1String(part), QLatin1String(position)).arg(run).arg(QLatin1String(column));
                out << name;
            }
    out << QStringLiteral("txt_bestBIB%1").arg(run) << QStringLiteral("txt_besttime%1").arg(run);
    return out;
}

// A short text naming run and field (the fields are short).
QString value(int run, int field)
{
    return QStringLiteral("%1.%2").arg(run).arg(field);
}

TEST_F(MainWindowTest, MoveTimesMovesEighteenFieldsAndNothingElse)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    ClassLog::setLogDebug(1);
    appState().Log = &log;
    FormView& f = w->form();
    const QStringList sync{"txt_synctime1", "txt_synctime1_hand", "txt_syncconfirm1_A", "txt_syncconfirm1_B"};
    const struct Case {
        int from, to;
    } cases[] = {{1, 2}, {2, 1}, {1, 3}, {2, 3}, {3, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(c.from).arg(c.to).toStdString());
        const qint64 logged = QFileInfo(dir.filePath("racesheet.log")).size();
        // Every run filled with texts that name their field; the target's old values are lost.
        for (int run = 1; run <= 4; ++run)
            for (int i = 0; i < runFields(run).size(); ++i)
                if (f.has(runFields(run)[i]))
                    f.setText(runFields(run)[i], value(run, i));
        for (const QString& n : sync)
            f.setText(n, "s");
        w->CopyTimes(QString::number(c.from), QString::number(c.to));

        const QStringList from = runFields(c.from), to = runFields(c.to);
        int moved = 0;
        QStringList lines;
        for (int i = 0; i < from.size(); ++i) {
            if (!f.has(from[i]) || !f.has(to[i]))
                continue;
            ++moved;
            EXPECT_EQ(f.text(to[i]), value(c.from, i));
            EXPECT_EQ(f.text(from[i]), "");
            lines << "| win_mainwindow.CopyTimes || copy from " + from[i] + " to " + to[i] + ": " + value(c.from, i) + "\n";
        }
        EXPECT_EQ(moved, 18);
        for (const int run : {4, 6 - c.from - c.to}) {
            for (int i = 0; i < runFields(run).size(); ++i) {
                if (f.has(runFields(run)[i])) {
                    EXPECT_EQ(f.text(runFields(run)[i]), value(run, i));
                }
            }
        }
        for (const QString& n : sync)
            EXPECT_EQ(f.text(n), "s");

        QFile file(dir.filePath("racesheet.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll().mid(logged));
        qsizetype at = 0;
        for (const QString& line : lines) {
            const qsizetype next = text.indexOf(line, at);
            EXPECT_GE(next, at) << line.toStdString();
            at = next < 0 ? at : next;
        }
        EXPECT_EQ(text.count(QLatin1String("win_mainwindow.CopyTimes")), 18);
    }
    appState().Log = nullptr;
    ClassLog::resetShared();
}

TEST_F(MainWindowTest, MoveTimesOfAnEmptyRunEmptiesTheTarget)
{
    FormView& f = w->form();
    f.setText("txt_startTOD_first2_A", "10:00:00.000");
    f.setText("txt_besttime2", "1:00.00");
    w->CopyTimes("1", "2");
    EXPECT_EQ(f.text("txt_startTOD_first2_A"), "");
    EXPECT_EQ(f.text("txt_besttime2"), "");
}

} // namespace

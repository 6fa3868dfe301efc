// Runs the real program and reads its log.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppStart, StartAndClosingEntriesFrameARun)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RACESHEET_QUIT_AFTER_SHOW", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/racesheet", {});
    ASSERT_TRUE(p.waitForFinished(30000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QFile f(home.path() + "/data/Racesheet/racesheet.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList texts; // type, source and text of each entry
    for (const QString& l : lines)
        if (l.contains(" | ["))
            texts << l.section(" | [", 1);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], "INFO] | ClassLog.Constructor || initialize log file");
    const QString start = "INFO] | App.Opening || " + QString(40, '-') + "Start Racesheet 6.4.3 (";
    const auto opening = std::find_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
    ASSERT_NE(opening, texts.end()) << texts.join('\n').toStdString();
    EXPECT_TRUE(opening->endsWith(")" + QString(46, '-')));
    EXPECT_GT(opening->size(), start.size() + 47); // the system text is in the parentheses
    const QString closing = "INFO] | App.CancelClosing || " + QString(40, '-') + "Shot down" + QString(46, '-');
    EXPECT_TRUE(texts.contains(closing)) << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains("RUNTIME ERROR"));
}

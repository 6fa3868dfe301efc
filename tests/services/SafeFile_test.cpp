// Replacing a file in one step: what is left in the folder, the modes, and the cause of a failure.
#include "services/SafeFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::modeOf;

using testfiles::readAll;

} // namespace

TEST(SafeFile, FullDiskNamesItsCause)
{
    // The device /dev/full opens like a file, but each write to it fails with ENOSPC, so the test
    // needs no disk that is really full.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int error = 0;
    EXPECT_FALSE(SafeFile::writeAll(fd, QByteArray(100000, 'x'), &error));
    ::close(fd);
    EXPECT_EQ(error, ENOSPC);
}

TEST(SafeFile, ReplacesTheTargetKeepingItsModeAndLeavesNothingElse)
{
    QTemporaryDir dir;
    const QString usual = dir.filePath(QStringLiteral("report.xml"));
    const QString secret = dir.filePath(QStringLiteral("racesheet.xml"));
    for (const QString& path : {usual, secret}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ::chmod(QFile::encodeName(usual).constData(), 0640);
    ::chmod(QFile::encodeName(secret).constData(), 0644);

    // The usual file starts at 0640 and keeps that mode. The other one starts at 0644 and must
    // come out as 0600, so OwnerOnly narrows the mode of a file that was already there.
    const struct {
        QString path;
        SafeFile::Access access;
        int mode;
    } cases[] = {{usual, SafeFile::Access::Usual, 0640}, {secret, SafeFile::Access::OwnerOnly, 0600}};
    for (const auto& c : cases) {
        SafeFile f(c.path, c.access);
        ASSERT_TRUE(f.open()) << f.errorString().toStdString();
        ASSERT_TRUE(f.write("new "));
        ASSERT_TRUE(f.write("content"));
        EXPECT_EQ(readAll(c.path), "old"); // nothing shows before the commit
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
        EXPECT_EQ(readAll(c.path), "new content");
        EXPECT_EQ(modeOf(c.path), c.mode);
    }
    {
        // The block ends without a commit, so the destructor has to drop the written bytes. The
        // target then still holds what the loop above committed.
        SafeFile abandoned(usual);
        ASSERT_TRUE(abandoned.open());
        abandoned.write("never");
    }
    EXPECT_EQ(readAll(usual), "new content");
    // Hidden files are listed too, since a leftover temporary file could have a name with a
    // leading dot. The list comes sorted by name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"racesheet.xml", "report.xml"}));
}

#include "services/WholeFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {
QString insteadOfAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a pipe, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file.");
    return QStringLiteral("It is a device, not a file.");
}

// What stands at path instead of a regular file: a folder is Unreadable, anything else NotAFile.
Result instead(mode_t mode, QString* reason)
{
    *reason = insteadOfAFile(mode);
    return S_ISDIR(mode) ? Result::Unreadable : Result::NotAFile;
}

QString tooLarge(qint64 limit)
{
    return QStringLiteral("The file is larger than %1 MiB.").arg(limit / (1024 * 1024));
}
}

Result check(const QString& path, qint64 limit, QString* reason)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *reason = qt_error_string(errno);
        return Result::Unreadable;
    }
    if (!S_ISREG(st.st_mode))
        return instead(st.st_mode, reason);
    if (st.st_size > limit) {
        *reason = tooLarge(limit);
        return Result::TooLarge;
    }
    return Result::Read;
}

Result read(const QString& path, qint64 limit, QByteArray* bytes, QString* reason)
{
    bytes->clear();
    const auto failed = [reason](int error) {
        *reason = qt_error_string(error);
        return Result::Unreadable;
    };
    // Its size is told by what can be read of it.
    if (const Result kind = check(path, std::numeric_limits<qint64>::max(), reason); kind != Result::Read)
        return kind;
    const QByteArray native = QFile::encodeName(path);
    // Should a pipe have taken the file's place meanwhile, opening it does not wait for a writer;
    // what was opened is looked at again.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failed(errno);
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = f.errorString();
        return Result::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode))
        return instead(st.st_mode, reason);
    *bytes = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError) {
        bytes->clear();
        *reason = f.errorString();
        return Result::Unreadable;
    }
    if (bytes->size() > limit) {
        *reason = tooLarge(limit);
        return Result::TooLarge;
    }
    return Result::Read;
}

QString notAFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? insteadOfAFile(st.st_mode) : QString();
}

} // namespace WholeFile

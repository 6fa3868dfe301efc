/*
 * Saves a file by filling a temporary one beside it and renaming that over the target. The calls
 * go open(), write() as often as needed, then commit(); fd_ and temp_ carry the save between them,
 * and cancelWriting() ends it from any state. The first failure sets failed_, after which write()
 * and commit() refuse without touching error_, so the first cause stays readable until the next
 * open().
 */
#include "services/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <limits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must match the name open() builds; sweep() reads the process id from the second group. The
// target name may hold dots itself: ".a.db.4711.Ab3dE9.racesheet-save" gives "a.db" and "4711".
const QRegularExpression& ownName()
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}\\.racesheet-save$"));
    return re;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < 6; ++i)
        out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return out;
}

// Signal 0 only asks whether the process exists; a refusal other than ESRCH, such as EPERM, still
// means that it does. The range check comes first because kill() takes 0 and negative numbers as
// process groups, and ten digits can exceed pid_t.
bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Syncs a folder's entries; file systems that cannot sync a folder are not an error.
int syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS)
        error = errno;
    ::close(fd);
    return error;
}

} // namespace

SafeFile::SafeFile(const QString& path, Access access)
    : path_(path), access_(access)
{
}

SafeFile::~SafeFile()
{
    cancelWriting();
}

bool SafeFile::isOwnTemporaryName(const QString& name)
{
    return ownName().match(name).hasMatch();
}

int SafeFile::sweep(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QStringList names = dir.entryList({QStringLiteral(".*.racesheet-save")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = ownName().match(name);
        if (!m.hasMatch())
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // lstat() looks at the entry itself, so a symbolic link with a matching name is skipped.
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const qint64 age = QDateTime::fromSecsSinceEpoch(st.st_mtime, Qt::UTC).secsTo(now);
        const qint64 pid = m.captured(2).toLongLong();
        const bool writerGone = pid != ::getpid() && !processRuns(pid);
        // With the writer gone, a file 121 seconds old is removed and one of 120 stays. While the
        // process id is in use, the file stays until it is over 86400 seconds old. A time in the
        // future gives a negative age, which keeps the file.
        if ((writerGone && age > 120) || age > 24 * 3600) {
            if (::unlink(native.constData()) == 0)
                ++removed;
        }
    }
    return removed;
}

// Advances by what each call took: if 4 of 10 bytes are written, the next call gets the remaining
// 6. An interrupted call is simply repeated.
bool SafeFile::writeAll(int fd, QByteArrayView bytes, int* error)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        // No progress and no errno: reported as EIO, since trying again could loop forever.
        if (n == 0) {
            *error = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Always returns false, so that callers can record the error and return in one statement.
bool SafeFile::fail(const QString& what, int error)
{
    failed_ = true;
    error_ = what.isEmpty() ? systemText(error) : what + QStringLiteral(": ") + systemText(error);
    return false;
}

bool SafeFile::open()
{
    // Drops a save still under way, so one object can serve several saves in turn.
    cancelWriting();
    failed_ = false;
    error_.clear();
    const QFileInfo info(path_);
    // With the link resolved here, the rename replaces what it points to and the link itself
    // stays.
    target_ = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo target(target_);
    const QString folder = target.absolutePath();
    sweep(folder);

    mode_t mode = access_ == Access::OwnerOnly ? 0600 : 0666;
    struct stat st {};
    const bool existed = ::stat(QFile::encodeName(target_).constData(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode))
        return fail(QString(), EISDIR);
    // O_EXCL refuses a name that is taken, and only then is another random one tried; any other
    // error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') + QString::number(::getpid())
            + QLatin1Char('.') + randomPart() + QStringLiteral(".racesheet-save");
        fd_ = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        // errno is kept before other calls can change it. temp_ is cleared because the name may
        // belong to a file this object did not create, which cancelWriting() would delete.
        const int error = errno;
        temp_.clear();
        return fail(QString(), error);
    }
    // An existing target keeps its mode; an owner-only one never becomes wider.
    if (existed && access_ == Access::Usual)
        ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool SafeFile::write(QByteArrayView bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    int error = 0;
    if (!writeAll(fd_, bytes, &error))
        return fail(QString(), error);
    return true;
}

bool SafeFile::commit()
{
    if (fd_ < 0 || failed_) {
        cancelWriting();
        return false;
    }
    int error = 0;
    // EINVAL means the file does not support syncing, which does not fail the save.
    if (::fsync(fd_) != 0 && errno != EINVAL)
        error = errno;
    const int fd = fd_;
    // Given up before close(), so that cancelWriting() cannot close the same number again after it
    // has been reused elsewhere.
    fd_ = -1;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        fail(QString(), error);
        cancelWriting();
        return false;
    }
    // Both names are in one folder, so the rename swaps the file in one step: readers see either
    // the old content or the new.
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
        fail(QString(), errno);
        cancelWriting();
        return false;
    }
    temp_.clear();
    if (const int folderError = syncFolder(QFileInfo(target_).absolutePath()); folderError != 0)
        return fail(QStringLiteral("the folder could not be synced"), folderError);
    return true;
}

void SafeFile::cancelWriting()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

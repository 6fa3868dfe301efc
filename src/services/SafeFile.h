#pragma once
// A file replaced in one step. The bytes go to a temporary file beside the target, which is
// synced to disk and renamed over the target; then the folder is synced, so that a power cut
// cannot bring back the previous version of a save that was reported done. A failed or abandoned
// save leaves the target as it was and removes its temporary file. errorString() is the cause as
// the system names it (e.g. "No space left on device"), taken at the call that failed.
//
// Temporary files are named ".<target name>.<process id>.<six letters or digits>.racesheet-save".
// A kill at the wrong moment can leave one behind: sweep() removes such leftovers (see there).
#include <QByteArrayView>
#include <QString>

class SafeFile {
public:
    enum class Access {
        Usual,    // a new target gets the usual mode (umask applies); an existing one keeps its mode
        OwnerOnly // the target is readable and writable by its owner only
    };

    explicit SafeFile(const QString& path, Access access = Access::Usual);
    ~SafeFile(); // an open save that was not committed is cancelled
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Sweeps the folder's leftovers, then creates the temporary file. False with errorString().
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // Writes all bytes or fails; after a failure every further write and the commit fail.
    bool write(QByteArrayView bytes);
    // Syncs, renames over the target and syncs the folder. False with errorString(); the target
    // is then unchanged unless only the folder's sync failed.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void cancelWriting();

    QString fileName() const { return path_; }
    QString errorString() const { return error_; }

    // Removes the leftovers of our own saves from the folder: regular files of the name above,
    // owned by this user, whose writing process no longer runs and that were last written more
    // than two minutes ago, or that were last written more than a day ago (a process id may have
    // been reused, or belong to another computer sharing the folder). Nothing else is touched.
    // Returns how many files were removed.
    static int sweep(const QString& folder);
    // Whether a file name has the form of our temporary files.
    static bool isOwnTemporaryName(const QString& name);

    // Writes all bytes to the descriptor, again after short writes; false with the errno value
    // of the failing call.
    static bool writeAll(int fd, QByteArrayView bytes, int* error);

private:
    bool fail(const QString& what, int error);

    QString path_;   // the target as given
    QString target_; // the file that is replaced (a symbolic link's target)
    QString temp_;
    Access access_;
    int fd_ = -1;
    bool failed_ = false;
    QString error_;
};

/*
 * Implements TNativeFile with POSIX calls around one descriptor, where -1 means closed. Open keeps
 * the descriptor only of a regular file, and the reads, writes, locks and checks then work on that
 * descriptor, so a name replaced later does not change what they act on. Only IsNamedBy, Remove
 * and SyncFolderOf look at a path again. Stat turns a closed descriptor into a plain failure, for
 * which the queries built on it have their own answers.
 */
#include "game/heroes/nativefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Non-blocking, so that opening a pipe returns at once; the flag means
// nothing for the regular files that are kept. No link is followed, and
// no file is made where a dangling link points.
constexpr int CommonFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;

int OpenFlags(TNativeFile::TMode mode)
{
    switch (mode) {
    case TNativeFile::TMode::Read:
        return CommonFlags | O_RDONLY;
    case TNativeFile::TMode::Update:
        return CommonFlags | O_RDWR;
    case TNativeFile::TMode::UpdateOrCreate:
        return CommonFlags | O_RDWR | O_CREAT;
    case TNativeFile::TMode::CreateNew:
        return CommonFlags | O_RDWR | O_CREAT | O_EXCL;
    case TNativeFile::TMode::WriteOnlyOrCreate:
        // No O_CREAT here: OpenWriteOnly adds it itself, to tell a file it made from one it found.
        return CommonFlags | O_WRONLY;
    }
    return CommonFlags | O_RDONLY;
}

bool Stat(int descriptor, struct stat& info)
{
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0;
}

// The permissions count only when the flags hold O_CREAT, and the umask still cuts them.
int OpenName(const QByteArray& name, int flags, mode_t permissions)
{
    int descriptor;
    do
        descriptor = ::open(name.constData(), flags, permissions);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// A new file takes the group of `like` and the permissions `permissions`,
// so that whoever may write the results file may also clear a journal or
// a lock left beside it.
void TakeOwnershipOf(int descriptor, int likeDescriptor, mode_t permissions)
{
    struct stat info {};
    if (!Stat(likeDescriptor, info))
        return;
    // An owner of -1 leaves the owner as it is. The mode set afterwards is exact, since fchmod,
    // unlike open, ignores the umask: 0664 masked with 0222 gives 0220.
    if (::fchown(descriptor, uid_t(-1), info.st_gid) != 0) {
        // Not a member of that group: the file keeps the writer's own.
    }
    ::fchmod(descriptor, info.st_mode & permissions);
}

// The lock file is made with no permission at all before it takes those
// of the results file's writers, so nobody but them may ever open it.
// One that is removed between the two tries is made anew.
int OpenWriteOnly(const QByteArray& name, int likeDescriptor)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        // O_EXCL lets one process alone make the file, so permissions are set only on a file made
        // here, never on one that was found.
        const int made = OpenName(name, OpenFlags(TNativeFile::TMode::WriteOnlyOrCreate) | O_CREAT | O_EXCL, 0200);
        if (made >= 0) {
            TakeOwnershipOf(made, likeDescriptor, 0222);
            return made;
        }
        if (errno != EEXIST)
            return -1;
        const int existing = OpenName(name, OpenFlags(TNativeFile::TMode::WriteOnlyOrCreate), 0);
        // Only ENOENT, the name gone since the EEXIST above, is worth another round; any other
        // failure is returned as it is.
        if (existing >= 0 || errno != ENOENT)
            return existing;
    }
    return -1;
}

// The byte may lie past the end of the file: a lock there does not make the file grow.
struct flock ByteLock(short type, qint64 offset)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = 1;
    return lock;
}

} // namespace

bool TNativeFile::Open(const QString& path, TMode mode, const TNativeFile* like)
{
    // Closing first means that a failed open leaves the object closed, not on its former file.
    Close();
    const QByteArray name = QFile::encodeName(path);
    const int likeDescriptor = like ? like->Descriptor : -1;
    const int descriptor = mode == TMode::WriteOnlyOrCreate ? OpenWriteOnly(name, likeDescriptor)
                                                           : OpenName(name, OpenFlags(mode), 0666);
    struct stat info {};
    // The type is checked on the open descriptor, not on the name, so the name cannot come to mean
    // another file between the check and the use.
    if (!Stat(descriptor, info) || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // CreateNew has succeeded, so the file is new and may take another mode. For
    // WriteOnlyOrCreate, OpenWriteOnly has done this already.
    if (mode == TMode::CreateNew && like)
        TakeOwnershipOf(descriptor, likeDescriptor, 0666);
    Descriptor = descriptor;
    return true;
}

bool TNativeFile::IsOpen() const
{
    return Descriptor >= 0;
}

void TNativeFile::Close()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
}

qint64 TNativeFile::Size() const
{
    struct stat info {};
    return Stat(Descriptor, info) ? qint64(info.st_size) : -1;
}

qint64 TNativeFile::ReadAt(qint64 offset, char* data, qint64 size) const
{
    qint64 done = 0;
    while (done < size) {
        // pread may give less than was asked, so the loop goes on until the size is reached, the
        // file ends (0) or an error comes; bytes read before an error still count.
        const ssize_t got = ::pread(Descriptor, data + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

qint64 TNativeFile::NextData(qint64 offset) const
{
#ifdef SEEK_DATA
    // This moves the descriptor's file position, which disturbs nothing: reads and writes here
    // carry their own offsets.
    const off_t data = ::lseek(Descriptor, off_t(offset), SEEK_DATA);
    if (data >= 0)
        return qint64(data);
    // ENXIO means that no data follows, or that the offset is at or past the end.
    if (errno == ENXIO)
        return -1;
#endif
    return offset;
}

qint64 TNativeFile::DataSize() const
{
    const qint64 size = std::max<qint64>(Size(), 0);
#ifdef SEEK_HOLE
    qint64 data = 0;
    // Adds up each stretch from data to the next hole; the end of the file counts as a hole. With
    // data at 0..4095, a hole up to 1048576 and 4096 bytes after it, the sum is 4096 + 4096 =
    // 8192.
    for (qint64 at = NextData(0); at >= 0 && at < size;) {
        const off_t hole = ::lseek(Descriptor, off_t(at), SEEK_HOLE);
        if (hole < 0)
            return size;
        data += qint64(hole) - at;
        at = NextData(qint64(hole));
    }
    return data;
#else
    return size;
#endif
}

bool TNativeFile::WriteAt(qint64 offset, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(Descriptor, bytes.data() + done, size_t(bytes.size() - done),
                                     off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        // A failure part way leaves the bytes already put in the file; nothing is undone.
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

bool TNativeFile::Resize(qint64 size)
{
    return ::ftruncate(Descriptor, off_t(size)) == 0;
}

bool TNativeFile::SyncData()
{
#if defined(Q_OS_DARWIN)
    return ::fsync(Descriptor) == 0;
#else
    // fdatasync may leave out times and the like, but it does flush a changed size, without which
    // the new data could not be read back.
    return ::fdatasync(Descriptor) == 0;
#endif
}

// These locks belong to the process, not to the open: a byte is refused only when another process
// holds it, never because of another TNativeFile in this one.
TNativeFile::TLock TNativeFile::TryLock(qint64 offset, TLockKind kind) const
{
    struct flock lock = ByteLock(kind == TLockKind::Shared ? F_RDLCK : F_WRLCK, offset);
    if (::fcntl(Descriptor, F_SETLK, &lock) == 0)
        return TLock::Taken;
    // POSIX allows either EACCES or EAGAIN for a lock held elsewhere. An interrupted call also
    // counts as Busy, so that the caller tries again instead of giving up locks.
    return errno == EACCES || errno == EAGAIN || errno == EINTR ? TLock::Busy : TLock::Unsupported;
}

void TNativeFile::Unlock(qint64 offset) const
{
    struct flock lock = ByteLock(F_UNLCK, offset);
    ::fcntl(Descriptor, F_SETLK, &lock);
}

bool TNativeFile::HasExclusiveHolder(qint64 offset) const
{
    // A shared lock is refused by exclusive locks alone.
    struct flock lock = ByteLock(F_RDLCK, offset);
    // F_GETLK takes nothing: it overwrites the struct with a lock that stands in the way, or sets
    // F_UNLCK when there is none. Locks of this process are not reported.
    return ::fcntl(Descriptor, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool TNativeFile::SameFileAs(const TNativeFile& other) const
{
    struct stat mine {}, theirs {};
    // Inode numbers repeat across disks, so the device must match too.
    return Stat(Descriptor, mine) && Stat(other.Descriptor, theirs) && mine.st_dev == theirs.st_dev
        && mine.st_ino == theirs.st_ino;
}

QByteArray TNativeFile::Identity() const
{
    struct stat info {};
    if (!Stat(Descriptor, info))
        return QByteArray();
    const quint64 parts[2] = {quint64(info.st_dev), quint64(info.st_ino)};
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof parts);
}

bool TNativeFile::IsNamedBy(const QString& path) const
{
    struct stat mine {}, named {};
    // lstat describes a link itself, whose inode differs from that of its target, so a link to
    // this file does not match.
    return Stat(Descriptor, mine) && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

int TNativeFile::LinkCount() const
{
    struct stat info {};
    // A file whose last name was removed while it was open gives 0 as well.
    return Stat(Descriptor, info) ? int(info.st_nlink) : 0;
}

bool TNativeFile::HasReadPermission() const
{
    struct stat info {};
    // When the mode cannot be told the file counts as readable, so a caller that wants an
    // unreadable file turns it down.
    return !Stat(Descriptor, info) || (info.st_mode & 0444) != 0;
}

bool TNativeFile::OwnerCanWrite(const TNativeFile& other) const
{
    struct stat mine {}, theirs {};
    if (!Stat(Descriptor, mine) || !Stat(other.Descriptor, theirs))
        return false;
    // User 0 passes because permission bits do not bind root.
    return mine.st_uid == theirs.st_uid || mine.st_uid == ::geteuid() || mine.st_uid == 0
        || (theirs.st_mode & S_IWOTH) || ((theirs.st_mode & S_IWGRP) && mine.st_gid == theirs.st_gid);
}

bool TNativeFile::Remove(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool TNativeFile::SyncFolderOf(const QString& path)
{
    // A bare file name gives the folder ".", the current one.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    const int descriptor = OpenName(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    // A name is an entry of its folder, so flushing the file alone need not put its making or
    // removal on the disk.
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

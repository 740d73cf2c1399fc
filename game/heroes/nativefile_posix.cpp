#include "game/heroes/nativefile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock covers one byte far past any real results file, the same byte
// as on Windows, where locks bar the locked bytes to readers.
constexpr off_t LockOffset = off_t(1) << 40;

int OpenFlags(TNativeFile::TMode mode)
{
    // Non-blocking, so that opening a pipe returns at once; the flag means
    // nothing for the regular files that are kept.
    const int common = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
    case TNativeFile::TMode::Read:
        return common | O_RDONLY;
    case TNativeFile::TMode::Update:
        return common | O_RDWR;
    case TNativeFile::TMode::UpdateOrCreate:
        return common | O_RDWR | O_CREAT;
    case TNativeFile::TMode::OwnUpdate:
        return common | O_RDWR | O_NOFOLLOW;
    case TNativeFile::TMode::OwnRead:
        return common | O_RDONLY | O_NOFOLLOW;
    case TNativeFile::TMode::CreateNew:
        return common | O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
    }
    return common | O_RDONLY;
}

bool Stat(int descriptor, struct stat& info)
{
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0;
}

// A new file takes the permissions and the group of `like`, so that whoever
// may write the results file may also clear a journal left beside it.
void TakeOwnershipOf(int descriptor, int likeDescriptor)
{
    struct stat info {};
    if (!Stat(likeDescriptor, info))
        return;
    if (::fchown(descriptor, uid_t(-1), info.st_gid) != 0) {
        // Not a member of that group: the file keeps the writer's own.
    }
    ::fchmod(descriptor, info.st_mode & 0666);
}

} // namespace

bool TNativeFile::Open(const QString& path, TMode mode, const TNativeFile* like)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    int descriptor;
    do
        descriptor = ::open(name.constData(), OpenFlags(mode), 0666);
    while (descriptor < 0 && errno == EINTR);
    struct stat info {};
    if (!Stat(descriptor, info) || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (mode == TMode::CreateNew && like)
        TakeOwnershipOf(descriptor, like->Descriptor);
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
        const ssize_t got = ::pread(Descriptor, data + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool TNativeFile::WriteAt(qint64 offset, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(Descriptor, bytes.data() + done, size_t(bytes.size() - done),
                                     off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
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
    return ::fdatasync(Descriptor) == 0;
#endif
}

TNativeFile::TLock TNativeFile::TryLock()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockOffset;
    lock.l_len = 1;
    if (::fcntl(Descriptor, F_SETLK, &lock) == 0)
        return TLock::Taken;
    return errno == EACCES || errno == EAGAIN || errno == EINTR ? TLock::Busy : TLock::Unsupported;
}

bool TNativeFile::SameFileAs(const TNativeFile& other) const
{
    struct stat mine {}, theirs {};
    return Stat(Descriptor, mine) && Stat(other.Descriptor, theirs) && mine.st_dev == theirs.st_dev
        && mine.st_ino == theirs.st_ino;
}

bool TNativeFile::OwnerCanWrite(const TNativeFile& other) const
{
    struct stat mine {}, theirs {};
    if (!Stat(Descriptor, mine) || !Stat(other.Descriptor, theirs))
        return false;
    return mine.st_uid == theirs.st_uid || mine.st_uid == ::geteuid() || mine.st_uid == 0
        || (theirs.st_mode & S_IWOTH) || ((theirs.st_mode & S_IWGRP) && mine.st_gid == theirs.st_gid);
}

bool TNativeFile::Remove(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

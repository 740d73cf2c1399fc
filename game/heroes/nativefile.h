#pragma once
// A file opened straight through the system, as the results file, its
// journal and its lock need it: reads and writes at an offset, a flush of
// the data to the disk, and the system's own locks on single bytes, which
// the system drops when the process ends, however it ends.
//
// Only a regular file is ever opened, never through a link, and never in a
// way that can block: a link, a pipe, a device or a directory of the name
// is refused, and no file is created where a link points.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <map>
#endif

class TNativeFile {
public:
    enum class TMode {
        Read,            // an existing file
        Update,          // an existing file for reading and writing
        UpdateOrCreate,  // the same, made empty when missing
        CreateNew,       // a new file only, never one that exists
        WriteOnlyOrCreate, // for writing only, made when missing with only the write bits of `like`
    };
    enum class TLock { Taken, Busy, Unsupported };
    enum class TLockKind { Shared, Exclusive };

    TNativeFile() = default;
    ~TNativeFile() { Close(); }
    TNativeFile(const TNativeFile&) = delete;
    TNativeFile& operator=(const TNativeFile&) = delete;

    // `like`, when given and open, lends a new file its permissions and group.
    bool Open(const QString& path, TMode mode, const TNativeFile* like = nullptr);
    bool IsOpen() const;
    // Closing also drops this process's locks on the file, through any open of it.
    void Close();

    qint64 Size() const; // -1 when it cannot be told
    // The bytes read, fewer at the end of the file or on an error.
    qint64 ReadAt(qint64 offset, char* data, qint64 size) const;
    QByteArray ReadAt(qint64 offset, qint64 size) const
    {
        QByteArray bytes(size, '\0');
        bytes.truncate(ReadAt(offset, bytes.data(), size));
        return bytes;
    }
    // The first offset at or after `offset` that is not in a hole, or -1
    // when only holes follow. Where the system cannot tell, `offset` itself.
    qint64 NextData(qint64 offset) const;
    // The bytes that are not in holes; the size where the system cannot tell.
    qint64 DataSize() const;
    // True when every byte was written.
    bool WriteAt(qint64 offset, QByteArrayView bytes);
    bool Resize(qint64 size);
    // Returns once the data written is on the disk.
    bool SyncData();

    // A lock on the byte at `offset`, without waiting. A shared lock needs
    // the file open for reading, an exclusive one for writing. Asked again
    // for a byte it holds, an open keeps its lock (of the kind asked for).
    TLock TryLock(qint64 offset, TLockKind kind) const;
    void Unlock(qint64 offset) const;
    // True when another process holds an exclusive lock on that byte: only
    // one who may write the file can hold one.
    bool HasExclusiveHolder(qint64 offset) const;

    // True when both are opened on the same file, through links or not.
    bool SameFileAs(const TNativeFile& other) const;
    // What tells this file from every other one on the machine while it
    // exists (its disk and number), 16 bytes; empty when it cannot be told.
    QByteArray Identity() const;
    // True when `path` still names this very file, not a link to it.
    bool IsNamedBy(const QString& path) const;
    // The names the file has in all folders; 0 when it cannot be told.
    int LinkCount() const;
    // True when anyone at all may read the file.
    bool HasReadPermission() const;

    // True when whoever owns this file could also write `other`: a file
    // that a stranger could have put in a shared folder is not trusted.
    bool OwnerCanWrite(const TNativeFile& other) const;

    // Removes the file of that name, never what a link points to.
    static bool Remove(const QString& path);
    // Returns once the folder holding `path` has its entries on the disk:
    // a file just made or removed is then made or removed for good.
    static bool SyncFolderOf(const QString& path);

private:
#ifdef Q_OS_WIN
    void* Handle = nullptr;
    // The bytes this open holds locked, and how: Windows refuses a handle a
    // second lock on bytes it holds and keeps every lock until its own
    // unlock, where POSIX takes a held byte again and drops it with one.
    mutable std::map<qint64, TLockKind> HeldLocks;
#else
    int Descriptor = -1;
#endif
};

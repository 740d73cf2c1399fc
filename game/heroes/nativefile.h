#pragma once
// A file opened straight through the system, as the results file and its
// journal need it: reads and writes at an offset, a flush of the data to
// the disk, and the system's own lock for one writer at a time, which the
// system drops when the process ends, however it ends.
//
// Only a regular file is ever opened, and never in a way that can block:
// a pipe, a device or a directory of the name is refused.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TNativeFile {
public:
    enum class TMode {
        Read,            // an existing file, links followed
        Update,          // an existing file for reading and writing, links followed
        UpdateOrCreate,  // the same, made empty when missing
        OwnUpdate,       // an existing file for reading and writing, no link followed
        OwnRead,         // an existing file for reading, no link followed
        CreateNew,       // a new file only, never one that exists, nor a link
    };
    enum class TLock { Taken, Busy, Unsupported };

    TNativeFile() = default;
    ~TNativeFile() { Close(); }
    TNativeFile(const TNativeFile&) = delete;
    TNativeFile& operator=(const TNativeFile&) = delete;

    // `like`, when given and open, lends a new file its permissions and group.
    bool Open(const QString& path, TMode mode, const TNativeFile* like = nullptr);
    bool IsOpen() const;
    // Closing also drops the lock.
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
    // True when every byte was written.
    bool WriteAt(qint64 offset, QByteArrayView bytes);
    bool Resize(qint64 size);
    // Returns once the data written is on the disk.
    bool SyncData();

    // The exclusive writer's lock, without waiting; taken again at no cost
    // while this file holds it.
    TLock TryLock();

    // True when both are opened on the same file, through links or not.
    bool SameFileAs(const TNativeFile& other) const;

    // True when whoever owns this file could also write `other`: a file
    // that a stranger could have put in a shared folder is not trusted.
    bool OwnerCanWrite(const TNativeFile& other) const;

    // Removes the file of that name, never what a link points to.
    static bool Remove(const QString& path);

private:
#ifdef Q_OS_WIN
    void* Handle = nullptr;
    // Windows refuses a handle a second lock on the bytes it holds, so the
    // file keeps count itself; closing another handle never drops it.
    bool Locked = false;
#else
    int Descriptor = -1;
#endif
};

#include "game/heroes/nativefile.h"

#include <QDir>

#include <algorithm>
#include <string>

#include <windows.h>

namespace {

OVERLAPPED At(quint64 offset)
{
    OVERLAPPED where {};
    where.Offset = DWORD(offset & 0xffffffffu);
    where.OffsetHigh = DWORD(offset >> 32);
    return where;
}

DWORD Disposition(TNativeFile::TMode mode)
{
    switch (mode) {
    case TNativeFile::TMode::UpdateOrCreate:
    case TNativeFile::TMode::WriteOnlyOrCreate:
        return OPEN_ALWAYS;
    case TNativeFile::TMode::CreateNew:
        return CREATE_NEW;
    default:
        return OPEN_EXISTING;
    }
}

DWORD Access(TNativeFile::TMode mode)
{
    if (mode == TNativeFile::TMode::WriteOnlyOrCreate)
        return GENERIC_WRITE;
    return mode == TNativeFile::TMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

} // namespace

bool TNativeFile::Open(const QString& path, TMode mode, const TNativeFile*)
{
    Close();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Others may read, write and remove it meanwhile, as on other systems.
    const HANDLE handle = CreateFileW(name.c_str(), Access(mode),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      Disposition(mode), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return false;
    }
    Handle = handle;
    return true;
}

bool TNativeFile::IsOpen() const
{
    return Handle != nullptr;
}

void TNativeFile::Close()
{
    if (Handle)
        CloseHandle(HANDLE(Handle));
    Handle = nullptr;
}

qint64 TNativeFile::Size() const
{
    LARGE_INTEGER size {};
    return Handle && GetFileSizeEx(HANDLE(Handle), &size) ? qint64(size.QuadPart) : -1;
}

qint64 TNativeFile::ReadAt(qint64 offset, char* data, qint64 size) const
{
    qint64 done = 0;
    while (done < size) {
        OVERLAPPED where = At(quint64(offset + done));
        DWORD got = 0;
        const DWORD ask = DWORD(std::min<qint64>(size - done, 1 << 30));
        if (!ReadFile(HANDLE(Handle), data + done, ask, &got, &where) || got == 0)
            break;
        done += got;
    }
    return done;
}

bool TNativeFile::WriteAt(qint64 offset, QByteArrayView bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        OVERLAPPED where = At(quint64(offset + done));
        DWORD put = 0;
        const DWORD ask = DWORD(std::min<qint64>(bytes.size() - done, 1 << 30));
        if (!WriteFile(HANDLE(Handle), bytes.data() + done, ask, &put, &where) || put == 0)
            return false;
        done += put;
    }
    return true;
}

bool TNativeFile::Resize(qint64 size)
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(HANDLE(Handle), FileEndOfFileInfo, &end, sizeof end);
}

bool TNativeFile::SyncData()
{
    return FlushFileBuffers(HANDLE(Handle));
}

qint64 TNativeFile::NextData(qint64 offset) const
{
    return offset;
}

qint64 TNativeFile::DataSize() const
{
    return Size();
}

TNativeFile::TLock TNativeFile::TryLock(qint64 offset, TLockKind kind) const
{
    OVERLAPPED where = At(quint64(offset));
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == TLockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(HANDLE(Handle), flags, 0, 1, 0, &where))
        return TLock::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? TLock::Busy : TLock::Unsupported;
}

void TNativeFile::Unlock(qint64 offset) const
{
    OVERLAPPED where = At(quint64(offset));
    UnlockFileEx(HANDLE(Handle), 0, 1, 0, &where);
}

bool TNativeFile::HasExclusiveHolder(qint64 offset) const
{
    if (TryLock(offset, TLockKind::Shared) != TLock::Taken)
        return true;
    Unlock(offset);
    return false;
}

QByteArray TNativeFile::Identity() const
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!Handle || !GetFileInformationByHandle(HANDLE(Handle), &info))
        return QByteArray();
    const DWORD parts[4] = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, 0};
    return QByteArray(reinterpret_cast<const char*>(parts), sizeof parts);
}

bool TNativeFile::IsNamedBy(const QString& path) const
{
    TNativeFile named;
    return named.Open(path, TMode::Read) && named.SameFileAs(*this);
}

int TNativeFile::LinkCount() const
{
    BY_HANDLE_FILE_INFORMATION info {};
    return Handle && GetFileInformationByHandle(HANDLE(Handle), &info) ? int(info.nNumberOfLinks) : 0;
}

bool TNativeFile::HasReadPermission() const
{
    return false;
}

bool TNativeFile::SameFileAs(const TNativeFile& other) const
{
    BY_HANDLE_FILE_INFORMATION mine {}, theirs {};
    return Handle && other.Handle && GetFileInformationByHandle(HANDLE(Handle), &mine)
        && GetFileInformationByHandle(HANDLE(other.Handle), &theirs)
        && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber
        && mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

// The folder's access list decides who may put files there.
bool TNativeFile::OwnerCanWrite(const TNativeFile&) const
{
    return true;
}

bool TNativeFile::Remove(const QString& path)
{
    return DeleteFileW(QDir::toNativeSeparators(path).toStdWString().c_str());
}

// The system writes a folder's entries through on its own.
bool TNativeFile::SyncFolderOf(const QString&)
{
    return true;
}

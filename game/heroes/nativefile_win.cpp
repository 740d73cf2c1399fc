#include "game/heroes/nativefile.h"

#include <QDir>

#include <algorithm>
#include <string>

#include <windows.h>
#include <aclapi.h>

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

// A link (a reparse point: a symbolic link, a junction, a mount point) is
// opened as itself, never followed, and then refused.
constexpr DWORD OpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

// Only a regular file on a disk: no pipe, device, directory or link.
bool IsRegularFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)
        && !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The owner's security identifier, or null; `holder` keeps it alive.
PSID OwnerOf(HANDLE handle, PSECURITY_DESCRIPTOR& holder)
{
    PSID owner = nullptr;
    holder = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &holder) != ERROR_SUCCESS)
        return nullptr;
    return owner;
}

bool IsRunningUser(PSID sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    alignas(TOKEN_USER) char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool same = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)
        && EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, sid);
    CloseHandle(token);
    return same;
}

// The system and the administrators may write anywhere anyway.
bool IsSystemOwner(PSID sid)
{
    return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

} // namespace

bool TNativeFile::Open(const QString& path, TMode mode, const TNativeFile*)
{
    Close();
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Others may read, write and remove it meanwhile, as on other systems.
    const HANDLE handle = CreateFileW(name.c_str(), Access(mode),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      Disposition(mode), OpenFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!IsRegularFile(handle)) {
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
    HeldLocks.clear();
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

namespace {

TNativeFile::TLock LockByte(HANDLE handle, qint64 offset, TNativeFile::TLockKind kind)
{
    OVERLAPPED where = At(quint64(offset));
    const DWORD flags
        = LOCKFILE_FAIL_IMMEDIATELY | (kind == TNativeFile::TLockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(handle, flags, 0, 1, 0, &where))
        return TNativeFile::TLock::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? TNativeFile::TLock::Busy : TNativeFile::TLock::Unsupported;
}

void UnlockByte(HANDLE handle, qint64 offset)
{
    OVERLAPPED where = At(quint64(offset));
    UnlockFileEx(handle, 0, 1, 0, &where);
}

} // namespace

TNativeFile::TLock TNativeFile::TryLock(qint64 offset, TLockKind kind) const
{
    const auto held = HeldLocks.find(offset);
    if (held != HeldLocks.end() && held->second == kind)
        return TLock::Taken;
    // Another kind: the held lock makes way for it, and comes back when the
    // new one cannot be had, as POSIX changes a lock or leaves it.
    if (held != HeldLocks.end())
        UnlockByte(HANDLE(Handle), offset);
    const TLock lock = LockByte(HANDLE(Handle), offset, kind);
    if (lock == TLock::Taken)
        HeldLocks[offset] = kind;
    else if (held != HeldLocks.end() && LockByte(HANDLE(Handle), offset, held->second) != TLock::Taken)
        HeldLocks.erase(held);
    return lock;
}

void TNativeFile::Unlock(qint64 offset) const
{
    if (HeldLocks.erase(offset) > 0)
        UnlockByte(HANDLE(Handle), offset);
}

bool TNativeFile::HasExclusiveHolder(qint64 offset) const
{
    // While this open holds the byte, no other process can hold it alone.
    if (HeldLocks.count(offset) > 0)
        return false;
    if (LockByte(HANDLE(Handle), offset, TLockKind::Shared) != TLock::Taken)
        return true;
    UnlockByte(HANDLE(Handle), offset);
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

// Trusted when its owner is the other file's, the running user, or the
// system: a file a stranger left in a shared folder is not. Where the
// system keeps no owners (FAT, some network folders), the folder's access
// list alone decides who may put files there.
bool TNativeFile::OwnerCanWrite(const TNativeFile& other) const
{
    PSECURITY_DESCRIPTOR mine = nullptr, theirs = nullptr;
    const PSID owner = Handle ? OwnerOf(HANDLE(Handle), mine) : nullptr;
    const PSID otherOwner = other.Handle ? OwnerOf(HANDLE(other.Handle), theirs) : nullptr;
    const bool trusted = !owner || !otherOwner || EqualSid(owner, otherOwner) || IsRunningUser(owner)
        || IsSystemOwner(owner);
    LocalFree(mine);
    LocalFree(theirs);
    return trusted;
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

#pragma once
// The locks of the results file.
//
// Writers take turns through the lock file "Wavlorn.dat-lock" beside it,
// made with the write permissions of the results file and no read
// permission for anyone: a user who may only read the results file can
// neither open it nor lock it, so nobody who cannot write the file can
// stop a game. The lock is the system's own on one byte of that file and
// goes when its holder ends, however it ends; the holder removes the file
// when it lets go.
//
// Readers and writers meet on one byte of the results file: a reader locks
// it shared while it reads a few records, a writer exclusively while it
// changes the file. Readers and writers wait for each other only a short,
// bounded time and then go on, so neither can stop the other; honest ones
// never see a record half written. A writer waits for another writer
// there as long as it holds the byte: where no writers' lock can be had,
// this byte keeps writers apart, as it did in earlier versions.

#include "game/heroes/nativefile.h"

#include <functional>

inline constexpr char HeroLockFileName[] = "Wavlorn.dat-lock";

class THeroWriterLock {
public:
    THeroWriterLock() = default;
    ~THeroWriterLock() { Release(); }
    THeroWriterLock(const THeroWriterLock&) = delete;
    THeroWriterLock& operator=(const THeroWriterLock&) = delete;

    // Without waiting: Taken (or still held), Busy while another writer
    // holds it, Unsupported where no writers' lock can be had (a folder
    // that may not be written, a system without locks, a lock file of a
    // stranger that cannot be removed): the game is then written without,
    // and later tries say the same, so that a writer that goes on without
    // never waits for the lock while it holds the records' byte.
    TNativeFile::TLock TryTake(const TNativeFile& results);
    // Removes the lock file and lets go; nothing when not held.
    void Release();

private:
    TNativeFile::TLock TryTakeOnce(const TNativeFile& results);

    TNativeFile LockFile;
    bool Held = false;
    bool Without = false;
};

// Holds the records' byte of an open results file from its making to its
// end, as far as the waits could take it. `writerWait`, given for an
// exclusive guard, runs between tries while another writer holds the byte;
// it returns false to wait no longer.
class TRecordsGuard {
public:
    TRecordsGuard(const TNativeFile& results, TNativeFile::TLockKind kind,
                  std::function<bool()> writerWait = {});
    ~TRecordsGuard();
    TRecordsGuard(const TRecordsGuard&) = delete;
    TRecordsGuard& operator=(const TRecordsGuard&) = delete;

    // Takes the byte again: closing another open of the same file, as a
    // planted link may make one, drops it.
    void Retake();
    bool IsHeld() const { return Held; }

private:
    const TNativeFile& Results;
    TNativeFile::TLockKind Kind;
    std::function<bool()> WriterWait;
    bool Held = false;
};

#include "game/heroes/herolock.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// One byte, the same in both files, far past any real results file: on
// Windows locks bar the locked bytes to readers. On the results file it
// is the byte that earlier versions of the game lock to write, so that
// they too keep out of each other's way.
constexpr qint64 LockedByte = qint64(1) << 40;
// Long beside a reader's few records, short beside a game.
constexpr int RecordsWaitMilliseconds = 50;
// Often enough to get in between two writers that follow each other.
constexpr int RecordsPollMicroseconds = 200;

QString LockFilePath()
{
    return QString::fromLatin1(HeroLockFileName);
}

// A lock file that a writer made: one name, nobody may read it, and its
// owner may write the results file. Anything else a stranger put there.
// A file with no name left is one its holder has just removed.
bool IsWritersLockFile(const TNativeFile& lockFile, const TNativeFile& results)
{
    return lockFile.LinkCount() <= 1 && !lockFile.HasReadPermission() && lockFile.OwnerCanWrite(results);
}

} // namespace

TNativeFile::TLock THeroWriterLock::TryTake(const TNativeFile& results)
{
    if (!Without)
        Without = TryTakeOnce(results) == TNativeFile::TLock::Unsupported;
    return Without ? TNativeFile::TLock::Unsupported : Held ? TNativeFile::TLock::Taken : TNativeFile::TLock::Busy;
}

TNativeFile::TLock THeroWriterLock::TryTakeOnce(const TNativeFile& results)
{
    // A lock file removed since it was opened is no lock any more.
    if (!LockFile.IsOpen() || !LockFile.IsNamedBy(LockFilePath())) {
        Held = false;
        if (!LockFile.Open(LockFilePath(), TNativeFile::TMode::WriteOnlyOrCreate, &results))
            return TNativeFile::TLock::Unsupported;
    }
    if (!IsWritersLockFile(LockFile, results)) {
        const bool planted = LockFile.IsNamedBy(LockFilePath());
        LockFile.Close();
        if (planted && !TNativeFile::Remove(LockFilePath()))
            return TNativeFile::TLock::Unsupported;
        return TNativeFile::TLock::Busy;
    }
    const TNativeFile::TLock lock = LockFile.TryLock(LockedByte, TNativeFile::TLockKind::Exclusive);
    if (lock == TNativeFile::TLock::Taken && !LockFile.IsNamedBy(LockFilePath())) {
        LockFile.Close(); // removed by its last holder while this one waited
        return TNativeFile::TLock::Busy;
    }
    Held = lock == TNativeFile::TLock::Taken;
    return lock;
}

void THeroWriterLock::Release()
{
    if (Held && LockFile.IsNamedBy(LockFilePath()))
        TNativeFile::Remove(LockFilePath());
    Held = false;
    LockFile.Close();
}

TRecordsGuard::TRecordsGuard(const TNativeFile& results, TNativeFile::TLockKind kind,
                             std::function<bool()> writerWait)
    : Results(results)
    , Kind(kind)
    , WriterWait(std::move(writerWait))
{
    Retake();
}

TRecordsGuard::~TRecordsGuard()
{
    if (Held)
        Results.Unlock(LockedByte);
}

void TRecordsGuard::Retake()
{
    QDeadlineTimer deadline(RecordsWaitMilliseconds);
    for (;;) {
        const TNativeFile::TLock lock = Results.TryLock(LockedByte, Kind);
        Held = lock == TNativeFile::TLock::Taken;
        if (lock != TNativeFile::TLock::Busy)
            return;
        if (WriterWait && Results.HasExclusiveHolder(LockedByte)) {
            if (!WriterWait())
                return;
            deadline.setRemainingTime(RecordsWaitMilliseconds);
        } else if (deadline.hasExpired()) {
            return;
        } else {
            QThread::usleep(RecordsPollMicroseconds);
        }
    }
}

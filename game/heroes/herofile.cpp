#include "game/heroes/herofile.h"

#include "common/cp1251.h"
#include "game/heroes/herojournal.h"
#include "game/heroes/nativefile.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Records read with one call: big reads keep a long file sequential.
constexpr qint64 ChunkRecords = 4096;
constexpr int LockPollMilliseconds = 5;

QString HeroFilePath()
{
    return QString::fromLatin1(HeroFileName);
}

void DefaultLockWaitStep()
{
    QCoreApplication::processEvents();
    QThread::msleep(LockPollMilliseconds);
}

THeroLockWaitStep& LockWaitStep()
{
    static THeroLockWaitStep step;
    return step;
}

// Calls visit(index, bytes) with the 72 bytes of every whole record in file
// order until it returns false. A record that fails to read is taken as
// what did arrive, zeros elsewhere; the next one is read from its own
// offset all the same.
template <typename TVisit>
void ForEachRawRecord(const TNativeFile& file, TVisit visit)
{
    const qint64 count = std::max<qint64>(file.Size(), 0) / HeroRecordSize;
    std::vector<char> chunk;
    for (qint64 first = 0; first < count; first += ChunkRecords) {
        const qint64 records = std::min(ChunkRecords, count - first);
        chunk.resize(size_t(records * HeroRecordSize));
        const qint64 got = file.ReadAt(first * HeroRecordSize, chunk.data(), qint64(chunk.size()));
        for (qint64 i = 0; i < records; ++i) {
            const char* raw = chunk.data() + i * HeroRecordSize;
            char single[HeroRecordSize] = {};
            if ((i + 1) * HeroRecordSize > got) {
                file.ReadAt((first + i) * HeroRecordSize, single, HeroRecordSize);
                raw = single;
            }
            if (!visit(first + i, raw))
                return;
        }
    }
}

void ForEachRecordIn(const TNativeFile& file, const HeroRecordVisitor& visit)
{
    ForEachRawRecord(file, [&visit](qint64 index, const char* raw) {
        return visit(index, DecodeHeroRecord(QByteArrayView(raw, HeroRecordSize)));
    });
}

// Matched on the raw bytes, as a long file is read through at every game.
qint64 FindRecordIn(const TNativeFile& file, const QByteArray& name, int level, THeroRecord& record)
{
    qint64 found = -1;
    ForEachRawRecord(file, [&](qint64 index, const char* raw) {
        const int length = std::min<int>(quint8(raw[HeroNameLengthAt]), HeroNameMax);
        if (quint8(raw[HeroLevelAt]) != level || length != name.size()
            || std::memcmp(raw + HeroNameAt, name.constData(), size_t(length)) != 0)
            return true;
        record = DecodeHeroRecord(QByteArrayView(raw, HeroRecordSize));
        found = index;
        return false;
    });
    return found;
}

THeroRecord GameRecord(int won, int level, int shots, int enemyHits, const QString& name)
{
    const QByteArray nameBytes = HeroNameBytes(name);
    THeroRecord record;
    record.NameLength = quint8(nameBytes.size());
    std::memcpy(record.Name, nameBytes.constData(), size_t(nameBytes.size()));
    record.Level = quint8(level);
    record.Wins = won == 1 ? 1 : 0;
    record.Losses = won == 1 ? 0 : 1;
    record.Shots = shots;
    record.EnemyHits = enemyHits;
    return record;
}

void AddCounts(THeroRecord& record, const THeroRecord& old)
{
    record.Wins = SaturatingAdd(record.Wins, old.Wins);
    record.Losses = SaturatingAdd(record.Losses, old.Losses);
    record.EnemyHits = SaturatingAdd(record.EnemyHits, old.EnemyHits);
    record.Shots = SaturatingAdd(record.Shots, old.Shots);
}

// Waits for the lock while another copy of the game holds it, until the
// deadline: a stopped writer delays a game, it never costs one. Where the
// system has no such locks (some network folders) the game is written
// without.
bool WaitForLock(TNativeFile& file, const QDeadlineTimer& deadline)
{
    for (;;) {
        switch (file.TryLock()) {
        case TNativeFile::TLock::Taken:
        case TNativeFile::TLock::Unsupported:
            return true;
        case TNativeFile::TLock::Busy:
            if (deadline.hasExpired())
                return false;
            if (LockWaitStep())
                LockWaitStep()();
            else
                DefaultLockWaitStep();
            break;
        }
    }
}

// Under the lock: the game's slot is found, its old bytes go to the
// journal, the 72 new bytes are written over it and synced, the journal
// goes. A new player's slot is where the first partial record, if any,
// begins.
THeroRecordOutcome AddGameToFile(TNativeFile& file, THeroRecord game, const QDeadlineTimer& lockDeadline)
{
    if (!RollBackLeftJournal(file))
        return THeroRecordOutcome::JournalStuck;
    // Closing the left journal drops the lock when it was another link to
    // this file; taking it again costs nothing when it is still held.
    if (!WaitForLock(file, lockDeadline))
        return THeroRecordOutcome::LockBusy;
    const qint64 size = file.Size();
    if (size < 0)
        return THeroRecordOutcome::NotWritten;
    THeroRecord old;
    const qint64 found = FindRecordIn(file, game.NameBytes(), game.Level, old);
    if (found >= 0)
        AddCounts(game, old);
    THeroJournalEntry entry;
    entry.Offset = (found >= 0 ? found : size / HeroRecordSize) * HeroRecordSize;
    entry.SizeBefore = size;
    entry.Before = file.ReadAt(entry.Offset, std::min<qint64>(HeroRecordSize, size - entry.Offset));
    entry.After = EncodeHeroRecord(game);

    if (!WriteHeroJournal(file, entry)) {
        if (!file.WriteAt(entry.Offset, entry.After))
            return THeroRecordOutcome::NotWritten;
        file.SyncData();
        return THeroRecordOutcome::Recorded;
    }
    if (file.WriteAt(entry.Offset, entry.After) && file.SyncData()) {
        ClearHeroJournal(file);
        return THeroRecordOutcome::Recorded;
    }
    RollBackLeftJournal(file); // puts the old bytes back at once
    return THeroRecordOutcome::NotWritten;
}

} // namespace

QByteArray HeroNameBytes(const QString& name)
{
    return ToCp1251(name).left(HeroNameMax);
}

void ForEachHeroRecord(const HeroRecordVisitor& visit)
{
    TNativeFile file;
    if (file.Open(HeroFilePath(), TNativeFile::TMode::Read))
        ForEachRecordIn(file, visit);
}

qint64 FindHeroRecord(const QString& name, int level, THeroRecord& record)
{
    TNativeFile file;
    if (!file.Open(HeroFilePath(), TNativeFile::TMode::Read))
        return -1;
    return FindRecordIn(file, HeroNameBytes(name), level, record);
}

THeroRecordOutcome RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name,
                                    QDeadlineTimer lockDeadline)
{
    const THeroRecord game = GameRecord(won, level, shots, enemyHits, name);
    // Opened once: the lookup reads through the same open file, as closing
    // any other open of it would drop the system's lock.
    TNativeFile file;
    if (!file.Open(HeroFilePath(), TNativeFile::TMode::UpdateOrCreate))
        return THeroRecordOutcome::NotWritten;
    if (!WaitForLock(file, lockDeadline))
        return THeroRecordOutcome::LockBusy;
    return AddGameToFile(file, game, lockDeadline);
}

void SetHeroLockWaitStep(THeroLockWaitStep step)
{
    LockWaitStep() = std::move(step);
}

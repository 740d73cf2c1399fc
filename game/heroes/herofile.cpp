#include "game/heroes/herofile.h"

#include "common/cp1251.h"
#include "game/heroes/herojournal.h"
#include "game/heroes/herolock.h"
#include "game/heroes/nativefile.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <optional>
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

bool IsBlank(const char* raw)
{
    return std::all_of(raw, raw + HeroRecordSize, [](char byte) { return byte == 0; });
}

// Reads `records` records from index `first` into `chunk`. A record that
// fails to read is taken as what did arrive, zeros elsewhere.
void ReadChunk(const TNativeFile& file, qint64 first, qint64 records, std::vector<char>& chunk)
{
    chunk.assign(size_t(records * HeroRecordSize), '\0');
    const qint64 got = file.ReadAt(first * HeroRecordSize, chunk.data(), qint64(chunk.size()));
    for (qint64 i = got / HeroRecordSize; i < records; ++i)
        file.ReadAt((first + i) * HeroRecordSize, chunk.data() + i * HeroRecordSize, HeroRecordSize);
}

// Calls visit(index, bytes) with the 72 bytes of every whole record in file
// order until it returns false, but for holes and blank records. While
// `guard` holds, each chunk is read under the readers' lock; once a wait
// for it runs out (a writer stopped while it writes) or the system has no
// such locks, the rest is read without, so that the reader never waits
// more than once. The writer reads without, as it holds the byte itself.
template <typename TVisit>
void ForEachRawRecord(const TNativeFile& file, bool& guard, TVisit visit)
{
    const qint64 count = std::max<qint64>(file.Size(), 0) / HeroRecordSize;
    std::vector<char> chunk;
    for (qint64 first = 0; first < count;) {
        const qint64 data = file.NextData(first * HeroRecordSize);
        if (data < 0)
            return;
        first = std::max(first, data / HeroRecordSize);
        const qint64 records = std::min(ChunkRecords, count - first);
        if (records <= 0)
            return;
        {
            std::optional<TRecordsGuard> reading;
            if (guard)
                guard = reading.emplace(file, TNativeFile::TLockKind::Shared).IsHeld();
            ReadChunk(file, first, records, chunk);
        }
        for (qint64 i = 0; i < records; ++i) {
            const char* raw = chunk.data() + i * HeroRecordSize;
            if (!IsBlank(raw) && !visit(first + i, raw))
                return;
        }
        first += records;
    }
}

bool Matches(const char* raw, const QByteArray& name, int level)
{
    const int length = std::min<int>(quint8(raw[HeroNameLengthAt]), HeroNameMax);
    return quint8(raw[HeroLevelAt]) == level && length == name.size()
        && std::memcmp(raw + HeroNameAt, name.constData(), size_t(length)) == 0 && !IsBlank(raw);
}

// Matched on the raw bytes, as a long file is read through at every game.
qint64 FindRecordIn(const TNativeFile& file, bool guard, const QByteArray& name, int level,
                    THeroRecord& record)
{
    qint64 found = -1;
    ForEachRawRecord(file, guard, [&](qint64 index, const char* raw) {
        if (!Matches(raw, name, level))
            return true;
        record = DecodeHeroRecord(QByteArrayView(raw, HeroRecordSize));
        found = index;
        return false;
    });
    return found;
}

// Where this program last wrote a player's record, and what. Records keep
// their slots for good, so while the file is the same one and the slot
// still holds those bytes, the player's next game finds the record there
// without reading the file through.
struct TSlotHint {
    QByteArray File;
    qint64 Index = -1;
    QByteArray Written;
};

TSlotHint& LastSlot()
{
    static TSlotHint hint;
    return hint;
}

qint64 FindSlot(const TNativeFile& file, const QByteArray& name, int level, THeroRecord& record)
{
    const TSlotHint& hint = LastSlot();
    if (hint.Written.size() == HeroRecordSize && hint.File == file.Identity()
        && Matches(hint.Written.constData(), name, level)
        && file.ReadAt(hint.Index * HeroRecordSize, HeroRecordSize) == hint.Written) {
        record = DecodeHeroRecord(hint.Written);
        return hint.Index;
    }
    return FindRecordIn(file, false, name, level, record);
}

void RememberSlot(const TNativeFile& file, qint64 index, const QByteArray& written)
{
    LastSlot() = {file.Identity(), index, written};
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

void RunLockWaitStep()
{
    if (LockWaitStep())
        LockWaitStep()();
    else
        DefaultLockWaitStep();
}

// Waits for the lock while another copy of the game holds it, until the
// deadline: a stopped writer delays a game, it never costs one. Where no
// writers' lock can be had, the records' byte alone keeps the writers
// apart.
bool WaitForLock(THeroWriterLock& lock, const TNativeFile& file, const QDeadlineTimer& deadline)
{
    while (lock.TryTake(file) == TNativeFile::TLock::Busy) {
        if (deadline.hasExpired())
            return false;
        RunLockWaitStep();
    }
    return true;
}

// Under the locks: the game's slot is found, its old bytes go to the
// journal, the 72 new bytes are written over it and synced, the journal
// goes. A new player's slot is where the first partial record, if any,
// begins.
THeroRecordOutcome AddGameToFile(TNativeFile& file, THeroRecord game)
{
    const qint64 size = file.Size();
    if (size < 0)
        return THeroRecordOutcome::NotWritten;
    THeroRecord old;
    const qint64 found = FindSlot(file, game.NameBytes(), game.Level, old);
    if (found >= 0)
        AddCounts(game, old);
    THeroJournalEntry entry;
    entry.Offset = (found >= 0 ? found : size / HeroRecordSize) * HeroRecordSize;
    entry.SizeBefore = size;
    entry.File = file.Identity();
    entry.Before = file.ReadAt(entry.Offset, std::min<qint64>(HeroRecordSize, size - entry.Offset));
    entry.After = EncodeHeroRecord(game);

    const bool journaled = WriteHeroJournal(file, entry);
    const bool written = file.WriteAt(entry.Offset, entry.After) && file.SyncData();
    if (size == 0)
        TNativeFile::SyncFolderOf(HeroFilePath()); // a new file's name
    if (written)
        RememberSlot(file, entry.Offset / HeroRecordSize, entry.After);
    if (journaled && written)
        ClearHeroJournal(file);
    else if (journaled)
        RollBackLeftJournal(file); // puts the old bytes back at once
    return written ? THeroRecordOutcome::Recorded : THeroRecordOutcome::NotWritten;
}

} // namespace

QByteArray HeroNameBytes(const QString& name)
{
    return ToCp1251(name).left(HeroNameMax);
}

bool THeroFileReader::Open()
{
    return File.Open(HeroFilePath(), TNativeFile::TMode::Read);
}

void THeroFileReader::ForEach(const HeroRecordVisitor& visit) const
{
    ForEachRawRecord(File, Guarded, [&visit](qint64 index, const char* raw) {
        return visit(index, DecodeHeroRecord(QByteArrayView(raw, HeroRecordSize)));
    });
}

qint64 THeroFileReader::RecordsInData() const
{
    return File.DataSize() / HeroRecordSize;
}

std::optional<THeroRecord> THeroFileReader::RecordAt(qint64 index) const
{
    QByteArray raw;
    {
        std::optional<TRecordsGuard> reading;
        if (Guarded)
            Guarded = reading.emplace(File, TNativeFile::TLockKind::Shared).IsHeld();
        raw = File.ReadAt(index * HeroRecordSize, HeroRecordSize);
    }
    if (raw.size() != HeroRecordSize || IsBlank(raw.constData()))
        return std::nullopt;
    return DecodeHeroRecord(raw);
}

void ForEachHeroRecord(const HeroRecordVisitor& visit)
{
    THeroFileReader reader;
    if (reader.Open())
        reader.ForEach(visit);
}

qint64 FindHeroRecord(const QString& name, int level, THeroRecord& record)
{
    TNativeFile file;
    if (!file.Open(HeroFilePath(), TNativeFile::TMode::Read))
        return -1;
    return FindRecordIn(file, true, HeroNameBytes(name), level, record);
}

THeroRecordOutcome RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name,
                                    QDeadlineTimer lockDeadline)
{
    const THeroRecord game = GameRecord(won, level, shots, enemyHits, name);
    // Opened once: the lookup reads through the same open file, as closing
    // any other open of it would drop the system's locks on it.
    TNativeFile file;
    if (!file.Open(HeroFilePath(), TNativeFile::TMode::UpdateOrCreate))
        return THeroRecordOutcome::NotWritten;
    THeroWriterLock lock;
    for (;;) {
        if (!WaitForLock(lock, file, lockDeadline))
            return THeroRecordOutcome::LockBusy;
        bool writerOutlasted = false;
        TRecordsGuard writing(file, TNativeFile::TLockKind::Exclusive, [&] {
            writerOutlasted = lockDeadline.hasExpired();
            if (!writerOutlasted)
                RunLockWaitStep();
            return !writerOutlasted;
        });
        if (writerOutlasted)
            return THeroRecordOutcome::LockBusy;
        if (!RollBackLeftJournal(file))
            return THeroRecordOutcome::JournalStuck;
        // Closing a left journal that was another name of the lock file
        // dropped the writers' lock: then from the start, never waiting for
        // it while holding the records' byte. One that was another name of
        // the results file dropped the byte, taken again here.
        if (lock.TryTake(file) == TNativeFile::TLock::Busy)
            continue;
        writing.Retake();
        if (writerOutlasted)
            return THeroRecordOutcome::LockBusy;
        return AddGameToFile(file, game);
    }
}

void SetHeroLockWaitStep(THeroLockWaitStep step)
{
    LockWaitStep() = std::move(step);
}

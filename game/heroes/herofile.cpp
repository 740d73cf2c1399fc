#include "game/heroes/herofile.h"

#include "common/cp1251.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

// Far longer than an update takes, short enough that a stuck second copy of
// the game does not freeze this one for long.
constexpr int LockWaitMilliseconds = 5000;

// Qt's own wait doubles its pauses up to seconds, which would let a second
// copy of the game miss the lock again and again; a short steady poll does not.
bool AcquireLock(QLockFile& lock)
{
    QDeadlineTimer deadline(LockWaitMilliseconds);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Only a regular file is opened: a directory or a pipe of that name holds no records.
bool OpenForReading(QFile& file)
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

void ForEachRecordIn(QFile& file, const HeroRecordVisitor& visit)
{
    const qint64 count = file.size() / HeroRecordSize;
    for (qint64 index = 0; index < count; ++index) {
        char buffer[HeroRecordSize] = {};
        // A record that fails to read is taken as what did arrive, zeros
        // elsewhere; the next one is read from its own offset all the same.
        if (file.read(buffer, HeroRecordSize) != HeroRecordSize)
            file.seek((index + 1) * HeroRecordSize);
        if (!visit(index, DecodeHeroRecord(QByteArrayView(buffer, HeroRecordSize))))
            return;
    }
}

qint64 FindRecordIn(QFile& file, const QByteArray& name, int level, THeroRecord& record)
{
    qint64 found = -1;
    ForEachRecordIn(file, [&](qint64 index, const THeroRecord& stored) {
        if (stored.Level != level || stored.NameBytes() != name)
            return true;
        record = stored;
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

// Copies the bytes [from, to) of source; false when any of them cannot be read.
bool CopyRange(QFile& source, qint64 from, qint64 to, QSaveFile& target)
{
    if (from >= to)
        return true;
    if (!source.seek(from))
        return false;
    QByteArray chunk;
    for (qint64 left = to - from; left > 0; left -= chunk.size()) {
        chunk = source.read(std::min<qint64>(left, 64 * 1024));
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Writes the whole new content beside the file and renames it over the old
// one, so a crash at any moment leaves either the old file or the new one.
// Every byte but the game's record is copied as it was.
void AddGameToFile(THeroRecord game)
{
    QFile source(QString::fromLatin1(HeroFileName));
    const bool exists = QFileInfo::exists(source.fileName());
    // Replacing a file we cannot read would throw its records away.
    if (exists && !OpenForReading(source))
        return;
    const qint64 size = exists ? source.size() : 0;

    THeroRecord old;
    const qint64 found = exists ? FindRecordIn(source, game.NameBytes(), game.Level, old) : -1;
    if (found >= 0)
        AddCounts(game, old);
    // A new record goes where the first partial record, if any, begins.
    const qint64 target = found >= 0 ? found : size / HeroRecordSize;
    const qint64 targetAt = target * HeroRecordSize;
    const qint64 restAt = found >= 0 ? targetAt + HeroRecordSize : size;

    QSaveFile out(source.fileName());
    if (!out.open(QIODevice::WriteOnly))
        return;
    const bool written = CopyRange(source, 0, targetAt, out)
        && out.write(EncodeHeroRecord(game)) == HeroRecordSize
        && CopyRange(source, restAt, size, out);
    // Closed before the rename, which some systems refuse over an open file.
    source.close();
    if (written)
        out.commit();
    else
        out.cancelWriting();
}

} // namespace

QByteArray HeroNameBytes(const QString& name)
{
    return ToCp1251(name).left(HeroNameMax);
}

void ForEachHeroRecord(const HeroRecordVisitor& visit)
{
    QFile file(QString::fromLatin1(HeroFileName));
    if (OpenForReading(file))
        ForEachRecordIn(file, visit);
}

qint64 FindHeroRecord(const QString& name, int level, THeroRecord& record)
{
    QFile file(QString::fromLatin1(HeroFileName));
    if (!OpenForReading(file))
        return -1;
    return FindRecordIn(file, HeroNameBytes(name), level, record);
}

void RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name)
{
    const THeroRecord game = GameRecord(won, level, shots, enemyHits, name);
    QLockFile lock(QString::fromLatin1(HeroLockFileName));
    // A lock whose holder died is taken over at once; one whose holder still
    // lives after this long counts as stale as well.
    lock.setStaleLockTime(LockWaitMilliseconds);
    // When the lock cannot be had in time, or not at all, the game is written
    // without it rather than lost: the replace stays atomic, and only a stuck
    // writer that later wakes up could undo this one update.
    AcquireLock(lock);
    AddGameToFile(game);
}

#pragma once
// The results file "Wavlorn.dat" in the current directory: one 72-byte
// record per player name and level.

#include "game/heroes/herorecord.h"
#include "game/heroes/nativefile.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <optional>

inline constexpr char HeroFileName[] = "Wavlorn.dat";

// The bytes a name is stored and matched as: Windows-1251, at most 50 of them.
QByteArray HeroNameBytes(const QString& name);

using HeroRecordVisitor = std::function<bool(qint64 index, const THeroRecord& record)>;

// The results file open for reading. A missing, unreadable or irregular
// file holds no records. The holes of a sparse file are skipped, and a
// record of nothing but zeros (a hole's, or an append cut short) is no
// player's: it is never visited nor matched. A few records at a time are
// read under the readers' lock, so none is ever seen half written; a
// writer stopped in the middle of a write costs a reader one short wait.
class THeroFileReader {
public:
    bool Open();
    // Calls visit(index, record) for every whole record in file order until
    // it returns false.
    void ForEach(const HeroRecordVisitor& visit) const;
    // At most this many records lie outside the holes.
    qint64 RecordsInData() const;
    // The record at that index, as the file holds it now.
    std::optional<THeroRecord> RecordAt(qint64 index) const;

private:
    TNativeFile File;
    // False once a wait for the readers' lock has run out: one wait a reader.
    mutable bool Guarded = true;
};

// ForEach of a reader opened for the call.
void ForEachHeroRecord(const HeroRecordVisitor& visit);

// The index of the first record whose name matches byte for byte and whose
// level is `level`, with that record copied into `record`; otherwise -1 and
// `record` is left alone.
qint64 FindHeroRecord(const QString& name, int level, THeroRecord& record);

// What became of a game handed to the results file.
enum class THeroRecordOutcome {
    Recorded,
    LockBusy,     // another copy of the game kept the lock: nothing was written
    JournalStuck, // a journal left by a broken update applies, and its old
                  // bytes could not be put back: nothing is written
    NotWritten,   // the file could not be opened or written
};

// won: 1 for a won game, anything else a loss. name: at most 50 characters.
// The record is written in place under the writers' lock (herolock.h), and
// a rollback journal keeps a crash from tearing it; only its 72 bytes
// change. While another copy of the game holds the lock this waits until
// lockDeadline, by default however long, running the wait step between
// tries; a deadline of zero tries the lock once. Nobody who may not write
// the file can make it wait.
THeroRecordOutcome RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name,
                                    QDeadlineTimer lockDeadline = QDeadlineTimer(QDeadlineTimer::Forever));

// The step between two tries for the lock. The default handles pending
// events and pauses a few milliseconds, so the window stays alive; an
// empty step puts the default back.
using THeroLockWaitStep = std::function<void()>;
void SetHeroLockWaitStep(THeroLockWaitStep step);

#pragma once
// The results file "Wavlorn.dat" in the current directory: one 72-byte
// record per player name and level.

#include "game/heroes/herorecord.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

inline constexpr char HeroFileName[] = "Wavlorn.dat";

// The bytes a name is stored and matched as: Windows-1251, at most 50 of them.
QByteArray HeroNameBytes(const QString& name);

// Calls visit(index, record) for every whole record in file order until it
// returns false. A missing, unreadable or irregular file holds no records.
using HeroRecordVisitor = std::function<bool(qint64 index, const THeroRecord& record)>;
void ForEachHeroRecord(const HeroRecordVisitor& visit);

// The index of the first record whose name matches byte for byte and whose
// level is `level`, with that record copied into `record`; otherwise -1 and
// `record` is left alone.
qint64 FindHeroRecord(const QString& name, int level, THeroRecord& record);

// What became of a game handed to the results file.
enum class THeroRecordOutcome {
    Recorded,
    LockBusy,     // another copy of the game kept the lock: nothing was written
    JournalStuck, // a journal left by a broken update can be neither removed
                  // nor emptied: nothing is written while it stays
    NotWritten,   // the file could not be opened or written
};

// won: 1 for a won game, anything else a loss. name: at most 50 characters.
// The record is written in place under the system's lock on the file, and
// a rollback journal keeps a crash from tearing it; only its 72 bytes
// change. While another copy of the game holds the lock this waits until
// lockDeadline, by default however long, running the wait step between
// tries; a deadline of zero tries the lock once.
THeroRecordOutcome RecordGameResult(int won, int level, int shots, int enemyHits, const QString& name,
                                    QDeadlineTimer lockDeadline = QDeadlineTimer(QDeadlineTimer::Forever));

// The step between two tries for the lock. The default handles pending
// events and pauses a few milliseconds, so the window stays alive; an
// empty step puts the default back.
using THeroLockWaitStep = std::function<void()>;
void SetHeroLockWaitStep(THeroLockWaitStep step);

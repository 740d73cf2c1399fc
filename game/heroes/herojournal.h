#pragma once
// The rollback journal "Wavlorn.dat-journal" beside the results file. Before
// a record is written, the old bytes of its slot go there, synced to the
// disk; once the record is on the disk the journal goes. A journal found at
// the start of an update is what a killed or crashed update left behind:
// the old bytes go back, unless the record it was writing got there whole.
// A journal is applied only to the file it was written for, and only where
// the slot still holds its old bytes, its new ones or a mix of the two: a
// journal that outlived its update (a power loss that undid its removal)
// never undoes a later game.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

class TNativeFile;

inline constexpr char HeroJournalFileName[] = "Wavlorn.dat-journal";

struct THeroJournalEntry {
    qint64 Offset = 0;     // the slot written, a multiple of 72
    qint64 SizeBefore = 0; // the file's size before the write
    QByteArray Before;     // the slot's bytes before, as far as the file reached
    QByteArray After;      // the 72 bytes written
    QByteArray File;       // which file it was written for, as TNativeFile::Identity tells
};

// A whole entry with its checksum; anything else decodes to nothing.
QByteArray EncodeHeroJournal(const THeroJournalEntry& entry);
std::optional<THeroJournalEntry> DecodeHeroJournal(QByteArrayView bytes);

// Run under the writer's lock before anything is written. Puts back what a
// left journal says and removes it. False when the old bytes could not be
// put back: nothing may be written then.
bool RollBackLeftJournal(TNativeFile& results);

// False when no journal could be made (a folder that may not be written,
// a full disk, a journal of a stranger that cannot be removed): the record
// is then written without one. A journal of another writer that could not
// be removed is used again.
bool WriteHeroJournal(const TNativeFile& results, const THeroJournalEntry& entry);
void ClearHeroJournal(const TNativeFile& results);

#include "game/heroes/herojournal.h"

#include "game/heroes/herorecord.h"
#include "game/heroes/nativefile.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

namespace {

// 0 magic, 8 offset, 16 size before, 24 the file's identity (16), 40 length
// of the old bytes, 41 old bytes (72, zero past the length), 113 new bytes
// (72), 185 SHA-256 of everything before it.
constexpr char Magic[] = "WAVJRNL2";
constexpr int MagicSize = 8;
constexpr int OffsetAt = 8;
constexpr int SizeBeforeAt = 16;
constexpr int FileAt = 24;
constexpr int FileSize = 16;
constexpr int BeforeLengthAt = FileAt + FileSize;
constexpr int BeforeAt = BeforeLengthAt + 1;
constexpr int AfterAt = BeforeAt + HeroRecordSize;
constexpr int ChecksumAt = AfterAt + HeroRecordSize;
constexpr int JournalSize = ChecksumAt + 32;

QString JournalPath()
{
    return QString::fromLatin1(HeroJournalFileName);
}

QByteArray Checksum(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool IsWhole(const THeroJournalEntry& entry)
{
    const qint64 reach = entry.SizeBefore - entry.Offset;
    return entry.Offset >= 0 && entry.Offset % HeroRecordSize == 0 && reach >= 0
        && entry.Before.size() == std::min<qint64>(reach, HeroRecordSize)
        && entry.After.size() == HeroRecordSize;
}

// Every byte of the slot is the old one or the new one; past the old bytes
// of an append the file may also end, or hold the zeros of a size that got
// to the disk before the data.
bool HoldsOldNewOrMix(QByteArrayView slot, const THeroJournalEntry& entry)
{
    for (qsizetype at = 0; at < HeroRecordSize; ++at) {
        const bool old = at < entry.Before.size();
        if (at >= slot.size()) {
            if (old)
                return false;
            continue;
        }
        const char have = slot[at];
        if (have != entry.After[at] && have != (old ? entry.Before[at] : '\0'))
            return false;
    }
    return true;
}

// A journal that lies in the folder by no other name, of this player or of
// another who may write the results file: it may be emptied or used again.
// Anything else may be another file under a planted name, and is never
// touched.
bool IsWritersJournal(const TNativeFile& journal, const TNativeFile& results)
{
    return journal.IsOpen() && journal.LinkCount() == 1 && !journal.SameFileAs(results)
        && journal.OwnerCanWrite(results);
}

bool BelongsTo(const TNativeFile& journal, const THeroJournalEntry& entry, const TNativeFile& results)
{
    return IsWritersJournal(journal, results) && entry.Offset <= results.Size() && entry.File == results.Identity()
        && HoldsOldNewOrMix(results.ReadAt(entry.Offset, HeroRecordSize), entry);
}

// A write that reached the disk whole stays; anything else gives way to
// the old bytes, and an append is cut off again.
bool PutBack(TNativeFile& results, const THeroJournalEntry& entry)
{
    if (results.ReadAt(entry.Offset, HeroRecordSize) == entry.After)
        return true;
    if (!results.WriteAt(entry.Offset, entry.Before))
        return false;
    if (results.Size() > entry.SizeBefore && !results.Resize(entry.SizeBefore))
        return false;
    return results.SyncData();
}

// A shared folder may forbid removing another's file; a writers' journal
// is then emptied, which holds nothing. The removal is not synced: a
// journal that a power loss brings back is applied to nothing (its slot
// holds its new bytes, or later ones), and the next game's journal makes
// the removal last when it syncs the folder.
void Clear(const TNativeFile& results, TNativeFile& journal)
{
    const bool emptiable = IsWritersJournal(journal, results);
    if (!TNativeFile::Remove(JournalPath()) && emptiable && journal.Resize(0))
        journal.SyncData();
    journal.Close();
}

// A writers' journal left where it cannot be removed takes the next entry.
bool OpenLeftJournal(TNativeFile& journal, const TNativeFile& results)
{
    return journal.Open(JournalPath(), TNativeFile::TMode::Update) && IsWritersJournal(journal, results);
}

} // namespace

QByteArray EncodeHeroJournal(const THeroJournalEntry& entry)
{
    QByteArray bytes(ChecksumAt, '\0');
    char* raw = bytes.data();
    std::copy_n(Magic, MagicSize, raw);
    qToLittleEndian<qint64>(entry.Offset, raw + OffsetAt);
    qToLittleEndian<qint64>(entry.SizeBefore, raw + SizeBeforeAt);
    std::copy_n(entry.File.constData(), std::min<qsizetype>(entry.File.size(), FileSize), raw + FileAt);
    raw[BeforeLengthAt] = char(std::min<qsizetype>(entry.Before.size(), HeroRecordSize));
    std::copy_n(entry.Before.constData(), quint8(raw[BeforeLengthAt]), raw + BeforeAt);
    std::copy_n(entry.After.constData(), std::min<qsizetype>(entry.After.size(), HeroRecordSize), raw + AfterAt);
    return bytes + Checksum(bytes);
}

std::optional<THeroJournalEntry> DecodeHeroJournal(QByteArrayView bytes)
{
    if (bytes.size() != JournalSize || bytes.first(MagicSize) != QByteArrayView(Magic, MagicSize)
        || bytes.sliced(ChecksumAt) != Checksum(bytes.first(ChecksumAt)))
        return std::nullopt;
    const char* raw = bytes.data();
    const int beforeLength = quint8(raw[BeforeLengthAt]);
    if (beforeLength > HeroRecordSize)
        return std::nullopt;
    THeroJournalEntry entry;
    entry.Offset = qFromLittleEndian<qint64>(raw + OffsetAt);
    entry.SizeBefore = qFromLittleEndian<qint64>(raw + SizeBeforeAt);
    entry.File = QByteArray(raw + FileAt, FileSize);
    entry.Before = QByteArray(raw + BeforeAt, beforeLength);
    entry.After = QByteArray(raw + AfterAt, HeroRecordSize);
    if (!IsWhole(entry))
        return std::nullopt;
    return entry;
}

bool RollBackLeftJournal(TNativeFile& results)
{
    TNativeFile left;
    if (!left.Open(JournalPath(), TNativeFile::TMode::Update)
        && !left.Open(JournalPath(), TNativeFile::TMode::Read)) {
        // None, or no journal: a link, a pipe, a directory of the name.
        // What can go goes; the update then runs without a journal.
        TNativeFile::Remove(JournalPath());
        return true;
    }
    // A journal cut short by a kill was written before the record, so the
    // record was never touched. One that a stranger put there, or that was
    // written for another file or another state of this one, is none of
    // this file's.
    const auto entry = DecodeHeroJournal(left.ReadAt(0, JournalSize + 1));
    const bool applies = entry && BelongsTo(left, *entry, results);
    if (applies && !PutBack(results, *entry))
        return false;
    Clear(results, left);
    return true;
}

bool WriteHeroJournal(const TNativeFile& results, const THeroJournalEntry& entry)
{
    TNativeFile journal;
    if (!journal.Open(JournalPath(), TNativeFile::TMode::CreateNew, &results)
        && !OpenLeftJournal(journal, results))
        return false;
    // The journal's name is on the disk before the record is touched, where
    // the folder can be synced at all.
    if (journal.WriteAt(0, EncodeHeroJournal(entry)) && journal.Resize(JournalSize) && journal.SyncData()) {
        TNativeFile::SyncFolderOf(JournalPath());
        return true;
    }
    Clear(results, journal);
    return false;
}

void ClearHeroJournal(const TNativeFile& results)
{
    TNativeFile journal;
    journal.Open(JournalPath(), TNativeFile::TMode::Update);
    Clear(results, journal);
}

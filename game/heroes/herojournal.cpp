#include "game/heroes/herojournal.h"

#include "game/heroes/herorecord.h"
#include "game/heroes/nativefile.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

namespace {

// 0 magic, 8 offset, 16 size before, 24 length of the old bytes,
// 25 old bytes (72, zero past the length), 97 new bytes (72), 169 SHA-256
// of everything before it.
constexpr char Magic[] = "WAVJRNL1";
constexpr int MagicSize = 8;
constexpr int OffsetAt = 8;
constexpr int SizeBeforeAt = 16;
constexpr int BeforeLengthAt = 24;
constexpr int BeforeAt = 25;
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

bool Clear(const TNativeFile& results, TNativeFile& journal, bool writable)
{
    journal.Close();
    if (TNativeFile::Remove(JournalPath()))
        return true;
    // A shared folder may forbid removing another's file, not emptying it;
    // an empty journal holds nothing. A link to the results file is never
    // emptied.
    return writable && journal.Open(JournalPath(), TNativeFile::TMode::OwnUpdate)
        && !journal.SameFileAs(results) && journal.Resize(0);
}

} // namespace

QByteArray EncodeHeroJournal(const THeroJournalEntry& entry)
{
    QByteArray bytes(ChecksumAt, '\0');
    char* raw = bytes.data();
    std::copy_n(Magic, MagicSize, raw);
    qToLittleEndian<qint64>(entry.Offset, raw + OffsetAt);
    qToLittleEndian<qint64>(entry.SizeBefore, raw + SizeBeforeAt);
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
    entry.Before = QByteArray(raw + BeforeAt, beforeLength);
    entry.After = QByteArray(raw + AfterAt, HeroRecordSize);
    if (!IsWhole(entry))
        return std::nullopt;
    return entry;
}

bool RollBackLeftJournal(TNativeFile& results)
{
    TNativeFile left;
    const bool writable = left.Open(JournalPath(), TNativeFile::TMode::OwnUpdate);
    if (!writable && !left.Open(JournalPath(), TNativeFile::TMode::OwnRead)) {
        // None, or no journal of ours: a link, a pipe, a directory of the
        // name. What can go goes; the update then runs without a journal.
        TNativeFile::Remove(JournalPath());
        return true;
    }
    const auto entry = DecodeHeroJournal(left.ReadAt(0, JournalSize + 1));
    // A journal cut short by a kill was written before the record, so the
    // record was never touched. One that a stranger put there, or that
    // reaches past the file, is none of this file's.
    if (!entry || entry->Offset > results.Size() || !left.OwnerCanWrite(results)
        || left.SameFileAs(results)) {
        Clear(results, left, writable);
        return true;
    }
    return PutBack(results, *entry) && Clear(results, left, writable);
}

bool WriteHeroJournal(const TNativeFile& results, const THeroJournalEntry& entry)
{
    TNativeFile journal;
    if (!journal.Open(JournalPath(), TNativeFile::TMode::CreateNew, &results))
        return false;
    if (journal.WriteAt(0, EncodeHeroJournal(entry)) && journal.SyncData())
        return true;
    journal.Close();
    TNativeFile::Remove(JournalPath());
    return false;
}

void ClearHeroJournal(const TNativeFile& results)
{
    TNativeFile journal;
    Clear(results, journal, true);
}

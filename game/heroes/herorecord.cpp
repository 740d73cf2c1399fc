/*
 * Converts a results record between its stored bytes and THeroRecord. Decoding and encoding use
 * the same offsets and carry the filler bytes and an oversized name length through unchanged, so a
 * full record decoded and encoded again gives the same bytes. Limits apply only on use: the name
 * is cut when it is asked for, a sum when it is formed.
 */
#include "game/heroes/herorecord.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The fields leave no gap: 1 + 50 = 51 for the first filler, 64 + 4 = 68 for the level, 69 + 3 =
// 72 for the end.
enum TRecordOffset {
    NameLengthAt = HeroNameLengthAt,
    NameAt = HeroNameAt,
    Filler1At = 51,
    WinsAt = 52,
    LossesAt = 56,
    EnemyHitsAt = 60,
    ShotsAt = 64,
    LevelAt = HeroLevelAt,
    Filler2At = 69,
};

qint32 ReadInt32(const char* bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes + at);
}

void WriteInt32(char* bytes, int at, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes + at);
}

} // namespace

QByteArray THeroRecord::NameBytes() const
{
    // A damaged length of 200 gives 50 bytes and never reads past the array.
    return QByteArray(Name, std::min<int>(NameLength, HeroNameMax));
}

THeroRecord DecodeHeroRecord(QByteArrayView bytes)
{
    char raw[HeroRecordSize] = {};
    // An empty view may have no data at all; a short one is padded with zeros.
    if (!bytes.isEmpty())
        std::memcpy(raw, bytes.data(), std::min<qsizetype>(bytes.size(), HeroRecordSize));

    THeroRecord record;
    record.NameLength = quint8(raw[NameLengthAt]);
    std::memcpy(record.Name, raw + NameAt, HeroNameMax);
    record.Filler1 = quint8(raw[Filler1At]);
    record.Wins = ReadInt32(raw, WinsAt);
    record.Losses = ReadInt32(raw, LossesAt);
    record.EnemyHits = ReadInt32(raw, EnemyHitsAt);
    record.Shots = ReadInt32(raw, ShotsAt);
    record.Level = quint8(raw[LevelAt]);
    std::memcpy(record.Filler2, raw + Filler2At, sizeof record.Filler2);
    return record;
}

QByteArray EncodeHeroRecord(const THeroRecord& record)
{
    QByteArray bytes(HeroRecordSize, '\0');
    char* raw = bytes.data();
    raw[NameLengthAt] = char(record.NameLength);
    std::memcpy(raw + NameAt, record.Name, HeroNameMax);
    raw[Filler1At] = char(record.Filler1);
    WriteInt32(raw, WinsAt, record.Wins);
    WriteInt32(raw, LossesAt, record.Losses);
    WriteInt32(raw, EnemyHitsAt, record.EnemyHits);
    WriteInt32(raw, ShotsAt, record.Shots);
    raw[LevelAt] = char(record.Level);
    std::memcpy(raw + Filler2At, record.Filler2, sizeof record.Filler2);
    return bytes;
}

qint32 SaturatingAdd(qint32 a, qint32 b)
{
    // In 64 bits the sum of two 32-bit values cannot overflow: 2147483647 + 1 is formed whole,
    // then clamped back to 2147483647.
    const qint64 sum = qint64(a) + qint64(b);
    return qint32(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

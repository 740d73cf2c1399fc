#pragma once
// One record of the results file: 72 bytes, little-endian, in this order.
//
//   0  length of the name, 0..50     52 Wins        64 Shots
//   1  the name, 50 Windows-1251     56 Losses      68 Level
//  51  filler                        60 EnemyHits   69 filler, 3 bytes
//
// The bytes are read and written field by field, so the file is the same
// whatever the compiler's packing and the machine's byte order.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

inline constexpr int HeroRecordSize = 72;
inline constexpr int HeroNameMax = 50;
// Where the bytes that identify a record lie, for matching them unread.
inline constexpr int HeroNameLengthAt = 0;
inline constexpr int HeroNameAt = 1;
inline constexpr int HeroLevelAt = 68;

struct THeroRecord {
    quint8 NameLength = 0; // as stored; a value over 50 counts as 50
    char Name[HeroNameMax] = {}; // Windows-1251; zero past the length in records we write
    quint8 Filler1 = 0;
    qint32 Wins = 0;
    qint32 Losses = 0;
    qint32 EnemyHits = 0; // the computer's score at the end of each won game, summed
    qint32 Shots = 0; // the player's shots in every game, summed
    quint8 Level = 0; // 0 "Юнга", 1 "Матрос", 2 "Капитан", 3 "Нептун"
    quint8 Filler2[3] = {};

    // The name's bytes, as many as the length says but never more than 50.
    QByteArray NameBytes() const;
};
// The members mirror the file's layout for the reader; nothing copies the struct whole.
static_assert(sizeof(THeroRecord) == HeroRecordSize);

// Bytes past the end of a short input read as zeros.
THeroRecord DecodeHeroRecord(QByteArrayView bytes);
QByteArray EncodeHeroRecord(const THeroRecord& record);

// Counters of a hostile file may sit next to the 32-bit limit; a sum stops there.
qint32 SaturatingAdd(qint32 a, qint32 b);

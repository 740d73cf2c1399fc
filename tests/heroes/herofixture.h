#pragma once
// Shared by the results-file suites: every test runs in an empty temporary
// current directory, where the results file is read and written by name.

#include "game/heroes/herofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

class TTempCurrentDir {
public:
    // False when the directory could not be made or entered.
    bool Enter()
    {
        Previous = QDir::currentPath();
        Dir = std::make_unique<QTemporaryDir>();
        return Dir->isValid() && QDir::setCurrent(Dir->path());
    }
    void Leave()
    {
        QDir::setCurrent(Previous);
        Dir.reset();
    }
    QString Path() const { return Dir->path(); }

private:
    QString Previous;
    std::unique_ptr<QTemporaryDir> Dir;
};

// Everything in a folder, hidden files, links and pipes too.
inline QStringList FolderEntries(const QDir& folder = QDir())
{
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

inline QByteArray HeroFileBytes()
{
    QFile file(QString::fromLatin1(HeroFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteHeroFileBytes(const QByteArray& bytes)
{
    QFile file(QString::fromLatin1(HeroFileName));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline THeroRecord MakeRecord(const QByteArray& name, int level, qint32 wins, qint32 losses,
                              qint32 enemyHits, qint32 shots)
{
    THeroRecord record;
    record.NameLength = quint8(name.size());
    std::memcpy(record.Name, name.constData(), size_t(std::min<qsizetype>(name.size(), HeroNameMax)));
    record.Level = quint8(level);
    record.Wins = wins;
    record.Losses = losses;
    record.EnemyHits = enemyHits;
    record.Shots = shots;
    return record;
}

inline QByteArray RecordBytes(const QByteArray& name, int level, qint32 wins, qint32 losses,
                              qint32 enemyHits, qint32 shots)
{
    return EncodeHeroRecord(MakeRecord(name, level, wins, losses, enemyHits, shots));
}

// The record in slot `index` of raw file bytes.
inline THeroRecord SlotRecord(const QByteArray& bytes, qint64 index)
{
    return DecodeHeroRecord(bytes.mid(index * HeroRecordSize, HeroRecordSize));
}

// Thousands of damaged results files, made from sound ones by a fixed-seed
// generator, go through the reader, the lookup, the update and the hall of
// fame: nothing crashes, and every record but the one a game goes to keeps
// its bytes.

#include "common/cp1251.h"
#include "game/heroes/HeroBook.h"
#include "tests/heroes/herofixture.h"

#include <QApplication>
#include <QScopeGuard>
#include "game/heroes/herolistmodel.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <random>

namespace {

// Only the generator's raw output is used: std::mt19937 is the same
// everywhere, the standard distributions are not.
class TDice {
public:
    explicit TDice(quint32 seed) : Engine(seed) {}
    quint32 Next() { return quint32(Engine()); }
    int Below(int n) { return int(Next() % quint32(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    std::mt19937 Engine;
};

const QStringList Names = {QStringLiteral("НЕМО"), QStringLiteral("немо"), QStringLiteral("ВАСЯ"),
                           QStringLiteral("A"), QString(), QString(50, QChar(u'Ж'))};

qint32 Count(TDice& dice)
{
    switch (dice.Below(4)) {
    case 0:
        return std::numeric_limits<qint32>::max() - dice.Below(300);
    case 1:
        return -dice.Below(1000);
    default:
        return dice.Below(5000);
    }
}

struct TPlayer {
    QString Name;
    int Level = 0;
};

TPlayer AnyPlayer(TDice& dice)
{
    return {Names[dice.Below(int(Names.size()))], dice.Below(4)};
}

QByteArray SoundFile(TDice& dice, QList<TPlayer>& players)
{
    QByteArray file;
    for (int records = 1 + dice.Below(8); records > 0; --records) {
        players += AnyPlayer(dice);
        file += RecordBytes(HeroNameBytes(players.last().Name), players.last().Level, Count(dice),
                            Count(dice), Count(dice), Count(dice));
    }
    return file;
}

enum TMutation { BitFlips, Insertions, Truncation, HugeLengths, Mixed };

void Mutate(QByteArray& file, TMutation kind, TDice& dice)
{
    const int steps = kind == Mixed ? 1 + dice.Below(6) : 1 + dice.Below(3);
    for (int step = 0; step < steps; ++step) {
        const TMutation now = kind == Mixed ? TMutation(dice.Below(Mixed)) : kind;
        const int size = int(file.size());
        switch (now) {
        case BitFlips:
            if (size > 0)
                file[dice.Below(size)] ^= char(1 << dice.Below(8));
            break;
        case Insertions: {
            QByteArray inserted;
            for (int n = 1 + dice.Below(20); n > 0; --n)
                inserted += char(dice.Next());
            file.insert(dice.Below(size + 1), inserted);
            break;
        }
        case Truncation:
            file.truncate(dice.Below(size + 1));
            break;
        case HugeLengths:
            if (size >= HeroRecordSize)
                file[dice.Below(size / HeroRecordSize) * HeroRecordSize] = char(51 + dice.Below(205));
            break;
        case Mixed:
            break;
        }
    }
}

QByteArray Slot(const QByteArray& file, qint64 index)
{
    return file.mid(index * HeroRecordSize, HeroRecordSize);
}

// The lookup worked out from the bytes alone.
qint64 FirstMatch(const QByteArray& file, const QByteArray& name, int level)
{
    for (qint64 i = 0; i < file.size() / HeroRecordSize; ++i) {
        const QByteArray slot = Slot(file, i);
        const int length = std::min(int(quint8(slot[0])), HeroNameMax);
        if (quint8(slot[68]) == level && slot.mid(1, length) == name)
            return i;
    }
    return -1;
}

qint32 Sum(qint64 a, qint64 b)
{
    return qint32(std::clamp<qint64>(a + b, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// Each round records a game, which flushes the file to the disk; under
// wine every flush waits on the host's own, so there a quarter of the
// rounds keeps the suite well inside its bound on a busy disk. The bytes
// are read the same way on every system, and fuzzed in full elsewhere.
#ifdef Q_OS_WIN
constexpr int Rounds = 200;
#else
constexpr int Rounds = 800;
#endif

} // namespace

class TestHeroFuzz : public QObject {
    Q_OBJECT
    TTempCurrentDir current;

private slots:
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

    void damagedFilesKeepTheirSoundRecords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("bit flips") << int(BitFlips) << 101u;
        QTest::newRow("byte insertions") << int(Insertions) << 202u;
        QTest::newRow("truncations") << int(Truncation) << 303u;
        QTest::newRow("huge length bytes") << int(HugeLengths) << 404u;
        QTest::newRow("all of them") << int(Mixed) << 505u;
    }
    void damagedFilesKeepTheirSoundRecords()
    {
        QFETCH(int, kind);
        QFETCH(quint32, seed);
        TDice dice(seed);
        THeroListModel list;
        for (int round = 0; round < Rounds; ++round) {
            const auto where = qScopeGuard([&] {
                if (QTest::currentTestFailed())
                    qWarning("failed in round %d", round);
            });
            QList<TPlayer> players;
            QByteArray file = SoundFile(dice, players);
            Mutate(file, TMutation(kind), dice);
            QVERIFY(WriteHeroFileBytes(file));
            const qint64 whole = file.size() / HeroRecordSize;

            // Every whole record is read, in order, and gives back its bytes.
            qint64 next = 0;
            bool sameBytes = true;
            ForEachHeroRecord([&](qint64 index, const THeroRecord& record) {
                sameBytes = sameBytes && index == next++ && EncodeHeroRecord(record) == Slot(file, index)
                    && record.NameBytes().size() <= HeroNameMax;
                return true;
            });
            QCOMPARE(next, whole);
            QVERIFY(sameBytes);

            // Mostly a player of the file, whose record may or may not have survived.
            const TPlayer player = dice.OneIn(4) ? AnyPlayer(dice) : players[dice.Below(int(players.size()))];
            const QString name = player.Name;
            const int level = player.Level;
            const qint64 match = FirstMatch(file, HeroNameBytes(name), level);
            THeroRecord old;
            QCOMPARE(FindHeroRecord(name, level, old), match);
            if (match >= 0)
                QCOMPARE(EncodeHeroRecord(old), Slot(file, match));

            FillHeroList(&list, level);
            int ofLevel = 0;
            for (qint64 i = 0; i < whole; ++i)
                ofLevel += quint8(file[int(i * HeroRecordSize + 68)]) == level;
            QCOMPARE(list.rowCount(), ofLevel);

            const int won = dice.Below(2);
            const int shots = dice.Below(101);
            const int enemyHits = won ? dice.Below(21) : 0;
            RecordGameResult(won, level, shots, enemyHits, name);

            const QByteArray after = HeroFileBytes();
            const qint64 target = match >= 0 ? match : whole;
            QCOMPARE(after.size(), match >= 0 ? file.size() : (whole + 1) * HeroRecordSize);
            for (qint64 i = 0; i < whole; ++i)
                if (i != target)
                    QCOMPARE(Slot(after, i), Slot(file, i));
            if (match >= 0)
                QCOMPARE(after.mid(whole * HeroRecordSize), file.mid(whole * HeroRecordSize));
            const THeroRecord base = match >= 0 ? old : THeroRecord();
            QCOMPARE(Slot(after, target),
                     RecordBytes(HeroNameBytes(name), level, Sum(base.Wins, won), Sum(base.Losses, 1 - won),
                                 Sum(base.EnemyHits, enemyHits), Sum(base.Shots, shots)));
        }
    }
};

QTEST_MAIN(TestHeroFuzz)
#include "test_herofuzz.moc"

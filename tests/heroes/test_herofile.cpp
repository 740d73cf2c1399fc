// The results file: its byte layout, how games add up, what a damaged file
// does, and several copies of the game writing at once, killed or stopped.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herolistmodel.h"
#include "game/heroes/herolock.h"
#include "game/heroes/nativefile.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Checks the results file by running real recordings in a temporary current folder and comparing
// the resulting bytes with records worked out in advance. Table-driven tests seed or grow the
// file, call RecordGameResult or the readers, and compare the touched record and its neighbours.
// The tests with several processes start this same binary again; main sends such a copy to a child
// mode before Qt Test sees the arguments. Parent and child then keep in step through lines on the
// child's standard input and output, so the order of start, wait for a line, act and release
// matters.
struct TGame {
    int Won = 0;
    int Level = 0;
    int Shots = 0;
    int EnemyHits = 0;
    QString Name;
};

// One record as a test expects it in the file. The counters are 32 bits wide like those on disk,
// so limits such as Max32 can be written down directly.
struct TExpected {
    // Bytes as stored, in Windows-1251, where TGame holds the player's name as a QString: "НЕМО"
    // is CD C5 CC CE here.
    QByteArray Name;
    int Level = 0;
    qint32 Wins = 0;
    qint32 Losses = 0;
    qint32 EnemyHits = 0;
    qint32 Shots = 0;
};

// The _data functions put these types into test columns, and addColumn and QFETCH need a metatype
// for them.
Q_DECLARE_METATYPE(QList<TGame>)
Q_DECLARE_METATYPE(QList<TExpected>)
Q_DECLARE_METATYPE(TExpected)

namespace {

constexpr qint32 Max32 = std::numeric_limits<qint32>::max();

// The games one child process of the concurrency test records, by number.
TGame ChildGame(int number, const QString& name, int level)
{
    // The result depends on the number alone, so the parent can add up the same games without
    // hearing from the child. Number 0 is a loss with 1 shot; number 22 is a win with 23 shots and
    // 1 hit. A loss has no hits.
    const bool won = number % 3 != 0;
    return {won ? 1 : 0, level, 1 + number % 100, won ? number % 21 : 0, name};
}

QString ChildName(int child)
{
    return QStringLiteral("БОЕЦ %1").arg(child);
}

const QString SharedName = QStringLiteral("ОБЩИЙ");
constexpr int SharedLevel = 1;

void Record(const TGame& game)
{
    RecordGameResult(game.Won, game.Level, game.Shots, game.EnemyHits, game.Name);
}

// The modes RunChild handles. main looks here first and hands other arguments to RunRecorderChild,
// so a new mode in RunChild has to be listed here as well.
const QStringList ChildModes = {QStringLiteral("--record-games"), QStringLiteral("--write-slowly")};

// ЖИВУЧИЙ with as many wins as shots: a record read half written breaks that.
QByteArray SurvivorRecord(qint32 games)
{
    // The order is name, level, wins, losses, enemy hits, shots. The number of games goes in as
    // wins and as shots, which makes the whole record computable from its wins.
    return RecordBytes(HeroNameBytes(QStringLiteral("ЖИВУЧИЙ")), 0, games, 0, 0, games);
}

// The test binary started again with one of the child modes as its first argument.
int RunChild(const QStringList& args)
{
    // value() gives an empty string for an argument that is not there, so a short command line
    // falls through to the return at the end.
    const QString mode = args.value(1);
    EndChildAfter(ChildLifeMilliseconds);
    if (mode == QLatin1String("--record-games")) {
        const int child = args.value(2).toInt();
        const int games = args.value(3).toInt();
        WaitForParent(); // all children start together
        for (int number = 0; number < games; ++number) {
            // Two recordings for each number: one into the record that all children fight over,
            // one into the child's own. A lost update shows in the first, a mixed-up record in the
            // second.
            Record(ChildGame(number, SharedName, SharedLevel));
            Record(ChildGame(number, ChildName(child), child % 4));
        }
        return 0;
    }
    if (mode == QLatin1String("--write-slowly")) {
        // A writer that holds the writers' locks as the game holds them,
        // but writes its record in pieces, as over a slow network; then the
        // next game, a moment later.
        TNativeFile file;
        // The parent has written the file before it starts this child. The exit code 2 tells a
        // failed open from an unknown mode, which ends with 1.
        if (!file.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::Update))
            return 2;
        // Starts at 2 because the parent's file already stands at 1, so the first write changes
        // the record. The loop has no end of its own; the parent kills the process.
        for (qint32 games = 2;; ++games) {
            // The pause comes before the lock is taken, so readers get a moment with no write
            // under way.
            QThread::msleep(1);
            // Made anew for each game and destroyed at the end of the pass, after the records
            // guard declared below it. The file is declared outside the loop and outlives both.
            THeroWriterLock lock;
            while (lock.TryTake(file) != TNativeFile::TLock::Taken)
                QThread::msleep(1);
            const TRecordsGuard writing(file, TNativeFile::TLockKind::Exclusive);
            const QByteArray record = SurvivorRecord(games);
            // Apart at the wins and at the shots, each pause far shorter
            // than a reader's patience.
            for (const auto& [from, to] : {std::pair{0, 53}, {53, 65}, {65, HeroRecordSize}}) {
                file.WriteAt(from, record.mid(from, to - from));
                QThread::usleep(300);
            }
            // Said once, after the first complete record, so the parent begins to read while this
            // loop is already running.
            if (games == 2)
                PrintLine("writing");
        }
    }
    return 1;
}

#ifdef Q_OS_UNIX
// The process that holds a lock on any byte of the results file, or 0.
pid_t LockHolder()
{
    // POSIX drops a process's record locks on a file when it closes any descriptor of that file.
    // Calling this while the process itself holds such a lock would therefore release it.
    const int descriptor = ::open(HeroFileName, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    // Start and length stay zero, which stands for the whole file however long it grows. Asking
    // for a write lock makes shared locks count as conflicts too.
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool asked = ::fcntl(descriptor, F_GETLK, &query) == 0;
    ::close(descriptor);
    // F_GETLK sets the type to F_UNLCK when nothing conflicts; otherwise it fills in the holder.
    // It does not report locks of the calling process itself.
    return asked && query.l_type != F_UNLCK ? query.l_pid : 0;
}
#endif

} // namespace

class TestHeroFile : public QObject {
    Q_OBJECT
    TTempCurrentDir current;

private slots:
    // Qt Test calls init before and cleanup after each data row, so no row builds on the file of
    // another. If entering the folder fails, the row's test body is not run.
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

    // Bytes worked out by hand from the layout.
    void writesTheLayoutByteForByte_data()
    {
        QTest::addColumn<QList<TGame>>("games");
        QTest::addColumn<QByteArray>("file");
        const QString nemo = QStringLiteral("НЕМО");
        // 52 bytes: the length 4, four letters, 46 zeros up to the full 50 of the name, and one
        // filler byte. The zeros are hex digits here, hence two for each byte.
        const QByteArray nameField = "04" "cdc5ccce" + QByteArray(46 * 2, '0') + "00";
        QTest::newRow("one win at level 2")
            << QList<TGame>{{1, 2, 37, 5, nemo}}
            << QByteArray::fromHex(nameField + "01000000" "00000000" "05000000" "25000000" "02" "000000");
        // The counters are little-endian: 37 and 200 shots make 237, which is ed 00 00 00. The
        // loss adds one to the second counter and leaves the hits at 5.
        QTest::newRow("then a loss with 200 shots")
            << QList<TGame>{{1, 2, 37, 5, nemo}, {0, 2, 200, 0, nemo}}
            << QByteArray::fromHex(nameField + "01000000" "01000000" "05000000" "ed000000" "02" "000000");
        QTest::newRow("ascii name at level 3")
            << QList<TGame>{{0, 3, 255, 0, QStringLiteral("Ab")}}
            << QByteArray::fromHex("02" "4162" + QByteArray(48 * 2, '0') + "00"
                                   "00000000" "01000000" "00000000" "ff000000" "03" "000000");
    }
    void writesTheLayoutByteForByte()
    {
        QFETCH(QList<TGame>, games);
        QFETCH(QByteArray, file);
        // Checks the table before the program: fromHex skips characters that are not hex digits,
        // so a slip in a row would otherwise show up as a wrong file.
        QCOMPARE(file.size(), HeroRecordSize);
        for (const TGame& game : games)
            Record(game);
        QCOMPARE(HeroFileBytes(), file);
    }

    void readsTheLayoutFieldByField()
    {
        // The bytes of each number differ or sit at a limit, so a swapped byte order or a shifted
        // field cannot pass. The 48 bytes of AA behind "Ab" must stay out of the name, because the
        // length byte says 2.
        const QByteArray bytes = QByteArray::fromHex(
            "02" "4162" + QByteArray(48 * 2, 'a') + "5a"
            "04030201" "ffffff7f" "feffffff" "45230100" "03" "0b0c0d");
        QVERIFY(WriteHeroFileBytes(bytes));
        THeroRecord record;
        QCOMPARE(FindHeroRecord(QStringLiteral("Ab"), 3, record), 0);
        QCOMPARE(record.NameBytes(), QByteArray("Ab"));
        // The file has 04 03 02 01, lowest byte first.
        QCOMPARE(record.Wins, 0x01020304);
        QCOMPARE(record.Losses, Max32);
        QCOMPARE(record.EnemyHits, -2);
        QCOMPARE(record.Shots, 0x00012345);
        QCOMPARE(record.Level, quint8(3));
        // Every byte comes back, those this program would have left zero as well.
        QCOMPARE(EncodeHeroRecord(record), bytes);
    }

    void addsGamesUp_data()
    {
        QTest::addColumn<QList<TGame>>("games");
        QTest::addColumn<QList<TExpected>>("records");
        const QString nemo = QStringLiteral("НЕМО");
        const QByteArray nemoBytes = "\xCD\xC5\xCC\xCE";
        QTest::newRow("first game")
            << QList<TGame>{{1, 2, 40, 5, nemo}}
            << QList<TExpected>{{nemoBytes, 2, 1, 0, 5, 40}};
        QTest::newRow("a loss adds its shots, not hits")
            << QList<TGame>{{1, 2, 40, 5, nemo}, {0, 2, 30, 0, nemo}}
            << QList<TExpected>{{nemoBytes, 2, 1, 1, 5, 70}};
        // A win is the value 1 exactly. Of these three games just the last one counts as won,
        // while the shots of all three add up to 60.
        QTest::newRow("won other than 1 is a loss")
            << QList<TGame>{{2, 0, 10, 0, nemo}, {-1, 0, 20, 0, nemo}, {1, 0, 30, 4, nemo}}
            << QList<TExpected>{{nemoBytes, 0, 1, 2, 4, 60}};
        // Name and level together are the key. The third game goes back to the level 0 record,
        // giving 40 + 60 = 100 shots there.
        QTest::newRow("two levels, two records")
            << QList<TGame>{{1, 0, 40, 5, nemo}, {1, 3, 50, 6, nemo}, {0, 0, 60, 0, nemo}}
            << QList<TExpected>{{nemoBytes, 0, 1, 1, 5, 100}, {nemoBytes, 3, 1, 0, 6, 50}};
        // The stored bytes are compared as they are: CD C5 CC CE and CD E5 EC EE make two records
        // although the names differ in case alone.
        QTest::newRow("letter case tells names apart")
            << QList<TGame>{{1, 1, 40, 5, nemo}, {1, 1, 50, 6, QStringLiteral("Немо")}}
            << QList<TExpected>{{nemoBytes, 1, 1, 0, 5, 40}, {"\xCD\xE5\xEC\xEE", 1, 1, 0, 6, 50}};
        // An update stays where the record was and a new pair goes to the end, so the order is
        // that of each player's first game: A, B, C.
        QTest::newRow("records keep their places")
            << QList<TGame>{{1, 0, 1, 1, "A"}, {1, 0, 2, 2, "B"}, {0, 0, 3, 0, "A"},
                           {1, 0, 4, 4, "C"}, {0, 0, 5, 0, "B"}}
            << QList<TExpected>{{"A", 0, 1, 1, 1, 4}, {"B", 0, 1, 1, 2, 7}, {"C", 0, 1, 0, 4, 4}};
        const QString longName = QString(60, QChar(u'Я'));
        // In Windows-1251 each of these letters takes one byte, so 50 of the 60 fit. The second
        // game passes the shortened name and must reach the same record.
        QTest::newRow("a long name is cut to 50 bytes, then still found")
            << QList<TGame>{{1, 0, 10, 1, longName}, {1, 0, 10, 1, longName.left(50)}}
            << QList<TExpected>{{QByteArray(50, '\xDF'), 0, 2, 0, 2, 20}};
        // The name is converted before the search, so a name that really consists of question
        // marks shares the record.
        QTest::newRow("what Windows-1251 lacks is stored as ?")
            << QList<TGame>{{1, 0, 10, 1, QStringLiteral("Ä★1")}, {1, 0, 10, 1, QStringLiteral("??1")}}
            << QList<TExpected>{{"??1", 0, 2, 0, 2, 20}};
        // 258 is 0x102, so the level kept is 2 and the second game finds the same record.
        QTest::newRow("the low byte of the level")
            << QList<TGame>{{1, 258, 10, 1, nemo}, {1, 2, 10, 1, nemo}}
            << QList<TExpected>{{nemoBytes, 2, 2, 0, 2, 20}};
        // An empty name is a player like any other, stored with length 0 and found again by the
        // second game.
        QTest::newRow("an empty name")
            << QList<TGame>{{1, 0, 10, 1, QString()}, {0, 0, 5, 0, QString()}}
            << QList<TExpected>{{QByteArray(), 0, 1, 1, 1, 15}};
    }
    void addsGamesUp()
    {
        QFETCH(QList<TGame>, games);
        QFETCH(QList<TExpected>, records);
        for (const TGame& game : games)
            Record(game);
        const QByteArray bytes = HeroFileBytes();
        // The exact size also rules out a second record for a pair that should have been merged.
        QCOMPARE(bytes.size(), records.size() * HeroRecordSize);
        for (int i = 0; i < records.size(); ++i) {
            const THeroRecord expected = MakeRecord(records[i].Name, records[i].Level,
                                                    records[i].Wins, records[i].Losses,
                                                    records[i].EnemyHits, records[i].Shots);
            QCOMPARE(bytes.mid(i * HeroRecordSize, HeroRecordSize), EncodeHeroRecord(expected));
        }
        // The lock and the temporary copy are gone again.
        QCOMPARE(FolderEntries(),
                 QStringList{QString::fromLatin1(HeroFileName)});
    }

    void findsTheFirstRecordOfNameAndLevel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("index");
        QTest::newRow("first") << "A" << 0 << qint64(0);
        QTest::newRow("same name, other level") << "A" << 1 << qint64(2);
        // Records 1 and 3 both hold B at level 0; the lower index is the answer.
        QTest::newRow("the first of two alike") << "B" << 0 << qint64(1);
        QTest::newRow("other case") << "a" << 0 << qint64(-1);
        // The file has "ABC" at level 1, so this row would match if the shorter length decided the
        // comparison.
        QTest::newRow("a prefix is no match") << "AB" << 1 << qint64(-1);
        // Recording cuts a level to its low byte, but the lookup does not: cut down, 256 would be
        // 0 and match record 0.
        QTest::newRow("level out of range") << "A" << 256 << qint64(-1);
        QTest::newRow("no level") << "A" << -1 << qint64(-1);
    }
    void findsTheFirstRecordOfNameAndLevel()
    {
        QFETCH(QString, name);
        QFETCH(int, level);
        QFETCH(qint64, index);
        QVERIFY(WriteHeroFileBytes(RecordBytes("A", 0, 1, 0, 0, 0) + RecordBytes("B", 0, 2, 0, 0, 0)
                                   + RecordBytes("A", 1, 3, 0, 0, 0) + RecordBytes("B", 0, 4, 0, 0, 0)
                                   + RecordBytes("ABC", 1, 5, 0, 0, 0)));
        // A record with recognisable contents goes in, to show that a failed lookup leaves the
        // caller's record as it was.
        THeroRecord record = MakeRecord("untouched", 9, 9, 9, 9, 9);
        const QByteArray before = EncodeHeroRecord(record);
        QCOMPARE(FindHeroRecord(name, level, record), index);
        const QByteArray expected = index < 0 ? before
                                              : HeroFileBytes().mid(index * HeroRecordSize, HeroRecordSize);
        QCOMPARE(EncodeHeroRecord(record), expected);
    }

    // Three records this program would not have written quite so (bytes
    // past the name and in the fillers), then a partial fourth.
    void updateInPlaceKeepsEveryOtherByte_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last whole one") << 2;
    }
    void updateInPlaceKeepsEveryOtherByte()
    {
        QFETCH(int, index);
        const QByteArray names[3] = {"ALPHA", "BRAVO", "CHARLIE"};
        QByteArray file;
        for (int i = 0; i < 3; ++i) {
            THeroRecord record = MakeRecord(names[i], 1, 10 + i, 20 + i, 30 + i, 40 + i);
            // The longest of the three names has seven letters, so byte 40 lies in the unused part
            // of the name field.
            record.Name[40] = char(0x5A);
            record.Filler1 = 0x11;
            record.Filler2[2] = 0x22;
            file += EncodeHeroRecord(record);
        }
        // Twelve bytes, far less than a whole record, so a fourth record must not be seen and the
        // tail must stay.
        file += QByteArray("partial tail");
        QVERIFY(WriteHeroFileBytes(file));

        // A loss with 7 shots, so for the first row losses go from 20 to 21 and shots from 40 to
        // 47, while wins and hits stand still.
        RecordGameResult(0, 1, 7, 0, QString::fromLatin1(names[index]));

        const QByteArray after = HeroFileBytes();
        QCOMPARE(after.size(), file.size());
        const qint64 at = qint64(index) * HeroRecordSize;
        QCOMPARE(after.left(at), file.left(at));
        QCOMPARE(after.mid(at + HeroRecordSize), file.mid(at + HeroRecordSize));
        // The touched record is compared with a freshly built one, so the marks set above are
        // expected back in its neighbours but not here.
        QCOMPARE(after.mid(at, HeroRecordSize),
                 RecordBytes(names[index], 1, 10 + index, 21 + index, 30 + index, 47 + index));
    }

    void appendsWherePartialRecordBegins_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("partial");
        // 0 is the plain append, 1 leaves just the length byte, 35 ends within the name, and 71
        // lacks a single filler byte, so even its counters are complete.
        for (int records : {0, 1, 3})
            for (int partial : {0, 1, 35, 71})
                QTest::addRow("%d records and %d bytes", records, partial) << records << partial;
    }
    void appendsWherePartialRecordBegins()
    {
        QFETCH(int, records);
        QFETCH(int, partial);
        QByteArray file;
        for (int i = 0; i < records; ++i)
            file += RecordBytes(QByteArray("P") + QByteArray::number(i), 0, i, i, i, i);
        // The partial record even starts like a record of the player.
        file += RecordBytes("NEW", 0, 5, 5, 5, 5).left(partial);
        QVERIFY(WriteHeroFileBytes(file));
        THeroRecord unused;
        // However complete the partial record looks, the lookup must not find it.
        QCOMPARE(FindHeroRecord(QStringLiteral("NEW"), 0, unused), qint64(-1));

        RecordGameResult(1, 0, 9, 3, QStringLiteral("NEW"));

        const QByteArray after = HeroFileBytes();
        // The new record starts where the partial one began: one record and 35 bytes are 107
        // bytes, and become 144 rather than 179.
        QCOMPARE(after.size(), (records + 1) * HeroRecordSize);
        QCOMPARE(after.left(records * HeroRecordSize), file.left(records * HeroRecordSize));
        // The win count is 1 and not 6, so nothing of the partial record's fives is carried over.
        QCOMPARE(after.mid(records * HeroRecordSize), RecordBytes("NEW", 0, 1, 0, 3, 9));
    }

    // Each file gets a won game of `name`: the record found (or none, for an
    // append) takes the game, every other byte stays.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("found");
        QTest::addColumn<TExpected>("after");
        const QString nemo = QStringLiteral("НЕМО");
        const QByteArray nemoBytes = "\xCD\xC5\xCC\xCE";
        const QByteArray zs(50, 'Z');
        // The standard fixes the sequence of mt19937 for a given seed, so a failing row can be
        // repeated.
        std::mt19937 random(1234);
        QByteArray garbage;
        for (int i = 0; i < 1000; ++i)
            garbage += char(random());

        // The name fills its 50 bytes, so cutting the length to 50 yields exactly the name
        // searched for, and the game is added to this record.
        QByteArray longLength = RecordBytes(zs, 1, 3, 4, 5, 6);
        longLength[0] = char(255);
        QTest::newRow("length byte 255 reads as 50")
            << longLength << QString::fromLatin1(zs) << qint64(0) << TExpected{zs, 1, 4, 4, 10, 43};
        // The zeros behind the four letters now count as part of the name, so it no longer equals
        // "НЕМО" and the game gets a record of its own.
        QByteArray length51 = RecordBytes(nemoBytes, 1, 3, 4, 5, 6);
        length51[0] = char(51);
        QTest::newRow("length byte 51 is no shorter name")
            << length51 << nemo << qint64(-1) << TExpected{nemoBytes, 1, 1, 0, 5, 37};
        // Counters are signed and are taken as they stand: -5 wins become -4, and -37 shots plus
        // 37 make 0.
        QTest::newRow("negative counters")
            << RecordBytes(nemoBytes, 1, -5, -1, -100, -37) << nemo << qint64(0)
            << TExpected{nemoBytes, 1, -4, -1, -95, 0};
        // Adding must stop at the limit instead of wrapping round to a negative number. Hits stand
        // 2 below it and gain 5, shots stand 10 below and gain 37.
        QTest::newRow("counters at the 32-bit limit stay there")
            << RecordBytes(nemoBytes, 1, Max32, Max32, Max32 - 2, Max32 - 10) << nemo << qint64(0)
            << TExpected{nemoBytes, 1, Max32, Max32, Max32, Max32};
        QTest::newRow("garbage after sound records")
            << RecordBytes("X", 1, 1, 1, 1, 1) + RecordBytes(nemoBytes, 1, 2, 2, 2, 2) + garbage.left(500)
            << nemo << qint64(1) << TExpected{nemoBytes, 1, 3, 2, 7, 39};
        // 1000 bytes are 13 whole records and 64 bytes over. The new record takes place 13, over
        // those 64 bytes, and the file ends at 1008.
        QTest::newRow("nothing but garbage")
            << garbage << nemo << qint64(-1) << TExpected{nemoBytes, 1, 1, 0, 5, 37};
        QTest::newRow("empty file")
            << QByteArray() << nemo << qint64(-1) << TExpected{nemoBytes, 1, 1, 0, 5, 37};
        QTest::newRow("the same pair twice: the first counts")
            << RecordBytes(nemoBytes, 1, 1, 0, 0, 0) + RecordBytes(nemoBytes, 1, 7, 7, 7, 7) << nemo
            << qint64(0) << TExpected{nemoBytes, 1, 2, 0, 5, 37};
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(qint64, found);
        QFETCH(TExpected, after);
        QVERIFY(WriteHeroFileBytes(file));
        const qint64 whole = file.size() / HeroRecordSize;

        qint64 visited = 0;
        ForEachHeroRecord([&](qint64 index, const THeroRecord& record) {
            // A wrong index or altered bytes set the count to -1000, from where it cannot climb
            // back to the number of whole records. One comparison after the walk thus covers
            // order, contents and count.
            if (index != visited++ || EncodeHeroRecord(record) != file.mid(index * HeroRecordSize, HeroRecordSize))
                visited = -1000;
            return true;
        });
        QCOMPARE(visited, whole);
        THeroRecord record;
        QCOMPARE(FindHeroRecord(name, 1, record), found);

        RecordGameResult(1, 1, 37, 5, name);

        const QByteArray bytes = HeroFileBytes();
        // Without a match the game belongs right behind the last whole record, where a partial one
        // may begin.
        const qint64 target = found >= 0 ? found : whole;
        QCOMPARE(bytes.size(), found >= 0 ? file.size() : (whole + 1) * HeroRecordSize);
        for (qint64 i = 0; i < whole; ++i)
            if (i != target)
                QCOMPARE(bytes.mid(i * HeroRecordSize, HeroRecordSize), file.mid(i * HeroRecordSize, HeroRecordSize));
        // An update leaves the partial tail alone; an append takes its place, which the size check
        // above covers.
        if (found >= 0)
            QCOMPARE(bytes.mid(whole * HeroRecordSize), file.mid(whole * HeroRecordSize));
        QCOMPARE(bytes.mid(target * HeroRecordSize, HeroRecordSize),
                 RecordBytes(after.Name, after.Level, after.Wins, after.Losses, after.EnemyHits, after.Shots));
    }

    void pathThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << "directory";
#ifdef Q_OS_UNIX
        // A plain open of a pipe for reading blocks until some process opens it for writing. None
        // does here, so a reader that went ahead would hang the test.
        QTest::newRow("pipe") << "pipe";
#endif
    }
    void pathThatIsNoFile()
    {
        QFETCH(QString, kind);
        const QString path = QString::fromLatin1(HeroFileName);
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkdir(path));
#ifdef Q_OS_UNIX
        else
            QCOMPARE(::mkfifo(HeroFileName, 0600), 0);
#endif
        int visited = 0;
        ForEachHeroRecord([&](qint64, const THeroRecord&) { return ++visited, true; });
        QCOMPARE(visited, 0);
        THeroRecord record;
        QCOMPARE(FindHeroRecord(QStringLiteral("НЕМО"), 0, record), qint64(-1));

        RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));

        const QFileInfo info(path);
        // The path must still be what it was. A recorder that put a finished copy in its place
        // would leave a regular file here.
        QVERIFY(info.exists());
        QVERIFY(!info.isFile());
        QCOMPARE(info.isDir(), kind == QLatin1String("directory"));
    }

    // Run as a player whom the permissions bind, also where the suite runs
    // as root.
    void fileWithoutPermissionKeepsItsBytes_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::newRow("read only") << int(QFile::ReadOwner);
        QTest::newRow("write only") << int(QFile::WriteOwner);
        QTest::newRow("neither") << 0;
    }
    void fileWithoutPermissionKeepsItsBytes()
    {
#ifndef Q_OS_UNIX
        QSKIP("drops privileges the POSIX way");
#else
        QFETCH(int, permissions);
        const QString path = QString::fromLatin1(HeroFileName);
        const QByteArray file = RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 2, 3, 4);
        QVERIFY(WriteHeroFileBytes(file));
        // QTemporaryDir removes its folder when it is destroyed, so it has to live until the child
        // has run from it.
        QTemporaryDir programs;
        const QString program = ProgramCopyIn(programs);
        QVERIFY(!program.isEmpty());
        // Read, write and execute for everybody: the folder leaves the other player free to create
        // and replace files, so just the permissions of the results file stand in the way.
        QVERIFY(QFile::setPermissions(current.Path(), QFileDevice::Permissions(0x7777)));
        // The rows set owner bits, which bind the child only if its player owns the file. Without
        // root the process already owns what it wrote.
        if (RunsAsRoot())
            QCOMPARE(::chown(HeroFileName, OtherPlayerId, PlayersGroupId), 0);
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));

        const auto found = RunToEnd(AsOtherPlayer(RecordOnceIn(current.Path(), program)));

        // Comes before the checks because this process needs to read the file too, and a failed
        // check would leave the function first.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(found);
        // The child reports the index it found: 0 where the file can be read, -1 where it cannot.
        QCOMPARE(*found, (permissions & QFile::ReadOwner) ? QByteArray("0") : QByteArray("-1"));
        // Holds for the write-only row as well: a file that cannot be read must not be taken for
        // an empty one and overwritten.
        QCOMPARE(HeroFileBytes(), file);
#endif
    }

    // Several copies of the game record at the same moment: the lock makes
    // each read-modify-write whole, so every game counts.
    void concurrentGamesAllCount()
    {
        constexpr int children = 6;
#ifdef Q_OS_WIN
        // Every game flushes the file to the disk, which under wine waits on
        // the host's own flush: fewer games keep the children well inside
        // their bound on a busy disk, and six still meet at every game.
        constexpr int games = 40;
#else
        constexpr int games = 120;
#endif
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int child = 0; child < children; ++child) {
            processes.push_back(StartChild({QStringLiteral("--record-games"), QString::number(child),
                                            QString::number(games)}));
            QVERIFY(processes.back()->waitForStarted());
        }
        // A loop of its own, after the last child has started: a child told to go earlier could be
        // finished before the others exist.
        for (auto& process : processes) {
            process->write("go\n");
            QVERIFY(process->waitForBytesWritten());
        }
        for (auto& process : processes) {
            QVERIFY(process->waitForFinished(ChildLifeMilliseconds));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }

        // What one child adds to one record. With 120 games that is 80 wins, 40 losses and 5260
        // shots; the shared record must hold six times as much.
        TExpected one;
        for (int number = 0; number < games; ++number) {
            const TGame game = ChildGame(number, QString(), 0);
            one.Wins += game.Won;
            one.Losses += 1 - game.Won;
            one.EnemyHits += game.EnemyHits;
            one.Shots += game.Shots;
        }
        const QByteArray bytes = HeroFileBytes();
        // One record for each child and the shared one, so two children adding the shared name at
        // the same moment must not both append it.
        QCOMPARE(bytes.size(), (children + 1) * HeroRecordSize);
        THeroRecord shared;
        QVERIFY(FindHeroRecord(SharedName, SharedLevel, shared) >= 0);
        QCOMPARE(shared.Wins, children * one.Wins);
        QCOMPARE(shared.Losses, children * one.Losses);
        QCOMPARE(shared.EnemyHits, children * one.EnemyHits);
        QCOMPARE(shared.Shots, children * one.Shots);
        for (int child = 0; child < children; ++child) {
            THeroRecord own;
            QVERIFY(FindHeroRecord(ChildName(child), child % 4, own) >= 0);
            QCOMPARE(own.Wins, one.Wins);
            QCOMPARE(own.Losses, one.Losses);
            QCOMPARE(own.EnemyHits, one.EnemyHits);
            QCOMPARE(own.Shots, one.Shots);
        }
    }

    // Readers race a writer that takes a while over each record: the hall
    // of fame and the lookup see the record before or after, never half.
    void readerNeverSeesATornRecord()
    {
        // Written before the writer starts, so the file holds a whole record from the first look
        // on.
        QVERIFY(WriteHeroFileBytes(SurvivorRecord(1)));
        auto writer = StartChild({QStringLiteral("--write-slowly")});
        // A failed check returns from the middle of the test, and the writer would go on for the
        // rest of its time. The guard is declared after the process and so runs before it is
        // destroyed.
        const auto stop = qScopeGuard([&] {
            writer->kill();
            writer->waitForFinished();
        });
        QCOMPARE(NextLine(*writer), std::optional<QByteArray>("writing"));
        int torn = 0;
        QSet<qint32> seen;
        // Each way of reading goes through forty of its records, however
        // long they take, on its own: none waits in step with the writer.
        const QDeadlineTimer deadline(60000);
        while (seen.size() < 40 && !deadline.hasExpired())
            ForEachHeroRecord([&](qint64, const THeroRecord& record) {
                // The record is rebuilt from the wins that were read. In a mixed record the shots
                // belong to another game, so the bytes differ.
                torn += EncodeHeroRecord(record) != SurvivorRecord(record.Wins);
                seen += record.Wins;
                return true;
            });
        QSet<qint32> found;
        // The lookup starts with an empty set of its own, so records seen by the walk above do not
        // count for it. Both loops share one deadline, and a set that stays short fails at the
        // end.
        while (found.size() < 40 && !deadline.hasExpired()) {
            THeroRecord record;
            torn += FindHeroRecord(QStringLiteral("ЖИВУЧИЙ"), 0, record) != 0
                || EncodeHeroRecord(record) != SurvivorRecord(record.Wins);
            found += record.Wins;
        }
        THeroListModel list;
        FillHeroList(&list, 0);
        QCOMPARE(torn, 0);
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.Caption(0), QStringLiteral("ЖИВУЧИЙ"));
        QCOMPARE(found.size(), 40);
        QCOMPARE(seen.size(), 40);
    }

    // The system drops a killed writer's lock with the process: the next
    // game need not wait at all.
    void lockOfKilledWriterGoesWithIt()
    {
        auto holder = StartChild({HoldLockMode});
        QCOMPARE(NextLine(*holder), std::optional<QByteArray>("locked"));
        holder->kill();
        // kill() merely sends the signal. The lock goes when the process ends, so without this
        // wait the recording below could still meet it.
        QVERIFY(holder->waitForFinished());
        int waits = 0;
        SetHeroLockWaitStep([&waits] { ++waits; });
        // The step is kept beyond this function and refers to a local counter. The guard is
        // declared after the counter, so the step is taken back before the counter goes.
        const auto reset = qScopeGuard([] { SetHeroLockWaitStep({}); });

        RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));

        QCOMPARE(waits, 0);
        QCOMPARE(HeroFileBytes(), RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

    // A holder that lives on: the game waits as long as it holds the lock,
    // with no time after which it would give up, and the wait keeps
    // stepping; once the holder lets go, the game is recorded.
    void gameWaitsForALiveHolder()
    {
        auto holder = StartChild({HoldLockMode});
        QCOMPARE(NextLine(*holder), std::optional<QByteArray>("locked"));
        constexpr int stepsBeforeRelease = 200;
        int waits = 0;
        // The holder is released from inside the wait, so the recording can return only if the
        // wait calls its step at least 200 times.
        SetHeroLockWaitStep([&] {
            if (++waits == stepsBeforeRelease) {
                holder->write("done\n");
                holder->waitForFinished();
            }
        });
        const auto reset = qScopeGuard([] { SetHeroLockWaitStep({}); });

        RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));

        QVERIFY(waits >= stepsBeforeRelease);
        QCOMPARE(holder->state(), QProcess::NotRunning);
        QCOMPARE(HeroFileBytes(), RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

    // A deadline ends the wait on a live holder: nothing is written, and
    // the same game counts once the holder lets go.
    void deadlineEndsTheWait()
    {
        auto holder = StartChild({HoldLockMode});
        QCOMPARE(NextLine(*holder), std::optional<QByteArray>("locked"));

        const THeroRecordOutcome busy = RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"), QDeadlineTimer(100));
        // Read while the holder still has the lock, but compared further down, after the holder
        // has been let go.
        const QByteArray whileHeld = HeroFileBytes();
        holder->write("done\n");
        QVERIFY(holder->waitForFinished());
        // A deadline of 0 has already passed when the call begins. A free lock must still be
        // taken, so the first try comes before the deadline counts.
        const THeroRecordOutcome free = RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"), QDeadlineTimer(0));

        QCOMPARE(busy, THeroRecordOutcome::LockBusy);
        QCOMPARE(whileHeld, QByteArray());
        QCOMPARE(free, THeroRecordOutcome::Recorded);
        QCOMPARE(HeroFileBytes(), RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

    // The default wait keeps the window alive: events are handled while
    // another copy of the game holds the lock. A wait that handles none
    // gets the lock when the holder's time is up, and fails here.
    void waitHandlesEvents()
    {
        auto holder = StartChild({HoldLockMode, QStringLiteral("10000")});
        QCOMPARE(NextLine(*holder), std::optional<QByteArray>("locked"));
        int ticks = 0;
        QTimer ticker;
        // No wait step is set here, so the default one runs. The holder is told to let go by the
        // fifth tick, which needs the event loop to turn during the wait.
        connect(&ticker, &QTimer::timeout, [&] {
            if (++ticks == 5)
                holder->write("done\n");
        });
        ticker.start(1);

        RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));

        QVERIFY(ticks >= 5);
        QVERIFY(holder->waitForFinished());
        QCOMPARE(HeroFileBytes(), RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

#ifdef Q_OS_UNIX
    // A writer stopped while it holds the lock, for however long, delays
    // the other game; both games count.
    void stoppedWriterCostsNoGame()
    {
        constexpr int games = 300;
        auto writer = StartChild({QStringLiteral("--record-games"), QStringLiteral("9"), QString::number(games)});
        QVERIFY(writer->waitForStarted());
        const pid_t pid = pid_t(writer->processId());
        writer->write("go\n");
        QVERIFY(writer->waitForBytesWritten());
        // A stopped process does not finish by itself, so each way out of the test must wake it.
        // SIGCONT does no harm to one that is already running.
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        QDeadlineTimer deadline(20000);
        bool stoppedHolding = false;
        while (!stoppedHolding && !deadline.hasExpired() && writer->state() == QProcess::Running) {
            // The writer holds the lock for short moments with gaps between them, so the test
            // polls until it catches one.
            if (LockHolder() != pid) {
                QThread::usleep(200); // a look five thousand times a second, not a spin
                continue;
            }
            ::kill(pid, SIGSTOP);
            // The writer may have let go between the look and the signal, and the signal takes a
            // moment to act. The second look, with the writer at rest, decides; otherwise it is
            // woken and the hunt goes on.
            QTest::qWait(1);
            stoppedHolding = LockHolder() == pid;
            if (!stoppedHolding)
                ::kill(pid, SIGCONT);
        }
        QVERIFY2(stoppedHolding, "the writer was never caught holding the lock");
        int waits = 0;
        // The writer cannot release anything while stopped, so the recording has to wait through
        // 100 steps before the lock can come free.
        SetHeroLockWaitStep([&] {
            if (++waits == 100)
                ::kill(pid, SIGCONT);
        });
        const auto reset = qScopeGuard([] { SetHeroLockWaitStep({}); });

        RecordGameResult(1, SharedLevel, 1, 0, SharedName);

        QVERIFY(waits >= 100);
        QVERIFY(writer->waitForFinished(ChildLifeMilliseconds));
        QCOMPARE(writer->exitCode(), 0);
        THeroRecord shared;
        QVERIFY(FindHeroRecord(SharedName, SharedLevel, shared) >= 0);
        TExpected one;
        for (int number = 0; number < games; ++number)
            one.Wins += ChildGame(number, QString(), 0).Won;
        // Of 300 games every third is lost, which leaves 200 wins. The game recorded here is a win
        // too, so 201 wins out of 301 games are expected.
        QCOMPARE(shared.Wins, one.Wins + 1);
        QCOMPARE(shared.Wins + shared.Losses, games + 1);
    }
#endif

    // A writer killed at whatever moment leaves the old file or the new one,
    // never a torn one: each of its games adds one win and one shot, so the
    // two counts stay equal, and the next game still gets in.
    void killedWriterLeavesWholeRecords()
    {
        qint32 recorded = 0;
        for (int round = 0; round < 6; ++round) {
            auto writer = StartChild({RecordForeverMode});
            // The number of lines waited for goes from 1 in the first round to 26 in the last, so
            // the kills fall at different points of the writer's work.
            for (int line = 0; line < 1 + 5 * round; ++line)
                QVERIFY(NextLine(*writer));
            writer->kill();
            QVERIFY(writer->waitForFinished());

            const QByteArray bytes = HeroFileBytes();
            QCOMPARE(bytes.size(), HeroRecordSize);
            const THeroRecord record = SlotRecord(bytes, 0);
            QCOMPARE(record.Wins, record.Shots);
            // The file carries over from round to round, so a higher count shows that this round's
            // writer got its games in after the previous kill.
            QVERIFY(record.Wins > recorded);

            // One win and one shot, like the writer's games, so the equality also holds in the
            // next round.
            RecordGameResult(1, 0, 1, 0, QStringLiteral("ЖИВУЧИЙ"));
            QCOMPARE(SlotRecord(HeroFileBytes(), 0).Wins, record.Wins + 1);
            recorded = record.Wins + 1;
            // Whatever the kill left beside the file is gone with the next game.
            QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
        }
    }
};

int main(int argc, char* argv[])
{
    // Comes before the child modes too, since arguments() needs the application object.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (ChildModes.contains(args.value(1)))
        return RunChild(args);
    int status = 0;
    // Returns true when the arguments named one of its modes, and status is then the exit code.
    // Otherwise this is the parent and the tests run.
    if (RunRecorderChild(args, status))
        return status;
    TestHeroFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herofile.moc"

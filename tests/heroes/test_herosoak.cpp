// Writers of the results file killed at random moments, a thousand times
// over in four runs of their own, which may run side by side: after each kill the next game settles whatever the kill left (the
// journal's old bytes go back, or the record that got there whole stays),
// counts, and leaves nothing beside the file. No game that a writer had
// finished is ever lost, and no record is ever torn.

#include "game/heroes/herojournal.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QTest>

#include <random>

namespace {

constexpr int Runs = 4;
constexpr int KillsARun = 250;

const QString Player = QStringLiteral("ЖИВУЧИЙ");

QByteArray JournalBytes()
{
    QFile journal(QString::fromLatin1(HeroJournalFileName));
    return journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
}

} // namespace

class TestHeroSoak : public QObject {
    Q_OBJECT
    TTempCurrentDir current;

private slots:
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

    void killedWritersLoseAndTearNothing_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (int run = 1; run <= Runs; ++run)
            QTest::addRow("run %d", run) << unsigned(20261220 + run);
    }
    void killedWritersLoseAndTearNothing()
    {
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        qint64 finished = 0; // games whose writer said they were recorded
        int restored = 0, kept = 0;
        for (int kill = 0; kill < KillsARun; ++kill) {
            auto writer = StartChild({RecordForeverMode});
            for (int line = int(random() % 3); line > 0; --line, ++finished)
                QVERIFY(NextLine(*writer));
            QTest::qWait(int(random() % 3));
            writer->kill();
            QVERIFY(writer->waitForFinished());
            finished += writer->readAllStandardOutput().count("recorded\n");

            // What the next game must find once it has settled the kill.
            const QByteArray bytes = HeroFileBytes();
            THeroRecord base = SlotRecord(bytes, 0);
            if (const auto journal = DecodeHeroJournal(JournalBytes())) {
                const bool whole = bytes.mid(0, HeroRecordSize) == journal->After;
                (whole ? kept : restored) += 1;
                base = DecodeHeroRecord(whole ? journal->After : journal->Before);
            } else {
                QCOMPARE(bytes.size() % HeroRecordSize, 0);
                QCOMPARE(base.Wins, base.Shots);
            }

            RecordGameResult(1, 0, 1, 0, Player);
            ++finished;

            const QByteArray after = HeroFileBytes();
            QCOMPARE(after.size(), HeroRecordSize);
            const THeroRecord record = SlotRecord(after, 0);
            QCOMPARE(record.Wins, base.Wins + 1);
            QCOMPARE(record.Shots, base.Shots + 1);
            QCOMPARE(record.NameBytes(), HeroNameBytes(Player));
            QVERIFY(record.Wins >= finished);
            QVERIFY(record.Wins <= finished + kill + 1);
            QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
        }
        qInfo("%d kills: %d journals put the old record back, %d found the new one whole", KillsARun, restored,
              kept);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    if (RunRecorderChild(QCoreApplication::arguments(), status))
        return status;
    TestHeroSoak test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herosoak.moc"

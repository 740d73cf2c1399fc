// The end of a game and the results file: the end message never waits on
// another copy of the game that holds the file's lock, and the game is
// still recorded before the hall of fame opens; a journal that cannot be
// cleared keeps no game out. Offscreen, scale 1.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herojournal.h"
#include "game/window/USEA.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"
#include "tests/window/fakespeaker.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A game that still waits on the other copy by then waits for nothing but
// the lock: the other copy lets go, so the game can end and the test fail.
constexpr int HolderBoundMilliseconds = 30000;

// At "Нептун" the computer never misses: one miss of the player loses.
void StepLostGame(TGameDriver& driver, TFSEA& w)
{
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    driver.Then(QStringLiteral("miss"), [&w] { return PlayersTurn(w); }, [&w] {
        const QPoint water = WaterCells(w.EnemyBoard).constFirst();
        Fire(w, water.x(), water.y());
    });
}

QMessageBox* Box()
{
    return ActiveModal<QMessageBox>();
}

void LetGo(QProcess& holder)
{
    holder.write("done\n");
    holder.waitForFinished(10000);
}

// The game "НЕМО" lost at level 3 with one shot, as the results file holds it.
QByteArray LostGameBytes()
{
    return RecordBytes("\xCD\xC5\xCC\xCE", 3, 0, 1, 0, 1);
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void endMessageNeverWaitsForTheLock_data();
    void endMessageNeverWaitsForTheLock();
    void stuckJournalKeepsNoGameOut();

private:
    QTemporaryDir Folder; // the current folder, where the results file goes
};

void TestRecording::initTestCase()
{
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
    QStandardPaths::setTestModeEnabled(true);
}

void TestRecording::init()
{
    QFile::remove(QString::fromLatin1(HeroFileName));
    FakeSpeaker().OnWait = nullptr;
}

void TestRecording::endMessageNeverWaitsForTheLock_data()
{
    QTest::addColumn<QString>("holder"); // when another copy of the game lets go of the lock

    QTest::newRow("no other copy") << QStringLiteral("none");
    QTest::newRow("lets go while the message is up") << QStringLiteral("message");
    QTest::newRow("lets go after the message") << QStringLiteral("after");
}

// With the lock free the game is in the file before the message shows.
// With it held the message shows first; the game is written as soon as the
// lock comes, and always before the hall of fame opens.
void TestRecording::endMessageNeverWaitsForTheLock()
{
    QFETCH(QString, holder);

    std::unique_ptr<QProcess> other;
    if (holder != QLatin1String("none")) {
        other = StartChild({HoldLockMode});
        QCOMPARE(NextLine(*other), std::optional<QByteArray>("locked"));
    }
    const auto letGo = qScopeGuard([&other] {
        if (other)
            LetGo(*other);
    });
    TTestWindow w;
    ShowWindow(w);
    w.N19->trigger();
    TGameDriver driver(w);
    bool heldTooLong = false;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, [&] {
        heldTooLong = other->state() == QProcess::Running;
        LetGo(*other);
    });
    if (other)
        bound.start(HolderBoundMilliseconds);
    StepLostGame(driver, w);
    QByteArray whileShown = "-";
    QByteArray afterLettingGo = "-";
    driver.Then(QStringLiteral("the end message"), [] { return Box() != nullptr; }, [&] {
        whileShown = HeroFileBytes();
        if (holder == QLatin1String("message")) {
            LetGo(*other);
            QTRY_VERIFY_WITH_TIMEOUT(!HeroFileBytes().isEmpty(), 10000);
            afterLettingGo = HeroFileBytes();
            QVERIFY2(Box() != nullptr, "the message is still up");
        }
        QTest::mouseClick(Box()->button(QMessageBox::Ok), Qt::LeftButton);
    });
    if (holder == QLatin1String("after"))
        driver.Then(QStringLiteral("let go of the lock"), [] { return !QApplication::activeModalWidget(); },
                    [&] {
                        QVERIFY2(HeroFileBytes().isEmpty(), "the lock is still held");
                        LetGo(*other);
                    });
    QByteArray whenHallOpens = "-";
    driver.Then(QStringLiteral("the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; }, [&] {
        whenHallOpens = HeroFileBytes();
        QTest::mouseClick(ActiveModal<TFHero>()->Button1, Qt::LeftButton);
    });
    DRIVE(driver);

    QVERIFY2(!heldTooLong, "the game waited on the other copy");
    QCOMPARE(whileShown, holder == QLatin1String("none") ? LostGameBytes() : QByteArray());
    if (holder == QLatin1String("message"))
        QCOMPARE(afterLettingGo, LostGameBytes());
    QCOMPARE(whenHallOpens, LostGameBytes());
    QCOMPARE(HeroFileBytes(), LostGameBytes());
}

// A journal left beside the results file that the player may neither remove
// nor empty, in a folder he may not write: it can never roll a later game
// back, so it keeps no game out. Both games count, written without a
// journal, and nothing is told. Where the suite runs as root, the test runs
// again as another player, so that the permissions bind.
void TestRecording::stuckJournalKeepsNoGameOut()
{
#ifdef Q_OS_UNIX
    if (RunsAsRoot()) {
        QTemporaryDir programs;
        const QString program = ProgramCopyIn(programs);
        QVERIFY(!program.isEmpty());
        const QStringList test = AsOtherPlayer({program, QStringLiteral("stuckJournalKeepsNoGameOut")});
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(test.first(), test.mid(1));
        const bool ended = child.waitForFinished(90000);
        if (!ended)
            child.kill();
        child.waitForFinished();
        // What went wrong there, without its warnings.
        QByteArrayList report = child.readAll().split('\n');
        report.removeIf([](const QByteArray& line) { return line.startsWith("QWARN"); });
        QVERIFY2(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 report.join('\n').constData());
        return;
    }
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    const QString shared = QDir::current().absoluteFilePath(QStringLiteral("shared"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(shared));
    const auto leave = qScopeGuard([&] {
        ::chmod(QFile::encodeName(shared).constData(), 0755);
        QDir::setCurrent(previous);
        QDir(shared).removeRecursively();
    });
    const QByteArray stored = RecordBytes("\xCF\xC5\xD2\xD0", 1, 2, 3, 4, 5);
    QVERIFY(WriteHeroFileBytes(stored));
    {
        // Left by an update that wrote its record whole: nothing to put back.
        THeroJournalEntry entry{0, HeroRecordSize, stored, stored, {}};
        QFile journal(QString::fromLatin1(HeroJournalFileName));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(EncodeHeroJournal(entry));
    }
    QCOMPARE(::chmod(HeroJournalFileName, 0444), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0555), 0);

    TTestWindow w;
    ShowWindow(w);
    w.N19->trigger();
    TGameDriver driver(w);
    QStringList boxes; // every message box, in order
    int halls = 0;
    for (int game = 0; game < 2; ++game) {
        StepLostGame(driver, w);
        driver.Then(QStringLiteral("the end message"), [] { return Box() != nullptr; }, [&boxes] {
            boxes << Box()->text();
            QTest::mouseClick(Box()->button(QMessageBox::Ok), Qt::LeftButton);
        });
        // Whatever comes next: the notice, or the hall of fame.
        driver.Then(QStringLiteral("what follows the message"),
                    [] { return Box() != nullptr || ActiveModal<TFHero>() != nullptr; }, [&boxes] {
                        if (Box()) {
                            boxes << Box()->text();
                            QTest::mouseClick(Box()->button(QMessageBox::Ok), Qt::LeftButton);
                        }
                    });
        driver.Then(QStringLiteral("the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; }, [&halls] {
            ++halls;
            QTest::mouseClick(ActiveModal<TFHero>()->Button1, Qt::LeftButton);
        });
    }
    DRIVE(driver);

    QCOMPARE(halls, 2);
    QCOMPARE(boxes.size(), 2);
    for (const QString& box : boxes)
        QVERIFY2(!box.contains(QStringLiteral("Игра не записана")), qPrintable(box));
    QCOMPARE(HeroFileBytes(), stored + RecordBytes("\xCD\xC5\xCC\xCE", 3, 0, 2, 0, 2));
#else
    QSKIP("the folder's permissions are a POSIX test");
#endif
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int status = 0;
    if (RunRecorderChild(QCoreApplication::arguments(), status))
        return status;
    TestRecording test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recording.moc"

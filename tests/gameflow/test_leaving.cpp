// "Выход", or a close of the window, in the middle of a game ends that game
// as a stopped one and then the program. Each case runs the application's
// own main loop, so "the program ends" means: that loop returns. The stopped
// game still shows its loss message, and the program waits for the player to
// close it (here the test does) before it ends. Offscreen, scale 1.

#include "game/heroes/HeroBook.h"
#include "game/window/USEA.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The game breaks the loss text with LF CR; the plain message box shows
// that pair as one line break.
const QString LossText = QStringLiteral("Ваша подводная лодка\nпогибла в неравном воздушном бою!");

// The ways out: the menu item, or the window manager's close.
void Leave(TFSEA& w, const QString& how)
{
    if (how == QLatin1String("Выход"))
        w.N2->trigger();
    else
        w.close();
}

// Runs the main loop until the program ends, or gives up after a bound:
// then the driver unwinds the game, so the loop can return.
int RunProgram(TGameDriver& driver)
{
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&driver] {
        driver.GiveUp();
        QCoreApplication::exit(1);
    });
    bound.start(30000);
    driver.Start();
    return QCoreApplication::exec();
}

} // namespace

class TestLeaving : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void leaveWhilePlacing_data();
    void leaveWhilePlacing();
    void leaveInPlay_data();
    void leaveInPlay();
    void clickQueuedBehindLeave_data();
    void clickQueuedBehindLeave();

private:
    QTemporaryDir Folder; // the current folder, where the results file would go
};

void TestLeaving::initTestCase()
{
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
    QStandardPaths::setTestModeEnabled(true);
}

void TestLeaving::init()
{
    QFile::remove(QStringLiteral("Wavlorn.dat"));
}

void TestLeaving::leaveWhilePlacing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Выход") << QStringLiteral("Выход");
    QTest::newRow("window closed") << QStringLiteral("close");
}

void TestLeaving::leaveWhilePlacing()
{
    QFETCH(QString, how);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w, {{1, 1, 4, Horizontal}});
    driver.Then(QStringLiteral("leave"), [&w] { return Placing(w); }, [&w, how] { Leave(w, how); });

    const int status = RunProgram(driver);
    QVERIFY2(!driver.TimedOut(), qPrintable(driver.Stuck()));
    QCOMPARE(status, 0);
    QVERIFY(driver.Finished());
    QVERIFY(!w.isVisible());
    QVERIFY(w.StopRequested);
    QVERIFY(!ResultsFileExists());
}

void TestLeaving::leaveInPlay_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Выход") << QStringLiteral("Выход");
    QTest::newRow("window closed") << QStringLiteral("close");
}

// The loss message and the hall of fame still come, over the window, which
// goes only when the program ends; nothing is recorded.
void TestLeaving::leaveInPlay()
{
    QFETCH(QString, how);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    driver.Then(QStringLiteral("hit"), [&w] { return PlayersTurn(w); }, [&w] {
        const QPoint ship = ShipCells(w.EnemyBoard).constFirst();
        Fire(w, ship.x(), ship.y());
    });
    driver.Then(QStringLiteral("leave"), [&w] { return PlayersTurn(w); }, [&w, how] { Leave(w, how); });
    bool shownUnderMessage = false;
    driver.Then(QStringLiteral("look under the message"), [] { return ActiveModal<QMessageBox>() != nullptr; },
                [&] { shownUnderMessage = w.isVisible(); });
    QString message;
    StepAnswerMessage(driver, &message);
    bool shownUnderHallOfFame = false;
    driver.Then(QStringLiteral("look under the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; },
                [&] { shownUnderHallOfFame = w.isVisible(); });
    int heroLevel = -1;
    StepCloseHallOfFame(driver, &heroLevel);

    const int status = RunProgram(driver);
    QVERIFY2(!driver.TimedOut(), qPrintable(driver.Stuck()));
    QCOMPARE(status, 0);
    QVERIFY(driver.Finished());
    QCOMPARE(message, LossText);
    QCOMPARE(heroLevel, 1);
    QVERIFY2(shownUnderMessage, "the window stays under the loss message");
    QVERIFY2(shownUnderHallOfFame, "the window stays under the hall of fame");
    QVERIFY2(!w.isVisible(), "the window goes when the program ends");
    QCOMPARE(w.PlayerShots, 1);
    QVERIFY(!ResultsFileExists());
}

void TestLeaving::clickQueuedBehindLeave_data()
{
    QTest::addColumn<bool>("ready"); // "Начать игру" offered, else the window as it starts
    QTest::newRow("Начать игру") << true;
    QTest::newRow("Новая Игра") << false;
}

// A click that still waits in the queue behind "Выход" starts no game that
// would keep the program from ending.
void TestLeaving::clickQueuedBehindLeave()
{
    QFETCH(bool, ready);

    TTestWindow w;
    ShowWindow(w);
    w.N17->setChecked(false);
    TGameDriver driver(w);
    QPushButton* button = w.Button1;
    if (ready) {
        StepNewGame(driver, w);
        StepPlaceFleet(driver, w);
        button = w.Button4;
    }
    driver.Then(QStringLiteral("leave, a click behind"), [&w, ready] { return ready ? Ready(w) : Shown(w.Button1); },
                [&w, button] {
                    QMetaObject::invokeMethod(w.N2, &QAction::trigger, Qt::QueuedConnection);
                    QMetaObject::invokeMethod(
                        button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
                });

    const int status = RunProgram(driver);
    QVERIFY2(!driver.TimedOut(), qPrintable(driver.Stuck()));
    QCOMPARE(status, 0);
    QVERIFY(!w.isVisible());
    QVERIFY(w.StopRequested);
    QVERIFY2(!w.Timer1->isActive() && w.PlayerShots == 0, "no game was started");
    if (!ready)
        QVERIFY2(ShipCells(w.EnemyBoard).isEmpty(), "no new game was set up");
}

QTEST_MAIN(TestLeaving)
#include "test_leaving.moc"

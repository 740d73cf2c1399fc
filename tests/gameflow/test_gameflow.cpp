// Whole games through the window's real input: the name, a won game, a lost
// game, stopped games, the counting of shots, and "Новая игра" while ships
// are being placed. The messages appear in the plain message box: the test
// programs live apart from the vestel library, so the bridge finds none.
// Offscreen, scale 1.

#include "game/heroes/HeroBook.h"
#include "game/window/USEA.h"
#include "game/window/cursors.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"
#include "tests/window/pictures.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

namespace {

const QString WinText = QStringLiteral("Ты победил, морячок....");
// The game breaks the loss text with LF CR; the plain message box shows
// that pair as one line break.
const QString LossText = QStringLiteral("Ваша подводная лодка\nпогибла в неравном воздушном бою!");

QAction* LevelItem(TFSEA& w, const QString& caption)
{
    for (QAction* item : {w.N11, w.N12, w.N13, w.N19})
        if (item->text() == caption)
            return item;
    return nullptr;
}

int FiredCells(const TBoard& board)
{
    int fired = 0;
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row)
            fired += board.at(col, row).State > 0 ? 1 : 0;
    return fired;
}

bool IsSightCursor(const QCursor& cursor)
{
    const QCursor sight = ScreenCursor(SightCursor);
    return cursor.shape() == Qt::BitmapCursor && cursor.hotSpot() == sight.hotSpot()
        && cursor.pixmap().toImage() == sight.pixmap().toImage();
}

// The controls of a game that is over, whatever ended it.
void VerifyOver(TFSEA& w)
{
    QVERIFY(Shown(w.Button1));
    QVERIFY(w.N8->isVisible());
    QVERIFY(!Shown(w.Button4));
    QVERIFY(!w.N9->isVisible());
    QVERIFY(w.N10->menuAction()->isEnabled());
    QVERIFY2(!w.Sea2->isEnabledTo(w.Panel3), "no shot after the game");
}

// A press on the enemy board after the game fires nothing.
void VerifyNoShotAfterGame(TFSEA& w)
{
    const int shots = w.PlayerShots;
    const int fired = FiredCells(w.EnemyBoard);
    for (const QPoint& cell : WaterCells(w.EnemyBoard))
        if (w.EnemyBoard.at(cell.x(), cell.y()).State == 0) {
            Fire(w, cell.x(), cell.y());
            break;
        }
    QCOMPARE(w.PlayerShots, shots);
    QCOMPARE(FiredCells(w.EnemyBoard), fired);
}

void StepStop(TGameDriver& driver, const QString& what, TGameDriver::TCondition when, TFSEA& w)
{
    driver.Then(what, std::move(when), [&w] { w.N16->trigger(); });
}

// An enemy fleet the shot tests know: a ship of two at 1,1 and 2,1, one of
// one at 10,10, water elsewhere.
TBoard KnownEnemyFleet()
{
    TBoard board;
    board.at(1, 1).Decks = 2;
    board.at(2, 1).Decks = 2;
    board.at(10, 10).Decks = 1;
    return board;
}

// From "Новая Игра" to the player's first turn, with the known enemy fleet
// in place of the random one; the hall of fame stays shut at the end.
void StepStartOnKnownFleet(TGameDriver& driver, TFSEA& w)
{
    w.N17->setChecked(false);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    driver.Then(QStringLiteral("lay out the known enemy fleet"), [&w] { return Ready(w); },
                [&w] { w.EnemyBoard = KnownEnemyFleet(); });
    StepStartGame(driver, w);
}

} // namespace

class TestGameFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nameRules_data();
    void nameRules();
    void wonGame_data();
    void wonGame();
    void lostGame_data();
    void lostGame();
    void stoppedGame_data();
    void stoppedGame();
    void shotCounting_data();
    void shotCounting();
    void pressDuringExplosion();
    void sightStaysDuringTheShot();
    void newGameDuringPlacement();
    void newGameAfterStoppedGame();
    void boardTips();

private:
    QTemporaryDir Folder; // the current folder, where the results file goes
};

void TestGameFlow::initTestCase()
{
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
    QStandardPaths::setTestModeEnabled(true);
}

void TestGameFlow::init()
{
    QFile::remove(QStringLiteral("Wavlorn.dat"));
    FakeSpeaker().OnWait = nullptr;
}

void TestGameFlow::nameRules_data()
{
    QTest::addColumn<QString>("previous"); // the name of an earlier game
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");     // as the game goes on with it

    const QString sixty = QStringLiteral("капитан-").repeated(7) + QStringLiteral("абвг");
    QTest::newRow("cancel on the first game") << "" << true << "" << QStringLiteral("НЕМО");
    QTest::newRow("cancel keeps the name") << QStringLiteral("ПЁТР") << true << "" << QStringLiteral("ПЁТР");
    QTest::newRow("emptied") << QStringLiteral("ПЁТР") << false << "" << QStringLiteral("НЕМО");
    QTest::newRow("spaces only") << "" << false << QStringLiteral("   ") << QStringLiteral("   ");
    QTest::newRow("latin lower case") << "" << false << QStringLiteral("ivan") << QStringLiteral("IVAN");
    QTest::newRow("cyrillic lower case") << "" << false << QStringLiteral("морячок ёж")
                                         << QStringLiteral("МОРЯЧОК ЁЖ");
    QTest::newRow("a letter Windows-1251 lacks") << "" << false << QStringLiteral("zoë") << QStringLiteral("ZO?");
    QTest::newRow("a capital Windows-1251 lacks") << "" << false << QStringLiteral("µs") << QStringLiteral("µS");
    QTest::newRow("60 characters") << "" << false << sixty << sixty.toUpper();
    QTest::newRow("more than the box takes") << "" << false << QString(300, QLatin1Char('x'))
                                             << QString(255, QLatin1Char('X'));
}

// The name goes whole into the title and is cut to 50 characters when the
// game ends, here a stopped one.
void TestGameFlow::nameRules()
{
    QFETCH(QString, previous);
    QFETCH(bool, cancel);
    QFETCH(QString, typed);
    QFETCH(QString, name);

    TTestWindow w;
    ShowWindow(w);
    w.PlayerName = previous;
    TGameDriver driver(w);
    TNameAnswer answer;
    if (!cancel)
        answer.Typed = typed;
    answer.Inspect = [previous](QInputDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Назовитесь"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Введите Ваше  ИМЯ"));
        QCOMPARE(dialog->textValue(), previous);
        QCOMPARE(dialog->findChild<QLineEdit*>()->maxLength(), 255);
    };
    StepNewGame(driver, w, answer);
    driver.Then(QStringLiteral("look at the title"), [&w] { return Placing(w); }, [&w, name] {
        QCOMPARE(w.PlayerName, name);
        QCOMPARE(w.windowTitle(), QStringLiteral("Бурунец,Матрос ") + name);
        QCOMPARE(w.Label4->text(), QStringLiteral("0"));
        QCOMPARE(w.Label5->text(), QStringLiteral("0"));
    });
    StepStop(driver, QStringLiteral("stop the placement"), [&w] { return Placing(w); }, w);
    StepStartGame(driver, w);
    StepStop(driver, QStringLiteral("stop the game"), [&w] { return PlayersTurn(w); }, w);
    QString message;
    StepAnswerMessage(driver, &message);
    int level = -1;
    StepCloseHallOfFame(driver, &level);
    DRIVE(driver);

    QCOMPARE(w.PlayerName, name.left(50));
    QCOMPARE(message, LossText);
    QVERIFY(!ResultsFileExists());
}

void TestGameFlow::wonGame_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("misses"); // water cells fired at before the ships
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("recorded");

    QTest::newRow("no miss, Матрос") << QStringLiteral("Матрос") << 0 << QStringLiteral("юнга-победитель")
                                     << QStringLiteral("ЮНГА-ПОБЕДИТЕЛЬ");
    QTest::newRow("one miss, Юнга") << QStringLiteral("Юнга") << 1 << QStringLiteral("ivan") << QStringLiteral("IVAN");
    QTest::newRow("two misses, a long name") << QStringLiteral("Капитан") << 2
                                             << QStringLiteral("ш").repeated(60) << QStringLiteral("Ш").repeated(50);
    QTest::newRow("a letter Windows-1251 lacks") << QStringLiteral("Матрос") << 0 << QStringLiteral("zoë")
                                                 << QStringLiteral("ZO?");
}

// The test fires at every cell of the enemy fleet; the record holds the
// player's shots and the computer's score at the end.
void TestGameFlow::wonGame()
{
    QFETCH(QString, level);
    QFETCH(int, misses);
    QFETCH(QString, typed);
    QFETCH(QString, recorded);

    TTestWindow w;
    ShowWindow(w);
    LevelItem(w, level)->trigger();
    TGameDriver driver(w);
    StepNewGame(driver, w, TNameAnswer{typed});
    StepPlaceFleet(driver, w);
    QString message;
    qsizetype recordsWhileShown = -1;
    int heroLevel = -1;
    driver.Then(QStringLiteral("aim"), [&w] { return Ready(w); }, [&driver, &w, misses, &message, &recordsWhileShown, &heroLevel] {
        const QList<QPoint> water = WaterCells(w.EnemyBoard);
        QList<QPoint> targets = water.mid(0, misses);
        targets += ShipCells(w.EnemyBoard);
        StepStartGame(driver, w);
        for (const QPoint& cell : targets)
            driver.Then(QStringLiteral("fire at %1,%2").arg(cell.x()).arg(cell.y()),
                        [&w] { return PlayersTurn(w); }, [&w, cell] { Fire(w, cell.x(), cell.y()); });
        StepAnswerMessage(driver, &message, &recordsWhileShown);
        StepCloseHallOfFame(driver, &heroLevel);
    });
    DRIVE(driver);

    QCOMPARE(message, WinText);
    QCOMPARE(recordsWhileShown, 1); // recorded before the message, whatever the message does
    QCOMPARE(heroLevel, int(w.LevelIndex));
    VerifyOver(w);
    QVERIFY2(!w.Situation->isActive(), "the enemy board is not redrawn after its last ship");
    QVERIFY2(ShipCells(w.EnemyBoard).isEmpty(), "every grave is drawn");
    QCOMPARE(w.PlayerShots, 20 + misses);
    QCOMPARE(w.Label4->text(), QStringLiteral("20"));
    const int computerScore = CountHitDecks(w.PlayerBoard);
    QCOMPARE(w.Label5->text(), QString::number(computerScore));

    const QList<TStoredRecord> records = ReadResultsFile();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].Name, recorded);
    // The title showed the same letters (the whole name, before the cut to 50).
    QVERIFY2(w.windowTitle().endsWith(recorded), qPrintable(w.windowTitle()));
    QCOMPARE(records[0].Wins, 1);
    QCOMPARE(records[0].Losses, 0);
    QCOMPARE(records[0].Shots, 20 + misses);
    QCOMPARE(records[0].EnemyHits, computerScore);
    QCOMPARE(records[0].Level, int(w.LevelIndex));
    VerifyNoShotAfterGame(w);
}

void TestGameFlow::lostGame_data()
{
    QTest::addColumn<bool>("options"); // "Показывать КГ автоматически" and "... целые корабли ..."

    QTest::newRow("both options") << true;
    QTest::newRow("no options") << false;
}

// At "Нептун" the computer never misses: one miss of the player loses the
// game. The ships still afloat are shown by the option.
void TestGameFlow::lostGame()
{
    QFETCH(bool, options);

    TTestWindow w;
    ShowWindow(w);
    w.N19->trigger();
    w.N17->setChecked(options);
    w.N18->setChecked(options);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    QList<QPoint> enemyShips;
    QList<QImage> shipPixels;
    QPoint miss;
    QImage missPixels;
    QString message;
    qsizetype recordsWhileShown = -1;
    int heroLevel = -1;
    driver.Then(QStringLiteral("note the enemy fleet"), [&w] { return Ready(w); }, [&] {
        enemyShips = ShipCells(w.EnemyBoard);
        for (const QPoint& cell : enemyShips)
            shipPixels.append(CellPixels(w, w.Sea2, cell.x(), cell.y()));
        miss = WaterCells(w.EnemyBoard).constFirst();
        missPixels = CellPixels(w, w.Sea2, miss.x(), miss.y());
        StepStartGame(driver, w);
        driver.Then(QStringLiteral("miss"), [&w] { return PlayersTurn(w); },
                    [&] { Fire(w, miss.x(), miss.y()); });
        StepAnswerMessage(driver, &message, &recordsWhileShown);
        if (!options)
            return;
        driver.Then(QStringLiteral("the ships are shown before the hall of fame"),
                    [] { return ActiveModal<TFHero>() != nullptr; }, [&] {
                        const QPoint first = enemyShips.constFirst();
                        QVERIFY(!Alike(CellPixels(w, w.Sea2, first.x(), first.y()), shipPixels.constFirst(), 0));
                    });
        StepCloseHallOfFame(driver, &heroLevel);
    });
    DRIVE(driver);

    QCOMPARE(message, LossText);
    QCOMPARE(recordsWhileShown, 1);
    QCOMPARE(heroLevel, options ? 3 : -1);
    VerifyOver(w);
    QVERIFY(IsFleetSunk(w.PlayerBoard));
    QCOMPARE(w.Label5->text(), QStringLiteral("20"));
    QCOMPARE(w.Label4->text(), QStringLiteral("0"));

    const QList<TStoredRecord> records = ReadResultsFile();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].Name, QStringLiteral("НЕМО"));
    QCOMPARE(records[0].Wins, 0);
    QCOMPARE(records[0].Losses, 1);
    QCOMPARE(records[0].Shots, 1);
    QCOMPARE(records[0].EnemyHits, 0);
    QCOMPARE(records[0].Level, 3);

    QVERIFY2(Alike(CellPixels(w, w.Sea2, miss.x(), miss.y()), Overlaid(missPixels, w.fire[3])),
             "the miss shows its rings");
    for (qsizetype i = 0; i < enemyShips.size(); ++i) {
        const QImage now = CellPixels(w, w.Sea2, enemyShips[i].x(), enemyShips[i].y());
        QVERIFY2(Alike(now, shipPixels[i], 0) != options, "the ships afloat are shown by the option");
    }
}

void TestGameFlow::stoppedGame_data()
{
    QTest::addColumn<QString>("when");

    QTest::newRow("in the player's turn") << QStringLiteral("player");
    QTest::newRow("in the computer's turn") << QStringLiteral("computer");
    QTest::newRow("during the player's explosion") << QStringLiteral("explosion");
}

// "Остановить игру" ends the game as lost, records nothing, and leaves the
// end-of-game options to apply. In the computer's turn it waits for the
// computer to finish.
void TestGameFlow::stoppedGame()
{
    QFETCH(QString, when);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    if (when == QLatin1String("player")) {
        StepStop(driver, QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, w);
    } else if (when == QLatin1String("computer")) {
        driver.Then(QStringLiteral("miss"), [&w] { return PlayersTurn(w); }, [&w] {
            const QPoint water = WaterCells(w.EnemyBoard).constFirst();
            Fire(w, water.x(), water.y());
        });
        StepStop(driver, QStringLiteral("stop while the computer aims"),
                 [&w] { return Shown(w.Label3); }, w);
    } else {
        driver.Then(QStringLiteral("hit, and stop in its explosion"), [&w] { return PlayersTurn(w); }, [&w] {
            FakeSpeaker().OnWait = [&w](int) {
                FakeSpeaker().OnWait = nullptr;
                QTimer::singleShot(0, w.N16, &QAction::trigger);
            };
            const QPoint ship = ShipCells(w.EnemyBoard).constFirst();
            Fire(w, ship.x(), ship.y());
        });
    }
    QString message;
    StepAnswerMessage(driver, &message);
    int heroLevel = -1;
    StepCloseHallOfFame(driver, &heroLevel);
    DRIVE(driver);

    QCOMPARE(message, LossText);
    QCOMPARE(heroLevel, 1);
    QVERIFY2(!ResultsFileExists(), "a stopped game is not recorded");
    VerifyOver(w);
    if (when == QLatin1String("computer"))
        QVERIFY2(FiredCells(w.PlayerBoard) > 0, "the computer finished its turn");
    if (when == QLatin1String("explosion"))
        QCOMPARE(w.PlayerShots, 1);
    VerifyNoShotAfterGame(w);
}

struct TShot {
    QPoint Pixel; // within Sea2
    Qt::MouseButton Button = Qt::LeftButton;
};
Q_DECLARE_METATYPE(QList<TShot>)

void TestGameFlow::shotCounting_data()
{
    QTest::addColumn<QList<TShot>>("shots");
    QTest::addColumn<int>("counted");
    QTest::addColumn<bool>("turnKept");
    QTest::addColumn<QString>("score");

    // Cell middles of the known fleet: ship of two at 1,1 and 2,1.
    const TShot bow{QPoint(10, 10)};
    const TShot stern{QPoint(30, 10)};
    const TShot water{QPoint(90, 90)};
    QTest::newRow("new water") << QList<TShot>{water} << 1 << false << "0";
    QTest::newRow("new water, right button") << QList<TShot>{{QPoint(90, 90), Qt::RightButton}} << 1 << false
                                             << "0";
    QTest::newRow("new ship cell") << QList<TShot>{bow} << 1 << true << "1";
    QTest::newRow("the same ship cell again") << QList<TShot>{bow, bow} << 1 << true << "1";
    QTest::newRow("a whole ship") << QList<TShot>{bow, stern} << 2 << true << "2";
    QTest::newRow("a sunk ship again") << QList<TShot>{bow, stern, stern, bow} << 2 << true << "2";
    QTest::newRow("hits, then water") << QList<TShot>{bow, stern, water} << 3 << false << "2";
    QTest::newRow("last pixel of the board") << QList<TShot>{{QPoint(199, 199)}} << 1 << true << "1";
    // Pixel 0 belongs to no cell, nor does anything past pixel 200.
    QTest::newRow("left edge pixel") << QList<TShot>{{QPoint(0, 10)}} << 0 << true << "0";
    QTest::newRow("top edge pixel") << QList<TShot>{{QPoint(10, 0)}} << 0 << true << "0";
    QTest::newRow("past the board") << QList<TShot>{{QPoint(205, 10)}} << 0 << true << "0";
}

// Only a press on a cell not yet fired at counts; water ends the turn and
// shows the rings; a press that gives no cell changes nothing.
void TestGameFlow::shotCounting()
{
    QFETCH(QList<TShot>, shots);
    QFETCH(int, counted);
    QFETCH(bool, turnKept);
    QFETCH(QString, score);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepStartOnKnownFleet(driver, w);
    driver.Then(QStringLiteral("shoot"), [&w] { return PlayersTurn(w); }, [&w, shots, counted, turnKept, score] {
        const TBoard before = w.EnemyBoard;
        const QImage waterPixels = CellPixels(w, w.Sea2, 5, 5);
        const QImage picture = w.Sea2->Picture().copy();
        for (const TShot& shot : shots)
            QTest::mouseClick(w.Sea2, shot.Button, Qt::NoModifier, shot.Pixel);

        QCOMPARE(w.PlayerShots, counted);
        QCOMPARE(w.Sea2->isEnabledTo(w.Panel3), turnKept);
        QCOMPARE(w.Label4->text(), score);
        if (counted == 0) {
            QCOMPARE(FiredCells(w.EnemyBoard), FiredCells(before));
            QVERIFY2(w.Sea2->Picture() == picture, "nothing is drawn");
        }
        if (!turnKept) {
            QCOMPARE(w.EnemyBoard.at(5, 5).State, 1);
            QVERIFY2(Alike(CellPixels(w, w.Sea2, 5, 5), Overlaid(waterPixels, w.fire[3])), "the rings");
        }
    });
    StepStop(driver, QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, w);
    QString message;
    StepAnswerMessage(driver, &message);
    DRIVE(driver);
}

// A press that arrives while the shot before it explodes is not a shot.
void TestGameFlow::pressDuringExplosion()
{
    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepStartOnKnownFleet(driver, w);
    driver.Then(QStringLiteral("shoot, and press again in the explosion"), [&w] { return PlayersTurn(w); }, [&w] {
        FakeSpeaker().OnWait = [&w](int) {
            FakeSpeaker().OnWait = nullptr;
            QVERIFY2(!w.Situation->isActive(), "the enemy board's redraw waits for the explosion");
            const QPoint at = CellPoint(w, 2, 1);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(w.Sea2, new QMouseEvent(type, at, w.Sea2->mapToGlobal(at),
                                                                     Qt::LeftButton, Qt::LeftButton,
                                                                     Qt::NoModifier));
        };
        Fire(w, 1, 1);
        QCoreApplication::processEvents();
        QCOMPARE(w.PlayerShots, 1);
        QCOMPARE(w.EnemyBoard.at(2, 1).State, 0);
        QVERIFY(w.Sea2->isEnabledTo(w.Panel3) && w.Panel3->isEnabled());
        QVERIFY(w.Situation->isActive());
    });
    StepStop(driver, QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, w);
    QString message;
    StepAnswerMessage(driver, &message);
    DRIVE(driver);
}

// The pointer over the enemy board stays the gun sight while a shot is
// handled, also when it leaves the board and comes back meanwhile. What
// the window hands the platform is the pointer shown.
void TestGameFlow::sightStaysDuringTheShot()
{
    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepStartOnKnownFleet(driver, w);
    driver.Then(QStringLiteral("aim, shoot, and look at the pointer"), [&w] { return PlayersTurn(w); }, [&w] {
        const QPoint target = CellPoint(w, 1, 1);
        QTest::mouseMove(w.Sea2, target + QPoint(3, 3));
        QTest::mouseMove(w.Sea2, target);
        QVERIFY(IsSightCursor(w.windowHandle()->cursor()));

        // A click as the platform delivers it: the shot runs inside the
        // press. The button comes up in the first frame of the explosion;
        // each frame then handles the moves queued before it, so the
        // pointer is over the own board in the second frame and back over
        // the enemy board in the third.
        const QPoint inWindow = w.Sea2->mapTo(&w, target);
        QList<bool> sight;
        FakeSpeaker().OnWait = [&](int ms) {
            if (ms != 50)
                return;
            sight << IsSightCursor(w.windowHandle()->cursor());
            if (sight.size() == 1) {
                QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, inWindow);
                QCursor::setPos(w.Sea->mapToGlobal(CellPoint(w, 5, 5)));
            } else if (sight.size() == 2) {
                QCursor::setPos(w.Sea2->mapToGlobal(target));
            }
        };
        QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, inWindow);
        FakeSpeaker().OnWait = nullptr;
        QCOMPARE(w.PlayerShots, 1);
        QCOMPARE(sight, QList<bool>({true, false, true, true, true, true}));
        QVERIFY(IsSightCursor(w.windowHandle()->cursor()));
    });
    StepStop(driver, QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, w);
    QString message;
    StepAnswerMessage(driver, &message);
    DRIVE(driver);
}

// The second "Новая игра" starts over inside the running placement; both
// waits end with the one fleet placed after it. Each new game also starts
// the computer's aim afresh.
void TestGameFlow::newGameDuringPlacement()
{
    TTestWindow w;
    ShowWindow(w);
    w.Opponent.AimCounter = 7; // as a played game leaves it
    TGameDriver driver(w);
    StepNewGame(driver, w, TNameAnswer{QStringLiteral("первый")});
    QImage cleanSea;
    driver.Then(QStringLiteral("note the clean board"), [&w] { return Placing(w); }, [&] {
        cleanSea = w.Sea->Picture().copy();
        QCOMPARE(w.Opponent.AimCounter, 0);
        w.Opponent.AimCounter = 5;
    });
    StepPlaceFleet(driver, w, {{1, 1, 4, Horizontal}, {1, 3, 1, Vertical}, {3, 3, 1, Vertical}});
    StepNewGame(driver, w, TNameAnswer{QStringLiteral("второй")});
    driver.Then(QStringLiteral("look at the new setup"), [&w] { return Placing(w); }, [&] {
        QCOMPARE(ShipCells(w.PlayerBoard).size(), 0);
        QCOMPARE(w.PlacedCount, (std::array<std::int32_t, 4>{}));
        QCOMPARE(w.Opponent.AimCounter, 0);
        QCOMPARE(w.Sea->Picture(), cleanSea);
        for (int length = 1; length <= 4; ++length)
            QVERIFY(Shown(SizeButton(w, length)));
        QCOMPARE(w.windowTitle(), QStringLiteral("Бурунец,Матрос ВТОРОЙ"));
        QVERIFY(!Shown(w.Button4));
    });
    StepPlaceFleet(driver, w);
    DRIVE(driver); // both clicks on "Новая Игра" have returned

    QVERIFY(Ready(w));
    QVERIFY(!Shown(w.Button1));
    QVERIFY(!w.N10->menuAction()->isEnabled());
    QCOMPARE(ShipCells(w.PlayerBoard).size(), 20);
}

// A stop leaves its flag behind; the next new game still waits for the
// whole fleet before it offers "Начать игру".
void TestGameFlow::newGameAfterStoppedGame()
{
    TTestWindow w;
    ShowWindow(w);
    w.N17->setChecked(false);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    StepStop(driver, QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, w);
    QString message;
    StepAnswerMessage(driver, &message);
    StepNewGame(driver, w);
    std::vector<TShip> fleet = PlayerFleet();
    for (const TShip& ship : fleet)
        driver.Then(QStringLiteral("drop, still placing"), [&w] { return Placing(w); }, [&w, ship] {
            QVERIFY2(!Shown(w.Button4), "no start before the fleet is placed");
            DropShip(w, ship);
        });
    DRIVE(driver);

    QVERIFY(Ready(w));
    QCOMPARE(ShipCells(w.PlayerBoard).size(), 20);
}

// The tooltip a board shows after a rest of the pointer, or nothing.
QString TipOver(QWidget* board)
{
    QToolTip::hideText();
    const QPoint at(50, 50);
    QHelpEvent rest(QEvent::ToolTip, at, board->mapToGlobal(at));
    QApplication::sendEvent(board, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A board's tooltip says what the board is, and never covers cells while a
// game is played, in either side's turn, nor while a ship is being placed.
void TestGameFlow::boardTips()
{
    const QString own = QStringLiteral("Ваша база: поле ваших кораблей");
    const QString enemy = QStringLiteral("Вражеская территория: поле кораблей противника");
    TTestWindow w;
    ShowWindow(w);
    w.N19->trigger(); // the computer never misses: the game is short
    w.N17->setChecked(false);
    QMap<QString, QStringList> tips; // phase: the tips over Sea, Sea2
    const auto note = [&](const QString& phase) { tips[phase] = {TipOver(w.Sea), TipOver(w.Sea2)}; };
    note(QStringLiteral("idle"));
    TGameDriver driver(w);
    StepNewGame(driver, w);
    driver.Then(QStringLiteral("a ship chosen"), [&w] { return Placing(w); }, [&] {
        note(QStringLiteral("placing"));
        QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
        note(QStringLiteral("ship chosen"));
    });
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    driver.Then(QStringLiteral("miss"), [&w] { return PlayersTurn(w); }, [&] {
        note(QStringLiteral("player's turn"));
        const QPoint water = WaterCells(w.EnemyBoard).constFirst();
        Fire(w, water.x(), water.y());
    });
    driver.Then(QStringLiteral("the computer aims"), [&w] { return Shown(w.Label3); },
                [&] { note(QStringLiteral("computer's turn")); });
    QString message;
    StepAnswerMessage(driver, &message);
    DRIVE(driver);
    note(QStringLiteral("over"));

    QCOMPARE(tips[QStringLiteral("idle")], QStringList({own, enemy}));
    QCOMPARE(tips[QStringLiteral("placing")], QStringList({own, enemy}));
    QCOMPARE(tips[QStringLiteral("ship chosen")], QStringList({QString(), enemy}));
    QCOMPARE(tips[QStringLiteral("player's turn")], QStringList({QString(), QString()}));
    QCOMPARE(tips[QStringLiteral("computer's turn")], QStringList({QString(), QString()}));
    QCOMPARE(tips[QStringLiteral("over")], QStringList({own, enemy}));
    QToolTip::hideText();
}

QTEST_MAIN(TestGameFlow)
#include "test_gameflow.moc"

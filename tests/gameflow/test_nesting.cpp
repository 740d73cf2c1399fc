// A handler that starts the game loop from inside a redraw pass. The pass
// runs the event loop at its end, so a press of "Начать игру" that waits
// there is handled inside it, and the whole battle with it. At "Нептун" the
// computer's aim then waits on the player board's next pass: a sunk ship
// leaves its aim only when that pass clears its cells. The battle must go
// on all the same.
//
// A battle that hangs cannot be unwound from inside, so the game runs in a
// child copy of this program that must end in time. Offscreen, scale 1.

#include "game/window/USEA.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"

#include <QAction>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

const QString StartInsidePassMode = QStringLiteral("--start-inside-player-board-pass");
const QByteArray GameOverLine = "game over";
constexpr int ChildBoundMilliseconds = 30000;
constexpr int DriverDeadlineMilliseconds = 15000;

// Posts the click on "Начать игру" from the first one-cell repaint of the
// player's board once armed. Only a redraw pass repaints a single cell of
// that board at this point of the game, and it runs the event loop right
// after its drawing: the click is handled inside the pass.
class TStartInsidePass : public QObject {
public:
    explicit TStartInsidePass(TFSEA& window) : Window(window) { Window.Sea->installEventFilter(this); }

    void Arm() { Armed = true; }
    bool Fired() const { return Posted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Armed && watched == Window.Sea && event->type() == QEvent::Paint) {
            const QRect painted = static_cast<QPaintEvent*>(event)->rect();
            if (painted.size() == QSize(Window.CellWidth, Window.CellHeight)) {
                Armed = false;
                Posted = true;
                QMetaObject::invokeMethod(Window.Button4, &QPushButton::click, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    TFSEA& Window;
    bool Armed = false;
    bool Posted = false;
};

// The state after an earlier game: the player board's timer runs for the
// rest of the run. One ship of the new fleet is sunk already, so that the
// board's next pass has cells to draw.
void PrepareStartInsidePass(TFSEA& w, TStartInsidePass& start)
{
    w.Timer1->start();
    const TShip& ship = PlayerFleet().front();
    for (int i = 0; i < ship.Length; ++i) {
        const int col = ship.Col + (ship.Orientation == Horizontal ? i : 0);
        const int row = ship.Row + (ship.Orientation == Horizontal ? 0 : i);
        w.PlayerBoard.at(col, row).State = 2;
    }
    start.Arm();
}

// The child: a game at "Нептун" whose start click comes inside the player
// board's pass. The player misses once, the computer sinks the rest of
// the fleet without a miss. Prints GameOverLine when the game is over; a
// battle that never ends is cut short by a watchdog that names the step.
int PlayStartInsidePass()
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    TTestWindow w;
    ShowWindow(w);
    w.N17->setChecked(false);
    w.N19->trigger();
    TStartInsidePass start(w);
    TGameDriver driver(w, DriverDeadlineMilliseconds);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    driver.Then(QStringLiteral("arm the start click inside the player board's pass"),
                [&w] { return Ready(w); }, [&w, &start] { PrepareStartInsidePass(w, start); });
    driver.Then(QStringLiteral("miss once"), [&w] { return PlayersTurn(w); }, [&w] {
        const QPoint water = WaterCells(w.EnemyBoard).front();
        Fire(w, water.x(), water.y());
    });
    QString message;
    StepAnswerMessage(driver, &message);
    driver.Then(QStringLiteral("the game is over"), [&w] { return Over(w); }, [] {});

    // A timer of its own: it fires even inside a battle that hangs.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&driver, &w] {
        std::fprintf(stderr, "the battle hangs at the step \"%s\", the computer's hits at %d\n",
                     qPrintable(driver.Stuck()), CountHitDecks(w.PlayerBoard));
        std::_Exit(3);
    });
    watchdog.start(DriverDeadlineMilliseconds + 2000);
    driver.Start();
    if (!QTest::qWaitFor([&driver] { return driver.Finished(); }, DriverDeadlineMilliseconds + 1000))
        return 4;
    if (driver.TimedOut() || !start.Fired()) {
        std::fprintf(stderr, "driver gave up at: %s; click posted: %d\n", qPrintable(driver.Stuck()),
                     int(start.Fired()));
        return 5;
    }
    std::puts(GameOverLine.constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestNesting : public QObject {
    Q_OBJECT

private slots:
    void startClickInsidePlayerBoardPass();
};

void TestNesting::startClickInsidePlayerBoardPass()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {StartInsidePassMode});
    const bool ended = child.waitForFinished(ChildBoundMilliseconds);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the game started inside the player board's pass never ended");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), GameOverLine);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (app.arguments().contains(StartInsidePassMode))
        return PlayStartInsidePass();
    TestNesting test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_nesting.moc"

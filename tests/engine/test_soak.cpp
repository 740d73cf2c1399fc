// Many random layouts and many whole games of the computer, from fixed
// seeds. Its own suite, so it can be run alone.

#include "game/engine/fleet.h"
#include "game/engine/opponent.h"
#include "game/engine/random.h"
#include "game/engine/randomfleet.h"
#include "tests/engine/boardpicture.h"
#include "tests/engine/fakeopponenthost.h"
#include "tests/engine/fleetcheck.h"

#include <QSet>
#include <QTest>

// Runs the random layouts and whole games in bulk and checks what must hold for each of them: a
// legal fleet, no cell fired at twice, and a fleet sunk within 100 shots. A game lays out a seeded
// fleet, then lets TComputerOpponent fire through a fake host that logs its shots, with a redraw
// after each turn. Apart from the layouts seeded by the clock, a failure names its seed, so the
// case can be replayed alone.
Q_DECLARE_METATYPE(TLevel)

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void randomLayoutsAreLegalFleets()
    {
        int longShips = 0;
        int horizontal = 0;
        for (std::uint32_t seed = 1; seed <= 5000; ++seed) {
            TBoard board {};
            RandSeed(seed);
            PlaceFleetAtRandom(board, {});
            QList<TShipSeen> ships;
            const QString fault = FleetFault(board, &ships);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1: %2\n").arg(seed).arg(fault)
                                          + PictureOf(board).join('\n')));
            for (const TShipSeen& ship : ships)
                if (ship.Length > 1) {
                    ++longShips;
                    horizontal += ship.Horizontal ? 1 : 0;
                }
        }
        // Two tries in ten lie horizontal; the share that is placed comes out near that.
        const double share = double(horizontal) / longShips;
        qInfo("horizontal share of the ships longer than one cell: %.4f", share);
        QVERIFY2(share > 0.15 && share < 0.25, qPrintable(QString::number(share)));
    }

    void clockSeededLayoutsAreLegalFleets()
    {
        for (int layout = 0; layout < 500; ++layout) {
            TBoard board {};
            LayOutRandomFleet(board, {});
            // No seed is known here, so the message prints the whole board, the sole record of a
            // failing layout.
            const QString fault = FleetFault(board);
            QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + PictureOf(board).join('\n')));
        }
    }

    void completeGames_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("slack");
        QTest::newRow("Юнга") << Yunga << 5;
        QTest::newRow("Матрос") << Matros << 3;
        // Pairs the level with slack 5 instead of the menu's 3, so whole games cover that
        // combination too.
        QTest::newRow("Матрос at program start") << Matros << 5;
        QTest::newRow("Капитан") << Kapitan << 0;
        QTest::newRow("Нептун") << Neptun << 0;
    }

    // The computer fires at a random fleet until it is sunk; between two of
    // its turns the player's turn lets the window's redraw run.
    void completeGames()
    {
        QFETCH(TLevel, level);
        QFETCH(int, slack);
        long totalShots = 0;
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            TBoard board {};
            RandSeed(seed);
            PlaceFleetAtRandom(board, {});
            TFakeOpponentHost host(board, level, slack);
            TComputerOpponent opponent(board, host);
            // The board has 100 cells, so a 101st shot proves a repeat. The limit also ends the
            // loop if the fleet is never sunk.
            while (!IsFleetSunk(board) && host.Explosions.size() <= 100) {
                bool firesAgain = false;
                QVERIFY_THROWS_NO_EXCEPTION(firesAgain = opponent.ComputerShot());
                // After a hit the computer goes on firing without this redraw, so it must cope
                // with a sunk ship whose Decks are not cleared yet.
                if (!firesAgain)
                    host.RunTimerRedraw();
            }
            const QString game = QStringLiteral("seed %1, %2 shots").arg(seed).arg(host.Explosions.size());
            QVERIFY2(IsFleetSunk(board), qPrintable(game));
            QVERIFY2(host.Explosions.size() <= 100, qPrintable(game));
            const QSet<QPoint> distinct(host.Explosions.begin(), host.Explosions.end());
            QVERIFY2(distinct.size() == host.Explosions.size(), qPrintable(game + ": a cell chosen twice"));
            QCOMPARE(host.ShotMarkers, host.Explosions);
            // One ship of four, two of three, three of two and four of one make 4 + 6 + 6 + 4 = 20
            // cells.
            QCOMPARE(CountHitDecks(board), 20);
            if (level == Neptun)
                QVERIFY2(host.Explosions.size() == 10, qPrintable(game));
            QVERIFY2(host.Faults.isEmpty(), qPrintable(game + "\n" + host.Faults.join('\n')));
            totalShots += host.Explosions.size();
        }
        // The divisor is the number of seeds in the loop above and must change with it.
        qInfo("mean shots to sink a fleet: %.1f", totalShots / 300.0);
    }
};

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"

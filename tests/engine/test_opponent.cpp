// The computer opponent: its shot, its aiming at every level, and how it
// waits for the window's redraw.

#include "game/engine/opponent.h"
#include "game/engine/random.h"
#include "game/engine/randomfleet.h"
#include "tests/engine/boardpicture.h"
#include "tests/engine/fakeopponenthost.h"
#include "tests/engine/fleetcheck.h"

#include <QTest>

// Checks how the computer picks a target, fires and waits, by running TComputerOpponent on boards
// mostly drawn as text pictures. A picture becomes a TBoard, a TFakeOpponentHost plays the window
// and records what the opponent asks of it (explosions, passes, waits, redraws, faults), and the
// opponent is built last, on that board and host. The tests then compare the board and the host's
// records with the expected ones. Random choices come from one shared generator, so it is seeded
// before the opponent is put to work where repeatable choices matter.
Q_DECLARE_METATYPE(TLevel)

namespace {

struct TLevelRow {
    const char* Name;
    TLevel Level;
    int Slack; // as the level menu sets it
};

// Several data functions loop over this table, so a level added here gets rows in them at once.
// Their expectations branch on Yunga and Neptun alone; any other level falls into the common case.
constexpr TLevelRow Levels[] = {
    { "Юнга", Yunga, 5 },
    { "Матрос", Matros, 3 },
    { "Капитан", Kapitan, 0 },
    { "Нептун", Neptun, 0 },
};

bool OnEdge(QPoint cell)
{
    return cell.x() == 1 || cell.x() == BoardSize || cell.y() == 1 || cell.y() == BoardSize;
}

QStringList WithCell(QStringList picture, QPoint cell, char ch)
{
    picture[cell.y() - 1][cell.x() - 1] = QLatin1Char(ch);
    return picture;
}

// A legal fleet; at "Нептун" its ships go down in this order.
const QStringList OrderedFleet {
    "4.333...1.",
    "4.........",
    "4..2..2..1",
    "4..2..2...",
    "..........",
    "..1...3...",
    "......3.22",
    "......3...",
    "1.........",
    "..........",
};
// The order runs from column 10 down to column 1, and within a column from the bottom row up.
// Column 10 gives (10, 7) and then (10, 3); the ship of two in row 7 is sunk from its right cell,
// so (9, 7) never comes up and column 9 gives just (9, 1).
const QList<QPoint> NeptunOrder { { 10, 7 }, { 10, 3 }, { 9, 1 }, { 7, 8 }, { 7, 4 }, { 5, 1 }, { 4, 4 },
    { 3, 6 }, { 1, 9 }, { 1, 4 } };

// A ship of four just sunk at the right edge, its Decks not yet cleared by
// the window's redraw; at "Нептун" the next ship is the one of three in
// column 7.
const QStringList SunkBeforeRedraw {
    "4.333...od",
    "4.......od",
    "4..2..2.od",
    "4..2..2.od",
    "........oo",
    "..1...3...",
    "......3...",
    "......3...",
    "1.........",
    "..........",
};

// The player's board after the computer fired the given number of shots at
// a random fleet, with the window's redraw run, as at the start of a turn.
TBoard MidGameBoard(TLevel level, int slack, std::uint32_t seed, int shots)
{
    TBoard board {};
    // Seeding comes before the layout, so a seed always gives the same fleet and a failing row can
    // be repeated.
    RandSeed(seed);
    PlaceFleetAtRandom(board, {});
    TFakeOpponentHost host(board, level, slack);
    TComputerOpponent opponent(board, host);
    // Stops early once the fleet is sunk, so the board returned may have no ship left and callers
    // must check for that before they aim at it.
    for (int shot = 0; shot < shots && !IsFleetSunk(board); ++shot)
        opponent.ComputerShot();
    host.RunTimerRedraw();
    return board;
}

} // namespace

class TestOpponent : public QObject {
    Q_OBJECT
private slots:
    void computerShot_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("slack");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<QPoint>>("targets"); // the cells it may choose
        QTest::addColumn<bool>("firesAgain");
        QTest::addColumn<QStringList>("after"); // '*' stands for the target

        // Every cell is fired at but the ones the computer may choose; the
        // fleet floats on the fired-at ship of one at (1, 1).
        const QStringList lastWater {
            "Aooooooooo", "oooooooooo", "oo.ooooooo", "oooooooooo", "oooooooooo",
            "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"
        };
        // Besides the four cells of column 5 nothing is left to fire at, so whichever of them is
        // chosen, the hit must end in the same picture.
        const QStringList shipOfFour {
            "Aooooooooo", "oooooooooo", "oooo4ooooo", "oooo4ooooo", "oooo4ooooo",
            "oooo4ooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"
        };
        const QStringList shipOfFourSunk {
            "Aooooooooo", "oooooooooo", "oooodooooo", "oooodooooo", "oooodooooo",
            "oooodooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"
        };
        const QList<QPoint> fourCells { { 5, 3 }, { 5, 4 }, { 5, 5 }, { 5, 6 } };

        for (const TLevelRow& level : Levels) {
            if (level.Level != Neptun) // it never misses while a ship floats
                QTest::addRow("%s: a miss", level.Name) << level.Level << level.Slack << lastWater
                                                        << QList<QPoint> { { 3, 3 } } << false
                                                        << WithCell(lastWater, { 3, 3 }, 'o');
            // "Нептун" takes the lowest cell of the rightmost ship, here (5, 6), as in
            // NeptunOrder. The other levels may choose any of the four.
            const QList<QPoint> targets = level.Level == Neptun ? QList<QPoint> { { 5, 6 } } : fourCells;
            QTest::addRow("%s: a hit sinks the ship of four", level.Name)
                << level.Level << level.Slack << shipOfFour << targets << true << shipOfFourSunk;
            // Differs from the row before in cell (1, 1) alone: with '#' there in place of 'A'
            // nothing floats after the hit, so the computer must not fire again.
            QTest::addRow("%s: a hit sinks the last ship", level.Name)
                << level.Level << level.Slack << WithCell(shipOfFour, { 1, 1 }, '#') << targets << false
                << WithCell(shipOfFourSunk, { 1, 1 }, '#');
        }
    }

    void computerShot()
    {
        QFETCH(TLevel, level);
        QFETCH(int, slack);
        QFETCH(QStringList, before);
        QFETCH(QList<QPoint>, targets);
        QFETCH(bool, firesAgain);
        QFETCH(QStringList, after);

        TBoard board = BoardFromPicture(before);
        TFakeOpponentHost host(board, level, slack);
        host.RedrawEvery = 0; // no timer redraw: the sunk ship keeps its Decks
        TComputerOpponent opponent(board, host);
        RandSeed(5);
        // Declared outside the macro below, which runs its argument in a try block of its own.
        bool firedAgain = false;
        QVERIFY_THROWS_NO_EXCEPTION(firedAgain = opponent.ComputerShot());
        QCOMPARE(firedAgain, firesAgain);

        QCOMPARE(host.Explosions.size(), 1);
        // Taking the first entry relies on the size check above: a failed QCOMPARE leaves the
        // function, so an empty list never gets here.
        const QPoint target = host.Explosions.first();
        QVERIFY2(targets.contains(target), qPrintable(QStringLiteral("(%1, %2)").arg(target.x()).arg(target.y())));
        QCOMPARE(host.ShotMarkers, host.Explosions);
        QCOMPARE(PictureOf(board), after);
        // One shot must make one choice of target, even where the choice takes many refused tries.
        QCOMPARE(host.TargetChoices, 1);
        QVERIFY2(host.Faults.isEmpty(), qPrintable(host.Faults.join('\n')));
        QVERIFY(!host.LabelVisible);
    }

    // What a hit does before the ship is marked sunk, followed by the
    // marking, as in one shot.
    void revealHitShip_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QPoint>("hit");
        QTest::addColumn<QList<QPoint>>("ship"); // from its first cell
        QTest::addColumn<QStringList>("after");

        const QStringList cornerTwo {
            "22........", "..........", "..........", "..........", "..........",
            "..........", "......1...", "..........", "..........", ".........."
        };
        // "Юнга" learns nothing from a sinking: the ship's own cells turn fired-at and the water
        // around it stays open, so it may still waste shots there.
        const QStringList cornerTwoSunk = WithCell(WithCell(cornerTwo, { 1, 1 }, 'b'), { 2, 1 }, 'b');
        const QStringList cornerTwoRuledOut {
            "bbo.......", "ooo.......", "..........", "..........", "..........",
            "..........", "......1...", "..........", "..........", ".........."
        };
        const QStringList middleThree {
            "..........", "..........", "..........", "....3.....", "....3..o..",
            "....3.....", "..........", "..........", "..........", "1........."
        };
        // At the other levels the ring of cells around the ship counts as fired at, here columns
        // 4-6 of rows 3-7. The cell at (8, 5), fired at earlier, lies outside the ring and must
        // come through unchanged.
        const QStringList middleThreeRuledOut {
            "..........", "..........", "...ooo....", "...oco....", "...oco.o..",
            "...oco....", "...ooo....", "..........", "..........", "1........."
        };
        const QStringList bottomRightFour {
            "1.........", "..........", "..........", "..........", "..........",
            "..........", ".........4", ".........4", "........o4", ".........4"
        };
        // The ring is cut off at the board's edges, which leaves column 9 and the cell above the
        // ship. (9, 9) was fired at before the hit and simply stays so.
        const QStringList bottomRightFourRuledOut {
            "1.........", "..........", "..........", "..........", "..........",
            "........oo", "........od", "........od", "........od", "........od"
        };

        for (const TLevelRow& level : Levels) {
            const bool yunga = level.Level == Yunga;
            const QList<QPoint> two { { 1, 1 }, { 2, 1 } };
            const QList<QPoint> three { { 5, 4 }, { 5, 5 }, { 5, 6 } };
            const QList<QPoint> four { { 10, 7 }, { 10, 8 }, { 10, 9 }, { 10, 10 } };
            QTest::addRow("%s: two in the corner, hit on its left cell", level.Name)
                << level.Level << cornerTwo << QPoint(1, 1) << two << (yunga ? cornerTwoSunk : cornerTwoRuledOut);
            // The ship's cells are still listed from (1, 1), because the fire must start at the
            // ship's first cell and not at the cell that was hit.
            QTest::addRow("%s: two in the corner, hit on its right cell", level.Name)
                << level.Level << cornerTwo << QPoint(2, 1) << two << (yunga ? cornerTwoSunk : cornerTwoRuledOut);
            QTest::addRow("%s: three in the open, hit in the middle", level.Name)
                << level.Level << middleThree << QPoint(5, 5) << three
                << (yunga ? QStringList(middleThree).replaceInStrings("3", "c") : middleThreeRuledOut);
            QTest::addRow("%s: four on the bottom right edge, hit at the bottom", level.Name)
                << level.Level << bottomRightFour << QPoint(10, 10) << four
                << (yunga ? QStringList(bottomRightFour).replaceInStrings("4", "d") : bottomRightFourRuledOut);
        }
    }

    void revealHitShip()
    {
        QFETCH(TLevel, level);
        QFETCH(QStringList, before);
        QFETCH(QPoint, hit);
        QFETCH(QList<QPoint>, ship);
        QFETCH(QStringList, after);

        TBoard board = BoardFromPicture(before);
        TFakeOpponentHost host(board, level, 0);
        TComputerOpponent opponent(board, host);
        // RevealHitShip is called directly here, so the test must first mark the hit cell as fired
        // at.
        board.at(hit.x(), hit.y()).State = 1; // the shot itself
        opponent.RevealHitShip(hit.x(), hit.y(), board);
        MarkShipSunk(hit.x(), hit.y(), board);
        QCOMPARE(PictureOf(board), after);

        // The fire is drawn cell by cell, from the ship's first cell: at the
        // i-th redraw the first i cells are fired at.
        QCOMPARE(host.BoardsAtRedraw.size(), ship.size());
        // For the ship of three hit at (5, 5), the first snapshot must show (5, 4) fired at. At
        // "Юнга" (5, 6) must still be untouched then, while (5, 5) is exempt because the shot
        // itself marked it. Cells not yet due are not checked at the other levels.
        for (int redraw = 0; redraw < ship.size(); ++redraw)
            for (int cell = 0; cell < ship.size(); ++cell) {
                const QPoint p = ship[cell];
                const bool fired = host.BoardsAtRedraw[redraw].at(p.x(), p.y()).State == 1;
                if (cell <= redraw)
                    QVERIFY2(fired, qPrintable(QStringLiteral("redraw %1, cell %2").arg(redraw).arg(cell)));
                else if (level == Yunga && p != hit)
                    QVERIFY2(!fired, qPrintable(QStringLiteral("redraw %1, cell %2").arg(redraw).arg(cell)));
            }
    }

    void spacingRule_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("slack");
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<QPoint>("candidate");
        QTest::addColumn<bool>("passes");

        // Row 1 and column 1 stay open: H = V = 10. At (3, 3) the stretches
        // run h = 4 (columns 1-4) and v = 3 (rows 1-3).
        const QStringList h4v3 {
            "..........", "..........", "....o.....", "..o.......", "..........",
            "..........", "..........", "..........", "..........", "........1."
        };
        const QStringList h4v5 {
            "..........", "..........", "....o.....", "..........", "..........",
            "..o.......", "..........", "..........", "..........", "........1."
        };
        const QStringList h5v3 {
            "..........", "..........", ".....o....", "..o.......", "..........",
            "..........", "..........", "..........", "..........", "........1."
        };
        const QStringList h7v3 {
            "..........", "..........", ".......o..", "..o.......", "..........",
            "..........", "..........", "..........", "..........", "........1."
        };
        // The results for "Юнга" and "Матрос" fit one rule: a cell passes if h reaches H minus
        // slack or v reaches V minus slack. With both at 10 and slack 5 the bar is 5, so h = 4
        // with v = 3 fails, and either stretch reaching 5 is enough.
        QTest::newRow("Юнга: h 4, v 3 is refused") << Yunga << 5 << h4v3 << QPoint(3, 3) << false;
        QTest::newRow("Юнга: v 5 passes") << Yunga << 5 << h4v5 << QPoint(3, 3) << true;
        QTest::newRow("Юнга: h 5 passes") << Yunga << 5 << h5v3 << QPoint(3, 3) << true;
        // Slack 3 raises the bar to 10 - 3 = 7, so the picture that passes at "Юнга" with h = 5 is
        // refused here, and the next one with h = 7 just passes.
        QTest::newRow("Матрос: h 5 is refused") << Matros << 3 << h5v3 << QPoint(3, 3) << false;
        QTest::newRow("Матрос: h 7 passes") << Matros << 3 << h7v3 << QPoint(3, 3) << true;
        // The slack belongs to the host and not to the level: with 5 in place of the menu's 3,
        // "Матрос" passes v = 5 just as "Юнга" does.
        QTest::newRow("Матрос at program start, slack 5: v 5 passes") << Matros << 5 << h4v5 << QPoint(3, 3) << true;

        // Column 7 is fired at on every row: H = 6. (3, 3) is boxed in, h = v = 1.
        const QStringList rowsOfSix {
            "......o...", "..o...o...", ".o.o..o...", "..o...o...", "......o...",
            "......o...", "......o...", "......o...", "......o...", "......o.1."
        };
        // The bar drops to 6 - 5 = 1, which h = 1 just meets. The columns give no help, since V is
        // still 10 and asks for 5.
        QTest::newRow("Юнга: the longest row stretch sets the bar, H 6") << Yunga << 5 << rowsOfSix << QPoint(3, 3) << true;
        // The same cell when column 8 is the fired-at one: H = 7.
        const QStringList rowsOfSeven {
            ".......o..", "..o....o..", ".o.o...o..", "..o....o..", ".......o..",
            ".......o..", ".......o..", ".......o..", ".......o..", ".......o1."
        };
        // One more open column lifts the bar to 7 - 5 = 2, and h = 1 no longer reaches it.
        QTest::newRow("Юнга: the same cell under H 7") << Yunga << 5 << rowsOfSeven << QPoint(3, 3) << false;
        QTest::newRow("Нептун: every untouched cell passes") << Neptun << 0 << rowsOfSix << QPoint(3, 3) << true;

        // "Капитан" measures against the longest ship that still carries Decks.
        const QStringList onlySinglesLeft {
            "######o...", "..o.......", ".o.o.....1", "..o.......", "..........",
            "..##......", "......1...", "..........", "1.........", "...1......"
        };
        // The longest ship left is 1 long, so a stretch of one cell is enough, although the open
        // stretches elsewhere are much longer.
        QTest::newRow("Капитан: only ships of one left, a boxed-in cell passes")
            << Kapitan << 0 << onlySinglesLeft << QPoint(3, 3) << true;
        const QStringList threeLeft {
            "..........", "..o.......", ".o..o.....", "..o.......", "...o......",
            "..........", "......3...", "......3...", "......3...", ".........."
        };
        QTest::newRow("Капитан: h 2, v 2 under a ship of three is refused") << Kapitan << 0 << threeLeft << QPoint(3, 3) << false;
        QTest::newRow("Капитан: h 3 under a ship of three passes")
            << Kapitan << 0 << WithCell(threeLeft, { 5, 3 }, '.') << QPoint(3, 3) << true;
        // Here h is 3, columns 3-5 of row 3. While the sunk four still carries its Decks the
        // longest ship counts as 4 and the cell is refused; with 'd' turned into '#' it is 3 and
        // the same cell passes.
        const QStringList justSunkFour {
            "dddd......", "..o.o.....", ".o...o....", "..o.o.....", "...o......",
            "..........", "......3...", "......3...", "......3...", ".........."
        };
        QTest::newRow("Капитан: h 3 while a sunk four is not yet drawn") << Kapitan << 0 << justSunkFour << QPoint(3, 3) << false;
        QTest::newRow("Капитан: h 3 once the sunk four is drawn")
            << Kapitan << 0 << QStringList(justSunkFour).replaceInStrings("d", "#") << QPoint(3, 3) << true;
    }

    void spacingRule()
    {
        QFETCH(TLevel, level);
        QFETCH(int, slack);
        QFETCH(QStringList, picture);
        QFETCH(QPoint, candidate);
        QFETCH(bool, passes);
        TBoard board = BoardFromPicture(picture);
        TFakeOpponentHost host(board, level, slack);
        const TComputerOpponent opponent(board, host);
        QCOMPARE(opponent.PassesSpacingRule(candidate.x(), candidate.y()), passes);
    }

    // The target board refuses every candidate until message pass k opens
    // it, so the cell returned is the candidate of try k.
    void edgeAimingByHundreds_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("aimCounter"); // before the call
        QTest::addColumn<int>("firstTry");
        QTest::addColumn<int>("lastTry");
        QTest::addColumn<bool>("onEdge");

        // The counter goes up by one at the start and by one more with each hundred tries, and the
        // edges are aimed at while it is a multiple of 4. From 3 it starts at 4, is 5 to 7 for
        // tries 101-400 and reaches 8 for tries 401-500.
        QTest::newRow("Капитан, 4 after the increment: tries 1-100 on the edges") << Kapitan << 3 << 1 << 100 << true;
        QTest::newRow("Капитан, 4 after the increment: tries 101-400 free") << Kapitan << 3 << 101 << 400 << false;
        QTest::newRow("Капитан, 4 after the increment: tries 401-500 on the edges") << Kapitan << 3 << 401 << 500 << true;
        // From 2 the counter starts at 3, is 4 for tries 101-200 and 5 to 7 after that, so one
        // hundred in the middle goes to the edges.
        QTest::newRow("Капитан, 3 after the increment: tries 1-100 free") << Kapitan << 2 << 1 << 100 << false;
        QTest::newRow("Капитан, 3 after the increment: tries 101-200 on the edges") << Kapitan << 2 << 101 << 200 << true;
        QTest::newRow("Капитан, 3 after the increment: tries 201-500 free") << Kapitan << 2 << 201 << 500 << false;
        QTest::newRow("Матрос never aims at the edges") << Matros << 3 << 1 << 100 << false;
        QTest::newRow("Юнга never aims at the edges") << Yunga << 3 << 1 << 100 << false;
    }

    void edgeAimingByHundreds()
    {
        QFETCH(TLevel, level);
        QFETCH(int, aimCounter);
        QFETCH(int, firstTry);
        QFETCH(int, lastTry);
        QFETCH(bool, onEdge);

        // The spacing rule reads this board while the shot is checked against the separate target
        // board, so a candidate can be refused just for having been fired at.
        TBoard playerBoard {};
        playerBoard.at(6, 6).Decks = 1; // open sea: every candidate passes the spacing rule
        const TBoard firedEverywhere = BoardFromPicture(QStringList(BoardSize, "oooooooooo"));
        int interior = 0;
        for (int k = firstTry; k <= lastTry; ++k) {
            TBoard target = firedEverywhere;
            TFakeOpponentHost host(playerBoard, level, 0);
            // The lambda must hold target by reference, since ChooseTarget looks at that very
            // object. Emptying it at pass k makes the candidate of try k the first one accepted.
            host.OnPass = [&](int pass) {
                if (pass == k)
                    target = TBoard {};
            };
            TComputerOpponent opponent(playerBoard, host);
            opponent.AimCounter = aimCounter;
            // Each k gets its own seed, and a fresh host and opponent, so neither the draws nor
            // the counter carry over from one try number to the next.
            RandSeed(std::uint32_t(k));
            int col = 0;
            int row = 0;
            QVERIFY_THROWS_NO_EXCEPTION(opponent.ChooseTarget(target, col, row));
            QCOMPARE(host.Passes, k);
            // The counter has already moved on when try 100 returns: from 3 it ends at 3 + 1 + 1 =
            // 5, though that try was still aimed at the edges. After try 99 it is 4.
            QCOMPARE(opponent.AimCounter, aimCounter + 1 + k / 100);
            QVERIFY2(host.Faults.isEmpty(), qPrintable(host.Faults.join('\n')));
            // On the edge rows a single inner cell is a failure. A free try may land on an edge
            // too, so there the inner cells are just counted and must make up more than half: over
            // 50 of 100 tries, where about 64 are expected.
            const bool edge = OnEdge(QPoint(col, row));
            if (onEdge)
                QVERIFY2(edge, qPrintable(QStringLiteral("try %1 chose (%2, %3)").arg(k).arg(col).arg(row)));
            else if (!edge)
                ++interior;
        }
        // A free candidate lies off the edges with odds 64 in 100.
        if (!onEdge)
            QVERIFY2(interior > (lastTry - firstTry + 1) / 2, qPrintable(QString::number(interior)));
    }

    void chooseTargetPicksAnUntouchedCell_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("slack");
        QTest::addColumn<int>("shotsFired");
        for (const TLevelRow& level : Levels)
            for (int shots : { 0, 8, 20, 35 })
                QTest::addRow("%s after %d shots", level.Name, shots) << level.Level << level.Slack << shots;
    }

    void chooseTargetPicksAnUntouchedCell()
    {
        QFETCH(TLevel, level);
        QFETCH(int, slack);
        QFETCH(int, shotsFired);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            TBoard board {};
            QVERIFY_THROWS_NO_EXCEPTION(board = MidGameBoard(level, slack, seed, shotsFired));
            // With the whole fleet sunk there is no ship left to aim at, so ChooseTarget is not
            // called for this seed.
            if (IsFleetSunk(board))
                continue;
            const TBoard before = board;
            TFakeOpponentHost host(board, level, slack);
            TComputerOpponent opponent(board, host);
            for (int choice = 0; choice < 20; ++choice) {
                int col = 0;
                int row = 0;
                QVERIFY_THROWS_NO_EXCEPTION(opponent.ChooseTarget(board, col, row));
                QVERIFY(TBoard::OnBoard(col, row));
                QCOMPARE(int(board.at(col, row).State), 0);
                // "Нептун" must pick a ship's cell each time, so being untouched is not enough.
                if (level == Neptun)
                    QVERIFY(board.at(col, row).Decks > 0);
            }
            // Choosing must not fire: after twenty choices on the same board, nothing on it may
            // have changed.
            QCOMPARE(PictureOf(board), PictureOf(before));
            QCOMPARE(host.TargetChoices, 20);
            QVERIFY2(host.Faults.isEmpty(), qPrintable(host.Faults.join('\n')));
        }
    }

    // While the next try can only aim at the cell just refused, the loop
    // waits for the next message; where the tries compute, it never waits.
    void aimWaitsOnlyWhileNothingCanChange_data()
    {
        QTest::addColumn<TLevel>("level");
        QTest::addColumn<int>("slack");
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<int>("redrawEvery");
        QTest::addColumn<int>("waits");

        // Clearing the sunk ship's Decks is what the redraw does; '#' draws the board as it stands
        // afterwards.
        QStringList redrawn = SunkBeforeRedraw;
        for (QString& line : redrawn)
            line.replace('d', '#');
        // The sunk four in column 10 still carries Decks, so "Нептун" comes back to a cell already
        // fired at until the redraw clears them. The number of waits therefore equals the pass at
        // which the redraw runs.
        QTest::newRow("Нептун, sunk ship before the redraw, redraw at pass 10") << Neptun << 0 << SunkBeforeRedraw << 10 << 10;
        QTest::newRow("Нептун, sunk ship before the redraw, redraw at pass 1") << Neptun << 0 << SunkBeforeRedraw << 1 << 1;
        QTest::newRow("Нептун, sunk ship redrawn") << Neptun << 0 << redrawn << 10 << 0;
        // These levels draw a new candidate at random for each try, so a refusal can be followed
        // by a different cell and no waiting is due.
        for (const TLevelRow& level : Levels)
            if (level.Level != Neptun)
                QTest::addRow("%s, sunk ship before the redraw", level.Name) << level.Level << level.Slack << SunkBeforeRedraw << 10 << 0;
    }

    void aimWaitsOnlyWhileNothingCanChange()
    {
        QFETCH(TLevel, level);
        QFETCH(int, slack);
        QFETCH(QStringList, picture);
        QFETCH(int, redrawEvery);
        QFETCH(int, waits);

        TBoard board = BoardFromPicture(picture);
        TFakeOpponentHost host(board, level, slack);
        host.RedrawEvery = redrawEvery;
        TComputerOpponent opponent(board, host);
        RandSeed(7);
        int col = 0;
        int row = 0;
        QVERIFY_THROWS_NO_EXCEPTION(opponent.ChooseTarget(board, col, row));
        QCOMPARE(int(board.at(col, row).State), 0);
        QCOMPARE(host.Waits, waits);
        if (level == Neptun) {
            // Only the try that is taken makes a plain pass.
            QCOMPARE(QPoint(col, row), QPoint(7, 8));
            // Waits count as passes too: with the redraw at pass 10 there are 10 waits and the
            // pass of the accepted try, 11 in all.
            QCOMPARE(host.Passes, waits + 1);
        }
        QVERIFY2(host.Faults.isEmpty(), qPrintable(host.Faults.join('\n')));
    }

    // Ten hits in a row, each sinking a whole ship, however often the
    // window's redraw runs between the tries.
    void neptunSinksOneShipAShot_data()
    {
        QTest::addColumn<int>("redrawEvery");
        for (int every : { 1, 10, 37 })
            QTest::addRow("redraw every %d passes", every) << every;
    }

    void neptunSinksOneShipAShot()
    {
        QFETCH(int, redrawEvery);
        TBoard board = BoardFromPicture(OrderedFleet);
        // Checks the hand-drawn fleet first, so that a mistake in the picture shows up here and
        // not as a wrong shot.
        QVERIFY(FleetFault(board).isEmpty());
        TFakeOpponentHost host(board, Neptun, 0);
        host.RedrawEvery = redrawEvery;
        TComputerOpponent opponent(board, host);
        RandSeed(3);
        for (int shot = 1; shot <= 10; ++shot) {
            const int sunkBefore = CountHitDecks(board);
            bool firesAgain = false;
            QVERIFY_THROWS_NO_EXCEPTION(firesAgain = opponent.ComputerShot());
            // Nine hits leave something afloat and earn another shot; the tenth sinks the last
            // ship and ends the turn.
            QCOMPARE(firesAgain, shot < 10);
            const QPoint target = host.Explosions.last();
            // The length is read from the original picture, as the board itself has changed by
            // now. On water digitValue gives -1, so a miss would fail the count below as well.
            const int length = OrderedFleet[target.y() - 1][target.x() - 1].digitValue();
            QCOMPARE(CountHitDecks(board), sunkBefore + length);
        }
        QCOMPARE(host.Explosions, NeptunOrder);
        QVERIFY(IsFleetSunk(board));
        QVERIFY2(host.Faults.isEmpty(), qPrintable(host.Faults.join('\n')));
    }
};

// The guiless main sets up a QCoreApplication, so the suite runs without a display. The moc file
// is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOpponent)
#include "test_opponent.moc"

// The placement rule and the random layout of a fleet.

#include "game/engine/fleet.h"
#include "game/engine/random.h"
#include "game/engine/randomfleet.h"
#include "tests/engine/boardpicture.h"
#include "tests/engine/fleetcheck.h"

#include <QTest>

namespace {

const QStringList EmptyBoard(BoardSize, QStringLiteral(".........."));

// One ship of one cell at (5, 5).
const QStringList LoneShip {
    "..........", "..........", "..........", "..........", "....1.....",
    "..........", "..........", "..........", "..........", ".........."
};

// The last column of a horizontal ship or the last row of a vertical one. A ship of 4 from 7 ends
// at 10 and fits; from 8 it ends at 11 and does not.
int FarEnd(int col, int row, int length, int orientation)
{
    return (orientation == Horizontal ? col : row) + length - 1;
}

} // namespace

// The first tests check the placement rule and the writing of one ship against pictures. The later
// ones check whole random fleets, and there the state of the random generator is shared by all
// calls: a test that replays draws must call RandSeed just before each sequence it compares.
class TestFleet : public QObject {
    Q_OBJECT
private slots:
    // A ship may be placed when all its cells are on the board and neither they nor the cells
    // around them, corners included, carry Decks.
    void canPlaceShip_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("expected");

        QTest::newRow("vertical 4 from row 7 reaches row 10") << EmptyBoard << 3 << 7 << 4 << Vertical << true;
        QTest::newRow("vertical 4 from row 8 would leave the board") << EmptyBoard << 3 << 8 << 4 << Vertical << false;
        QTest::newRow("horizontal 3 from column 8 reaches column 10") << EmptyBoard << 8 << 2 << 3 << Horizontal << true;
        QTest::newRow("horizontal 3 from column 9 would leave the board") << EmptyBoard << 9 << 2 << 3 << Horizontal << false;
        // Only the far end along the ship's own axis counts. Adding the length to the column here
        // would give 10 + 4 - 1 = 13 and refuse a ship that fits.
        QTest::newRow("vertical ships are not held to the column's reach") << EmptyBoard << 10 << 1 << 4 << Vertical << true;
        // The far end is column 2, which is on the board, so the first cell needs a check of its
        // own.
        QTest::newRow("first cell in column 0") << EmptyBoard << 0 << 5 << 3 << Horizontal << false;
        QTest::newRow("first cell in row 0") << EmptyBoard << 5 << 0 << 3 << Vertical << false;
        QTest::newRow("first cell left of the board, length 1") << EmptyBoard << -1 << 5 << 1 << Vertical << false;
        // The ship runs along the rows and ends in row 5, so checking that axis alone would let
        // column 11 through. The next row does the same for row 11.
        QTest::newRow("first cell past the last column") << EmptyBoard << 11 << 5 << 1 << Vertical << false;
        QTest::newRow("first cell past the last row") << EmptyBoard << 5 << 11 << 1 << Horizontal << false;

        // In a corner most of the surrounding cells are off the board. They have to count as
        // water, or no ship could lie along an edge.
        QTest::newRow("length 1 in the top left corner") << EmptyBoard << 1 << 1 << 1 << Vertical << true;
        QTest::newRow("length 1 in the top right corner") << EmptyBoard << 10 << 1 << 1 << Horizontal << true;
        QTest::newRow("length 1 in the bottom left corner") << EmptyBoard << 1 << 10 << 1 << Vertical << true;
        QTest::newRow("length 1 in the bottom right corner") << EmptyBoard << 10 << 10 << 1 << Horizontal << true;
        QTest::newRow("length 4 along the top edge") << EmptyBoard << 7 << 1 << 4 << Horizontal << true;
        QTest::newRow("length 4 along the bottom edge") << EmptyBoard << 1 << 10 << 4 << Horizontal << true;
        QTest::newRow("length 4 along the left edge") << EmptyBoard << 1 << 7 << 4 << Vertical << true;
        QTest::newRow("length 4 along the right edge") << EmptyBoard << 10 << 1 << 4 << Vertical << true;

        // Every cell around the lone ship is refused, each through another direction.
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
                QTest::addRow("length 1 at offset (%d, %d) from a ship", dc, dr)
                    << LoneShip << 5 + dc << 5 + dr << 1 << Vertical << false;
        // The cells around (7, 7) start at (6, 6), so the ship at (5, 5) is just out of reach. One
        // water cell between two ships is enough.
        QTest::newRow("length 1 with one water cell between, diagonally") << LoneShip << 7 << 7 << 1 << Vertical << true;
        QTest::newRow("length 1 with one water cell between, in line") << LoneShip << 5 << 3 << 1 << Vertical << true;

        // The cells are (2, 4) to (4, 4), and only the last touches (5, 5). A check around the
        // first cell alone would miss it; the next row has the touch at the first cell instead.
        QTest::newRow("horizontal 3 whose last cell meets a ship at its corner") << LoneShip << 2 << 4 << 3 << Horizontal << false;
        QTest::newRow("horizontal 3 whose first cell meets a ship at its corner") << LoneShip << 6 << 6 << 3 << Horizontal << false;
        QTest::newRow("horizontal 3 ending in line with a ship") << LoneShip << 2 << 5 << 3 << Horizontal << false;
        QTest::newRow("horizontal 3 passing above a ship") << LoneShip << 4 << 4 << 3 << Horizontal << false;
        QTest::newRow("horizontal 3 one row clear of a ship") << LoneShip << 4 << 3 << 3 << Horizontal << true;
        QTest::newRow("vertical 3 whose last cell meets a ship at its corner") << LoneShip << 4 << 2 << 3 << Vertical << false;
        QTest::newRow("vertical 3 whose first cell meets a ship at its corner") << LoneShip << 6 << 6 << 3 << Vertical << false;
        QTest::newRow("vertical 3 passing beside a ship") << LoneShip << 6 << 3 << 3 << Vertical << false;
        QTest::newRow("vertical 3 one column clear of a ship") << LoneShip << 7 << 3 << 3 << Vertical << true;
        // The cells run from (5, 2) to (5, 5), so the last one lies on the ship itself.
        QTest::newRow("vertical 4 crossing a ship") << LoneShip << 5 << 2 << 4 << Vertical << false;

        // These cells have State 1 but Decks 0. Shots into water do not block a ship; only Decks
        // do.
        QTest::newRow("on water fired at") << QStringList {
            "..........", "..........", "..ooo.....", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 3 << 3 << Horizontal << true;
        // The ship would cover (3, 3) to (5, 3), right above the sunk one, whose cells keep their
        // Decks until they are drawn and so still block.
        QTest::newRow("beside a sunk ship not yet drawn") << QStringList {
            "..........", "..........", "..........", "...bb.....", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 3 << 3 << Horizontal << false;
    }

    void canPlaceShip()
    {
        QFETCH(QStringList, picture);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, length);
        QFETCH(int, orientation);
        QFETCH(bool, expected);
        QCOMPARE(CanPlaceShip(col, row, length, orientation, BoardFromPicture(picture)), expected);
    }

    void placeShip_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QStringList>("after");

        // The ship at (5, 5) must come through unchanged: PlaceShip writes only the cells of the
        // new ship.
        QTest::newRow("horizontal 3 in the bottom right corner") << LoneShip << 8 << 10 << 3 << Horizontal << QStringList {
            "..........", "..........", "..........", "..........", "....1.....",
            "..........", "..........", "..........", "..........", ".......333"
        };
        QTest::newRow("vertical 3 down from (2, 2)") << LoneShip << 2 << 2 << 3 << Vertical << QStringList {
            "..........", ".3........", ".3........", ".3........", "....1.....",
            "..........", "..........", "..........", "..........", ".........."
        };
        // Placing has to reset State along with setting Decks, or the new ship would start out
        // hit. Its length is 2, so the third cell 'o' at (5, 3) stays.
        QTest::newRow("on water fired at, which becomes untouched") << QStringList {
            "..........", "..........", "..ooo.....", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 3 << 2 << Horizontal << QStringList {
            "..........", "..........", "..22o.....", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        };
        QTest::newRow("length 4 along the right edge") << EmptyBoard << 10 << 7 << 4 << Vertical << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", ".........4", ".........4", ".........4", ".........4"
        };
    }

    void placeShip()
    {
        QFETCH(QStringList, before);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, length);
        QFETCH(int, orientation);
        QFETCH(QStringList, after);
        TBoard board = BoardFromPicture(before);
        PlaceShip(col, row, length, orientation, board);
        QCOMPARE(PictureOf(board), after);
    }

    void layoutIsALegalFleet_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("from an empty board") << EmptyBoard;
        // FleetFault rejects any cell whose State is not 0, so this row passes only if the layout
        // clears the old board before it places ships.
        QTest::newRow("from a board left by a game") << QStringList {
            "dddd..o...", "..........", "#.#.#.#...", "..........", "oo.c......",
            "...c..bb..", "...c......", "..o......B", ".........B", "oooooooooo"
        };
    }

    void layoutIsALegalFleet()
    {
        QFETCH(QStringList, before);
        TBoard board = BoardFromPicture(before);
        int steps = 0;
        LayOutRandomFleet(board, [&] { ++steps; });
        const QString fault = FleetFault(board);
        // The layout differs from run to run, so the message carries the fault and the whole
        // picture; a failure could not be looked up otherwise.
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "\n" + PictureOf(board).join('\n')));
        // A fleet has 1 + 2 + 3 + 4 = 10 ships and each needs at least one try, with one step for
        // each try.
        QVERIFY(steps >= 10);
    }

    // The same seed is set before both calls, so equal pictures would mean that the layout drew
    // from the caller's seed and not from its own. The empty second argument also shows that it
    // runs without a message step.
    void layoutSeedsItselfFromTheClock()
    {
        TBoard first {};
        TBoard second {};
        RandSeed(1);
        LayOutRandomFleet(first, {});
        RandSeed(1);
        LayOutRandomFleet(second, {});
        QVERIFY(PictureOf(first) != PictureOf(second));
    }

    // A try draws r, then the column, then the row, and lies horizontal when
    // r div 2 is 0: on the empty board the ship of four lies at the first
    // such try that fits.
    void firstShipFollowsTheFirstDraws_data()
    {
        QTest::addColumn<std::uint32_t>("seed");
        QTest::addColumn<int>("orientation");
        // The seeds are sorted by how the first try that fits turns out. As r is below 10, only 0
        // and 1 give a horizontal ship and 2 to 9 a vertical one.
        for (std::uint32_t seed : { 1u, 2u, 3u, 7u, 8u })
            QTest::addRow("seed %u", seed) << seed << Vertical;
        for (std::uint32_t seed : { 4u, 11u, 20u, 23u })
            QTest::addRow("seed %u", seed) << seed << Horizontal;
    }

    void firstShipFollowsTheFirstDraws()
    {
        QFETCH(std::uint32_t, seed);
        QFETCH(int, orientation);
        RandSeed(seed);
        int col = 0;
        int row = 0;
        int drawnOrientation = 0;
        // Replays the draws outside the layout, in the same order. On an empty board nothing but
        // the edge can refuse the ship of four, so the far end is the whole test for a repeat.
        do {
            const int r = Random(10);
            col = Random(10) + 1;
            row = Random(10) + 1;
            drawnOrientation = r / 2 == 0 ? Horizontal : Vertical;
        } while (FarEnd(col, row, 4, drawnOrientation) > BoardSize);
        QCOMPARE(drawnOrientation, orientation); // the fixture covers both orientations

        TBoard board {};
        // Back to the same seed, so that the layout sees the draws just replayed. This works
        // because PlaceFleetAtRandom, unlike LayOutRandomFleet, goes on from the seed it is given.
        RandSeed(seed);
        PlaceFleetAtRandom(board, {});
        for (int i = 0; i < 4; ++i) {
            const int c = orientation == Horizontal ? col + i : col;
            const int r = orientation == Horizontal ? row : row + i;
            QCOMPARE(int(board.at(c, r).Decks), 4);
        }
    }

    // Three draws a try and one message step after every try: the generator
    // has moved on by exactly three draws for each step.
    void oneMessageStepAfterEveryTry_data()
    {
        QTest::addColumn<std::uint32_t>("seed");
        for (std::uint32_t seed : { 1u, 77u, 4096u, 123456789u })
            QTest::addRow("seed %u", seed) << seed;
    }

    void oneMessageStepAfterEveryTry()
    {
        QFETCH(std::uint32_t, seed);
        TBoard board {};
        int steps = 0;
        RandSeed(seed);
        PlaceFleetAtRandom(board, [&] { ++steps; });
        // The next draw stands for the state of the generator after the layout. The wide range
        // makes it unlikely that two different states give the same number.
        const int nextAfterLayout = Random(1 << 30);

        RandSeed(seed);
        // Skips the draws the layout should have used: 12 tries, for example, mean 36 draws. One
        // draw more or less in any try would leave the generator elsewhere and the next number
        // would differ.
        for (int draw = 0; draw < 3 * steps; ++draw)
            Random(10);
        QCOMPARE(nextAfterLayout, Random(1 << 30));
        QVERIFY(steps >= 10);
    }
};

// No GUI is needed here either, as the tests work on boards and pictures alone.
QTEST_GUILESS_MAIN(TestFleet)
#include "test_fleet.moc"

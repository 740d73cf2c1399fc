// The board model and the ship geometry read off the cells.

#include "game/engine/board.h"
#include "tests/engine/boardpicture.h"

#include <QTest>

namespace {

// Ten copies of a row of ten dots. BoardFromPicture asserts that a picture is BoardSize rows of
// BoardSize characters, so the literal has to keep the width of the board.
const QStringList EmptyBoard(BoardSize, QStringLiteral(".........."));

} // namespace

// Most tests here are tables: Qt Test runs the slot ending in _data first, then the slot of the
// same name once for each row, and QFETCH reads the row's values by column name and type. A column
// renamed or retyped in one of the two must change in the other. Every run builds its own TBoard
// from a picture, so no test depends on the order or the outcome of another.
class TestBoard : public QObject {
    Q_OBJECT
private slots:
    // The picture mixes untouched, hit, sunk and cleared cells with water fired at, so ClearBoard
    // has something to reset in both fields. PictureOf gives a dot only where Decks and State are
    // both 0; a field left behind shows as another character.
    void clearBoardEmptiesEveryCell()
    {
        TBoard board = BoardFromPicture({
            "4...#o..c.",
            "4.B......c",
            "4.B......c",
            "4.........",
            "...oooo...",
            "..........",
            "1.1.1.1...",
            "..........",
            ".22...33..",
            "......oo.d",
        });
        // No picture can give this State, so it is set by hand on a cell with Decks 4. If
        // ClearBoard reset only Decks, the cell would read '?'; if it reset only State, it would
        // read '4'.
        board.at(1, 1).State = 7; // whatever a damaged board holds
        ClearBoard(board);
        QCOMPARE(PictureOf(board), EmptyBoard);
        // A board without ships counts as sunk, because no ship cell is left afloat. A caller
        // cannot tell a lost fleet from one never placed by this result alone.
        QVERIFY(IsFleetSunk(board));
        QCOMPARE(CountHitDecks(board), 0);
    }

    void fleetSunkAndHitDecks_data()
    {
        // The two results follow different rules. The fleet is sunk when no cell with Decks has a
        // State other than 2. A hit deck is any cell of State 2, with or without Decks, or a ship
        // cell of State 1.
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<bool>("sunk");
        QTest::addColumn<int>("hitDecks");

        QTest::newRow("cleared board") << EmptyBoard << true << 0;
        QTest::newRow("one ship untouched") << QStringList {
            "..........", "..........", "....3.....", "....3.....", "....3.....",
            "..........", "..........", "..........", "..........", ".........."
        } << false << 0;
        // Hits count as soon as they land, before the ship sinks: two cells C give 2 while the
        // untouched 3 keeps the fleet afloat.
        QTest::newRow("length 3 fired at on two cells") << QStringList {
            "..........", "..........", "....C.....", "....C.....", "....3.....",
            "..........", "..........", "..........", "..........", ".........."
        } << false << 2;
        QTest::newRow("length 3 sunk") << QStringList {
            "..........", "..........", "....c.....", "....c.....", "....c.....",
            "..........", "..........", "..........", "..........", ".........."
        } << true << 3;
        // Clearing sets Decks to 0 but leaves State at 2, so the count has to come from State.
        // Counting cells with Decks would drop from 3 to 0 once the grave is drawn.
        QTest::newRow("length 3 sunk, Decks cleared by the drawing") << QStringList {
            "..........", "..........", "....#.....", "....#.....", "....#.....",
            "..........", "..........", "..........", "..........", ".........."
        } << true << 3;
        // The thirteen cells 'o' have State 1 like a hit ship, but Decks 0, so they add nothing
        // and only the three cells '#' count.
        QTest::newRow("water fired at counts nothing, keeps nothing afloat") << QStringList {
            "oooooooooo", "..........", "....#.....", "....#.....", "....#.....",
            "..........", "........o.", "..........", "..........", "o........o"
        } << true << 3;
        // Two cells '#' in the corner, three in column 5 and the two cells B make 7. The ship of
        // two has been hit everywhere but not marked sunk, and State 1 still keeps the fleet
        // afloat.
        QTest::newRow("only ship cells left are fired at, not sunk") << QStringList {
            "##.......o", "..........", "....#.....", "....#.....", "....#.....",
            "..........", ".......BB.", "..........", "..........", "o........."
        } << false << 7;
        // Four cells d and four cells '#' make 8; the untouched ship at (10, 3) alone makes the
        // fleet count as afloat.
        QTest::newRow("sunk before and after clearing, one ship afloat") << QStringList {
            "dddd......", "..........", "....#....1", "....#.....", "....#.....",
            "..........", "..........", "..........", "..........", "#........."
        } << false << 8;
    }

    void fleetSunkAndHitDecks()
    {
        QFETCH(QStringList, picture);
        QFETCH(bool, sunk);
        QFETCH(int, hitDecks);
        const TBoard board = BoardFromPicture(picture);
        QCOMPARE(IsFleetSunk(board), sunk);
        QCOMPARE(CountHitDecks(board), hitDecks);
    }

    // Several fixtures hold a ship where a look past the edge would land if
    // the board were read as one flat array: (col, 11) is (col + 1, 1) and
    // (col, 0) is (col - 1, 10). Debug builds also assert on any such look.
    void hasNeighbour_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("expected");

        // The cell asked about, (5, 5), is water itself, so a true result can only come from one
        // of the cells around it.
        const QStringList centre {
            "..........", "..........", "..........", "...111....", "...1.1....",
            "...111....", "..........", "..........", "..........", ".........."
        };
        // The index is the value that hasNeighbour casts to TDirection, so the order of these
        // names has to follow that enumeration. The bare numbers in the rows below use the same
        // order: 3 is right, 6 is below left.
        const char* names[8] = { "above", "below", "left", "right", "above left", "above right",
            "below left", "below right" };
        for (int direction = 0; direction < 8; ++direction)
            QTest::addRow("%s of a cell ringed by ships", names[direction])
                << centre << 5 << 5 << direction << true;

        // Here the ship lies on (5, 5) itself and water all round it; a look with a wrong offset
        // of zero would return true.
        const QStringList lone {
            "..........", "..........", "..........", "..........", "....1.....",
            "..........", "..........", "..........", "..........", ".........."
        };
        for (int direction = 0; direction < 8; ++direction)
            QTest::addRow("%s of a lone ship: the cell itself is not looked at", names[direction])
                << lone << 5 << 5 << direction << false;

        QTest::newRow("a sunk ship not yet drawn counts") << QStringList {
            "..........", "..........", "..........", "..........", "....bb....",
            "..........", "..........", "..........", "..........", ".........."
        } << 4 << 5 << 3 << true;
        // The same cells as in the row before, still of State 2 but with Decks 0. The answer turns
        // from true to false, so it rests on Decks and not on State.
        QTest::newRow("a sunk ship the drawing cleared reads as water") << QStringList {
            "..........", "..........", "..........", "..........", "....##....",
            "..........", "..........", "..........", "..........", ".........."
        } << 4 << 5 << 3 << false;
        QTest::newRow("water fired at reads as water") << QStringList {
            "..........", "..........", "..........", "..........", "....o.....",
            "..........", "..........", "..........", "..........", ".........."
        } << 4 << 5 << 3 << false;

        const QStringList bottomRight {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", "........22"
        };
        // Below, right, above right and below right of (10, 10) all lead to column 11 or row 11.
        for (int direction : { 1, 3, 5, 7 })
            QTest::addRow("%s of (10, 10) is off the board", names[direction])
                << bottomRight << 10 << 10 << direction << false;
        // The counterpart of the four rows before: at the same corner a look that stays on the
        // board must still find the ship, at (9, 10).
        QTest::newRow("left of (10, 10) is the rest of the ship") << bottomRight << 10 << 10 << 2 << true;

        // The ship is at (4, 1). From (3, 10) the look below goes to (3, 11), and from (4, 10) the
        // look below left goes there too; in a flat array that place is (4, 1).
        const QStringList topOfNextColumn {
            "...1......", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        };
        QTest::newRow("below the bottom row") << topOfNextColumn << 3 << 10 << 1 << false;
        QTest::newRow("below left of the bottom row") << topOfNextColumn << 4 << 10 << 6 << false;
        // The look goes from (3, 10) to (4, 11), which a flat array would read as (5, 1), so the
        // ship has to stand one column further right than in the two rows before.
        QTest::newRow("below right of the bottom row") << QStringList {
            "....1.....", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 10 << 7 << false;

        // The mirror case at the top: the ship is at (3, 10). Above (4, 1) and above right of (3,
        // 1) are both (4, 0), which a flat array would read as (3, 10).
        const QStringList bottomOfPreviousColumn {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", "..1......."
        };
        QTest::newRow("above the top row") << bottomOfPreviousColumn << 4 << 1 << 0 << false;
        QTest::newRow("above right of the top row") << bottomOfPreviousColumn << 3 << 1 << 5 << false;
        // Above left of (4, 1) is (3, 0), which a flat array would take for (2, 10), hence the
        // ship there.
        QTest::newRow("above left of the top row") << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".1........"
        } << 4 << 1 << 4 << false;

        const QStringList leftEdge {
            "1.........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        };
        // Left, above left and below left of (1, 5) are (0, 5), (0, 4) and (0, 6), all in column
        // 0.
        for (int direction : { 2, 4, 6 })
            QTest::addRow("%s of (1, 5) is off the board", names[direction])
                << leftEdge << 1 << 5 << direction << false;
        QTest::newRow("above left of the top left corner") << leftEdge << 1 << 1 << 4 << false;
    }

    void hasNeighbour()
    {
        QFETCH(QStringList, picture);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, direction);
        QFETCH(bool, expected);
        QCOMPARE(HasNeighbour(TDirection(direction), BoardFromPicture(picture), col, row), expected);
    }

    // The orientation is read from neighbours that carry Decks, and -1 means that there are none
    // at the sides, above or below. The start is the leftmost or topmost cell of the ship.
    void shipGeometry_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QPoint>("start");

        const QStringList vertical4 {
            "..........", "..........", "....4.....", "....4.....", "....4.....",
            "....4.....", "..........", "..........", "..........", ".........."
        };
        // Each of the four cells must lead to the same start, the top cell itself included, where
        // the walk has no step to take.
        for (int row = 3; row <= 6; ++row)
            QTest::addRow("vertical 4 on column 5, from row %d", row)
                << vertical4 << 5 << row << Vertical << QPoint(5, 3);

        const QStringList horizontal2 {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", "........22"
        };
        QTest::newRow("horizontal 2 in the corner, from its right cell")
            << horizontal2 << 10 << 10 << Horizontal << QPoint(9, 10);
        QTest::newRow("horizontal 2 in the corner, from its left cell")
            << horizontal2 << 9 << 10 << Horizontal << QPoint(9, 10);
        // The walk left from (3, 1) ends at column 1 because of the edge, not because of water.
        // Sunk cells that still carry Decks are followed like any others.
        QTest::newRow("horizontal 3 fired at and sunk, not yet drawn") << QStringList {
            "ccc.......", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 1 << Horizontal << QPoint(1, 1);
        QTest::newRow("a single cell has no orientation") << QStringList {
            "..........", "..........", "..........", "..........", "......1...",
            "..........", "..........", "..........", "..........", ".........."
        } << 7 << 5 << -1 << QPoint(7, 5);
        // (8, 5) is the middle of the cleared ship. With Decks 0 on both sides there is nothing to
        // follow, so the position stays as given.
        QTest::newRow("a sunk ship the drawing cleared is water") << QStringList {
            "..........", "..........", "..........", "..........", "......###.",
            "..........", "..........", "..........", "..........", ".........."
        } << 8 << 5 << -1 << QPoint(8, 5);
        QTest::newRow("a ship beside a cleared sunk ship keeps its orientation") << QStringList {
            "..........", "..........", ".2........", ".2........", "..........",
            "...###....", "..........", "..........", "..........", ".........."
        } << 2 << 4 << Vertical << QPoint(2, 3);
        // No legal fleet holds this cross; it fixes which axis wins. (5, 4) has neighbours on both
        // axes, the sides decide, and the start is then (4, 4) and not (5, 3).
        QTest::newRow("side neighbours both ways read horizontal") << QStringList {
            "..........", "..........", "....4.....", "...444....", "....4.....",
            "..........", "..........", "..........", "..........", ".........."
        } << 5 << 4 << Horizontal << QPoint(4, 4);
    }

    // FindShipStart moves col and row in place. ShipOrientation is therefore asked first, while
    // they still name the cell of the table row.
    void shipGeometry()
    {
        QFETCH(QStringList, picture);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, orientation);
        QFETCH(QPoint, start);
        const TBoard board = BoardFromPicture(picture);
        QCOMPARE(ShipOrientation(board, col, row), orientation);
        FindShipStart(board, col, row);
        QCOMPARE(QPoint(col, row), start);
    }

    // IsShipDestroyed on one cell, then MarkShipSunk on it.
    void sinking_data()
    {
        // MarkShipSunk is called in every row, whatever IsShipDestroyed said. Where destroyed is
        // false, the picture after equals the one before: marking a ship that is still afloat, a
        // cleared one or water must change nothing.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<QStringList>("after");

        const QStringList single {
            "..........", "..........", "..........", "..........", ".....A....",
            "..........", "..........", "..........", "..........", "1........."
        };
        const QStringList singleSunk {
            "..........", "..........", "..........", "..........", ".....a....",
            "..........", "..........", "..........", "..........", "1........."
        };
        // The untouched ship at (1, 10) is there to show that marking reaches only the ship of the
        // given cell.
        QTest::newRow("length 1 fired at") << single << 6 << 5 << true << singleSunk;
        QTest::newRow("length 1 untouched") << single << 1 << 10 << false << single;

        const QStringList twoOfThree {
            "..........", ".3........", ".C........", ".C........", "..........",
            "..........", "..........", "..........", "..........", ".........."
        };
        // Rows 3 and 4 ask from a hit cell and row 2 from the untouched one. The answer is false
        // each time, because it covers the whole ship and not just the cell asked about.
        for (int row = 2; row <= 4; ++row)
            QTest::addRow("length 3 fired at on two cells, from row %d", row)
                << twoOfThree << 2 << row << false << twoOfThree;

        const QStringList threeOfThree {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".......CCC"
        };
        const QStringList threeSunk {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".......ccc"
        };
        // The last shot may land on any cell, so the first, middle and last must each find all
        // three and mark them.
        for (int col = 8; col <= 10; ++col)
            QTest::addRow("length 3 fired at on every cell, from column %d", col)
                << threeOfThree << col << 10 << true << threeSunk;

        QTest::newRow("vertical 4 against the bottom edge, from its top") << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", ".........D", ".........D", ".........D", ".........D"
        } << 10 << 7 << true << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", ".........d", ".........d", ".........d", ".........d"
        };

        const QStringList cleared {
            "..........", "..........", "..........", "..........", "..........",
            "....###...", "..........", "..2.......", "..2.......", ".........."
        };
        // Every cell here has State 2, yet the result is false: with Decks 0 there is no ship to
        // judge.
        QTest::newRow("a sunk ship the drawing cleared") << cleared << 5 << 6 << false << cleared;
        QTest::newRow("water fired at") << QStringList {
            "..........", "..........", "..........", "..o.......", "..........",
            "..........", "..........", "..........", "..........", ".........."
        } << 3 << 4 << false << QStringList {
            "..........", "..........", "..........", "..o.......", "..........",
            "..........", "..........", "..........", "..........", ".........."
        };

        // Damaged boards: the walk along the ship must end at the edge.
        QTest::newRow("length 4 on a single cell at the right edge") << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........D"
        } << 10 << 10 << true << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........d"
        };
        // The ship claims four cells but has only (4, 9) and (4, 10), and row 11 is off the board.
        // The cells that are there decide: both are hit, so it counts as destroyed and both are
        // marked.
        QTest::newRow("length 4 on two cells at the bottom edge") << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "...D......", "...D......"
        } << 4 << 10 << true << QStringList {
            "..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "...d......", "...d......"
        };
    }

    // Marking turns State 1 into 2, and CountHitDecks counts a ship cell in either state, so the
    // number must be the same before and after. Note that MarkShipSunk takes the board last and
    // IsShipDestroyed takes it first.
    void sinking()
    {
        QFETCH(QStringList, before);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, destroyed);
        QFETCH(QStringList, after);
        TBoard board = BoardFromPicture(before);
        QCOMPARE(IsShipDestroyed(board, col, row), destroyed);
        const int hitsBefore = CountHitDecks(board);
        MarkShipSunk(col, row, board);
        QCOMPARE(PictureOf(board), after);
        QCOMPARE(CountHitDecks(board), hitsBefore);
    }

    // The life of one ship of three: hits, sinking, and the drawing's clearing.
    void sunkShipThroughTheDrawing()
    {
        TBoard board = BoardFromPicture({
            "..........", "..........", "...3......", "...3......", "...3......",
            "..........", ".....2....", ".....2....", "..........", ".........."
        });
        // The two ends are hit first, so that the shot in the middle at (4, 4) sinks the ship and
        // marking has to spread both up and down from there.
        board.at(4, 3).State = 1;
        board.at(4, 5).State = 1;
        QCOMPARE(CountHitDecks(board), 2);
        board.at(4, 4).State = 1;
        MarkShipSunk(4, 4, board);
        QCOMPARE(CountHitDecks(board), 3);
        // The untouched ship of two in column 6 is still afloat.
        QVERIFY(!IsFleetSunk(board));

        for (int row = 3; row <= 5; ++row)
            board.at(4, row).Decks = 0; // the grave is drawn
        // Kept for the comparison after the loop, which must not alter the drawn board.
        const TBoard drawn = board;
        QCOMPARE(CountHitDecks(board), 3);
        QVERIFY(!IsFleetSunk(board));
        // After clearing, a ship already sunk no longer reads as destroyed from any of its cells,
        // and marking it again does nothing.
        for (int row = 3; row <= 5; ++row) {
            QVERIFY(!IsShipDestroyed(board, 4, row));
            MarkShipSunk(4, row, board);
        }
        QCOMPARE(PictureOf(board), PictureOf(drawn));
        // The neighbour below (6, 7) kept its Decks through all of this, so the other ship still
        // has its orientation.
        QCOMPARE(ShipOrientation(board, 6, 8), Vertical);
    }
};

// Starts the tests with a QCoreApplication, without a GUI. The include of the moc output has to
// stay after the class, since Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"

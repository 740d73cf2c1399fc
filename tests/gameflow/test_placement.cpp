// Placing the player's fleet by hand: size buttons, the ghost that follows
// the pointer, the turn, the drop and its refusals. Played through the
// window's real mouse events inside a running new game. Offscreen, scale 1.

#include "game/window/USEA.h"
#include "game/window/cursors.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"
#include "tests/window/pictures.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Qt Test keeps each data column as a meta type, so TShip must be declared before addColumn and
// QFETCH use it, and outside any namespace.
Q_DECLARE_METATYPE(TShip)

namespace {

bool GhostHidesPointer(const TFSEA& w)
{
    // The pointer may lie over the board or over the ghost that trails it, so both widgets have to
    // carry the hidden cursor.
    const QCursor hidden = ScreenCursor(HiddenCursor);
    return w.Sea->cursor() == hidden && w.LocBot->cursor() == hidden;
}

bool BoardPointerIsDefault(const TFSEA& w)
{
    // A widget without a cursor of its own reports its parent's, so the arrow shape alone would
    // not show that the board's cursor was unset. The attribute is set by setCursor and cleared by
    // unsetCursor.
    return !w.Sea->testAttribute(Qt::WA_SetCursor) && w.Sea->cursor().shape() == Qt::ArrowCursor;
}

QSize GhostSize(const TFSEA& w, int length, int orientation)
{
    return orientation == Horizontal ? QSize(length * w.CellWidth, w.CellHeight)
                                     : QSize(w.CellWidth, length * w.CellHeight);
}

// The size buttons still offered, as their lengths: "1234" at the start.
QString OfferedSizes(const TFSEA& w)
{
    // With the buttons for 3 and 4 gone this gives "12". With none left it stays a null string,
    // which Qt compares equal to "".
    QString offered;
    for (int length = 1; length <= 4; ++length)
        if (Shown(SizeButton(w, length)))
            offered += QString::number(length);
    return offered;
}

bool SameBoard(const TBoard& a, const TBoard& b)
{
    // Board cells count from 1. Both fields matter: Decks tells which ship lies in a cell, State
    // what has happened to it.
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row)
            if (a.at(col, row).Decks != b.at(col, row).Decks || a.at(col, row).State != b.at(col, row).State)
                return false;
    return true;
}

bool HoldsShip(const TBoard& board, const TShip& ship)
{
    // Each cell of a ship holds the ship's whole length in Decks, so a cell of a ship of another
    // length does not pass. OnBoard comes first to keep at() within the board; a ship of four at
    // 8,1 across fails at column 11.
    for (int i = 0; i < ship.Length; ++i) {
        const int col = ship.Col + (ship.Orientation == Horizontal ? i : 0);
        const int row = ship.Row + (ship.Orientation == Horizontal ? 0 : i);
        if (!TBoard::OnBoard(col, row) || board.at(col, row).Decks != ship.Length)
            return false;
    }
    return true;
}

void StepStopPlacement(TGameDriver& driver, TFSEA& w)
{
    // Placement ends by itself only with the last ship of the fleet. A test that places fewer must
    // queue this as its last step, or the new game would go on waiting for drops.
    driver.Then(QStringLiteral("stop the placement"), [&w] { return Placing(w); },
                [&w] { w.N16->trigger(); });
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeFleet();
    void refusedDrop_data();
    void refusedDrop();
    void turnGhost_data();
    void turnGhost();

private:
    QTemporaryDir Folder; // the results file would land in the current folder
};

void TestPlacement::initTestCase()
{
    // A failed check here returns before the folder changes, and Qt Test then skips the test
    // functions, so no game runs in the folder the program was started from.
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
}

// Ten drops in the order 4, 3, 3, 2, 2, 2, 1, 1, 1, 1. Each button goes when
// its quota is placed; the last drop ends the placement by itself, with no
// other event to wake the wait.
void TestPlacement::wholeFleet()
{
    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    driver.Then(QStringLiteral("the fresh placement"), [&w] { return Placing(w); }, [&w] {
        // A failed check inside a step leaves that lambda, not the test function. The failure is
        // recorded, and the driver still has its later steps to run.
        QCOMPARE(OfferedSizes(w), QStringLiteral("1234"));
        QVERIFY(!Shown(w.LocBot));
        QCOMPARE(w.LocBot->cursor(), ScreenCursor(HiddenCursor));
    });

    // Entry i is what remains after drop i. The quotas are one ship of four, two of three, three
    // of two and four of one: the first drop uses up size 4, the third uses up size 3, the sixth
    // size 2 and the tenth size 1.
    const QStringList offeredAfter{"123", "123", "12", "12", "12", "1", "1", "1", "1", ""};
    const std::vector<TShip>& fleet = PlayerFleet();
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        const TShip ship = fleet[i];
        const QString offered = offeredAfter[qsizetype(i)];
        // The step runs after the loop has moved on, so ship and offered are captured by value.
        // The window outlives the driver and can go by reference.
        auto drop = [&w, ship, offered] {
            // Taken before a size is chosen, while no ghost can cover the cell, so that a later
            // difference comes from the drawn ship.
            const QImage before = CellPixels(w, w.Sea, ship.Col, ship.Row);
            QTest::mouseClick(SizeButton(w, ship.Length), Qt::LeftButton);
            QCOMPARE(w.SelectedSize, ship.Length);
            QCOMPARE(w.PlaceHorizontal, Vertical); // whatever the ship before was
            QVERIFY(Shown(w.LocBot) && w.LocBot->isEnabled());
            QCOMPARE(w.LocBot->size(), GhostSize(w, ship.Length, Vertical));
            QVERIFY(GhostHidesPointer(w));
            if (ship.Orientation == Horizontal) {
                QTest::mouseClick(w.LocBot, Qt::RightButton);
                QCOMPARE(w.LocBot->size(), GhostSize(w, ship.Length, Horizontal));
            }
            // Five pixels inside the cell leaves room for the ghost's lag of up to 2 pixels. The
            // drop point, 10 pixels further right, then falls at 13 to 17 of the cell's 20 and
            // stays in the intended column.
            const QPoint corner(w.CellLeft(ship.Col) + 5, w.CellTop(ship.Row) + 5);
            MovePointer(w, corner);
            QVERIFY2((w.LocBot->pos() - corner).manhattanLength() <= 2, "the ghost follows the pointer");
            QTest::mouseDClick(w.LocBot, Qt::LeftButton);
            // The double click brings no release of its own. It is sent to the board because an
            // accepted drop has already hidden the ghost.
            QTest::mouseRelease(w.Sea, Qt::LeftButton);

            QVERIFY(HoldsShip(w.PlayerBoard, ship));
            QVERIFY2(!Alike(CellPixels(w, w.Sea, ship.Col, ship.Row), before, 0), "the ship is drawn");
            QVERIFY(!Shown(w.LocBot) && !w.LocBot->isEnabled());
            QCOMPARE(w.SelectedSize, 0);
            QCOMPARE(w.PlaceHorizontal, ship.Orientation); // kept until the next size button
            QVERIFY(BoardPointerIsDefault(w));
            QCOMPARE(OfferedSizes(w), offered);
        };
        const QString what = QStringLiteral("drop ship %1").arg(i + 1);
        if (i + 1 < fleet.size())
            driver.Then(what, [&w] { return Placing(w); }, drop);
        else
            driver.ThenHush(what, [&w] { return Placing(w); }, drop);
    }
    driver.Then(QStringLiteral("ready to start"), [&w] { return Ready(w); }, [&w] {
        QVERIFY(w.N9->isVisible());
        QVERIFY(!Shown(w.Button1));
        QVERIFY(!w.N8->isVisible());
        QVERIFY(!w.N10->menuAction()->isEnabled());
        // The whole fleet covers 4 + 2*3 + 3*2 + 4*1 = 20 cells.
        QCOMPARE(ShipCells(w.PlayerBoard).size(), 20);
    });
    DRIVE(driver);
}

void TestPlacement::refusedDrop_data()
{
    QTest::addColumn<TShip>("ship");
    QTest::addColumn<QPoint>("pointer"); // where the ghost's corner is brought, within Sea
    QTest::addColumn<bool>("accepted");

    // One ship of two already lies at 5,5 and 5,6.
    auto at = [](int col, int row) { return QPoint((col - 1) * 20 + 5, (row - 1) * 20 + 5); };
    // The pointer for 6,7 is (5*20+5, 6*20+5) = (105, 125). That cell meets the ship's lower end
    // at 5,6 only diagonally, which is enough for a refusal.
    QTest::newRow("touches at a corner") << TShip{6, 7, 1, Vertical} << at(6, 7) << false;
    QTest::newRow("touches at a side") << TShip{6, 5, 1, Vertical} << at(6, 5) << false;
    QTest::newRow("touches end to end") << TShip{5, 7, 1, Vertical} << at(5, 7) << false;
    QTest::newRow("overlaps") << TShip{5, 6, 1, Vertical} << at(5, 6) << false;
    // The first cell, 4,3, is clear of the other ship, but 4,4 meets 5,5 at a corner and 4,5 lies
    // beside it. Every cell of the ship has to be tested, not just the one under the pointer.
    QTest::newRow("runs along beside") << TShip{4, 3, 3, Vertical} << at(4, 3) << false;
    QTest::newRow("one cell clear") << TShip{7, 5, 1, Vertical} << at(7, 5) << true;
    // Rows 8, 9 and 10 just fit; the next case needs row 11. The two cases across test the same
    // edge with columns 7 to 10 and 8 to 11.
    QTest::newRow("three down from row 8") << TShip{1, 8, 3, Vertical} << at(1, 8) << true;
    QTest::newRow("four down from row 8") << TShip{1, 8, 4, Vertical} << at(1, 8) << false;
    QTest::newRow("four across from column 7") << TShip{7, 1, 4, Horizontal} << at(7, 1) << true;
    QTest::newRow("four across from column 8") << TShip{8, 1, 4, Horizontal} << at(8, 1) << false;
    // The drop point 10 pixels right of the corner falls past the board.
    QTest::newRow("drop column 11, vertical") << TShip{11, 1, 1, Vertical} << QPoint(193, 5) << false;
    // The board ends at pixel 200. The corner at 193 is still in column 10, but 193 + 10 = 203 is
    // in column 11, even if the ghost lags by 2 pixels.
    QTest::newRow("drop column 11, horizontal") << TShip{11, 1, 1, Horizontal} << QPoint(193, 5) << false;
    QTest::newRow("drop row 11") << TShip{1, 11, 1, Vertical} << QPoint(5, 198) << false;
}

// A refused drop changes nothing and leaves the ghost for another try.
void TestPlacement::refusedDrop()
{
    QFETCH(TShip, ship);
    QFETCH(QPoint, pointer);
    QFETCH(bool, accepted);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w, {{5, 5, 2, Vertical}});
    driver.Then(QStringLiteral("try the drop"), [&w] { return Placing(w); }, [&w, ship, pointer, accepted] {
        const TBoard before = w.PlayerBoard;
        // A deep copy, taken before the ghost is brought out, so later drawing on the board cannot
        // alter the picture compared with it.
        const QImage picture = w.Sea->Picture().copy();
        QTest::mouseClick(SizeButton(w, ship.Length), Qt::LeftButton);
        if (ship.Orientation == Horizontal)
            QTest::mouseClick(w.LocBot, Qt::RightButton);
        MovePointer(w, pointer);
        QTest::mouseDClick(w.LocBot, Qt::LeftButton);
        QTest::mouseRelease(w.Sea, Qt::LeftButton);

        if (accepted) {
            QVERIFY(HoldsShip(w.PlayerBoard, ship));
            QVERIFY(!Shown(w.LocBot));
            // This return ends the step, not the test: the placement is still stopped below.
            return;
        }
        QVERIFY(SameBoard(w.PlayerBoard, before));
        QVERIFY2(w.Sea->Picture() == picture, "nothing is drawn");
        // The chosen size, the ghost and the size button must all survive the refusal, since the
        // retry below does not press the button again.
        QCOMPARE(w.SelectedSize, ship.Length);
        QVERIFY(Shown(w.LocBot) && w.LocBot->isEnabled());
        QVERIFY(GhostHidesPointer(w));
        QVERIFY(Shown(SizeButton(w, ship.Length)));

        // The same ghost, moved to open water, drops there.
        MovePointer(w, QPoint(5, 5));
        // Without a position the click lands in the middle of the board, yet the ship is expected
        // at 1,1: the drop goes by where the ghost was moved. It also shows that the board accepts
        // the double click as the ghost does.
        QTest::mouseDClick(w.Sea, Qt::LeftButton);
        QTest::mouseRelease(w.Sea, Qt::LeftButton);
        QVERIFY(HoldsShip(w.PlayerBoard, TShip{1, 1, ship.Length, ship.Orientation}));
    });
    StepStopPlacement(driver, w);
    DRIVE(driver);
}

// One press of the mouse on the ghost or the board; "held" is a button
// pressed before and still down.
struct TPress {
    Qt::MouseButton Button;
    // The data rows fill these fields in order, so their order must stay. An empty {} here or for
    // Held means zero, that is, no key and no button.
    Qt::KeyboardModifiers Keys = Qt::NoModifier;
    Qt::MouseButton Held = Qt::NoButton;
    bool DoubleClick = false; // press, release, then the second press
    bool OnBoard = false;     // on Sea rather than the ghost
};
Q_DECLARE_METATYPE(TPress)
Q_DECLARE_METATYPE(QList<TPress>)

void TestPlacement::turnGhost_data()
{
    QTest::addColumn<bool>("selected"); // a ship of four chosen first
    QTest::addColumn<QList<TPress>>("presses");
    QTest::addColumn<int>("orientation");

    const TPress right{Qt::RightButton};
    QTest::newRow("right") << true << QList<TPress>{right} << Horizontal;
    QTest::newRow("right on the board") << true << QList<TPress>{{Qt::RightButton, {}, {}, false, true}}
                                        << Horizontal;
    // Each press flips the orientation, from Vertical to Horizontal and back.
    QTest::newRow("right twice") << true << QList<TPress>{right, right} << Vertical;
    QTest::newRow("right with Shift") << true << QList<TPress>{{Qt::RightButton, Qt::ShiftModifier}}
                                      << Vertical;
    QTest::newRow("right with Ctrl") << true << QList<TPress>{{Qt::RightButton, Qt::ControlModifier}}
                                     << Vertical;
    QTest::newRow("right with Alt") << true << QList<TPress>{{Qt::RightButton, Qt::AltModifier}} << Vertical;
    QTest::newRow("right with left held") << true
                                          << QList<TPress>{{Qt::RightButton, {}, Qt::LeftButton}} << Vertical;
    QTest::newRow("left") << true << QList<TPress>{{Qt::LeftButton}} << Vertical;
    QTest::newRow("middle") << true << QList<TPress>{{Qt::MiddleButton}} << Vertical;
    // The second press arrives as a double click event and must not turn the ghost again; two
    // turns would end at Vertical, as in "right twice".
    QTest::newRow("quick double right") << true << QList<TPress>{{Qt::RightButton, {}, {}, true}}
                                        << Horizontal;
    // Sent to the board, as there is no ghost to press. The orientation must stay Vertical
    // although the button is the right one.
    QTest::newRow("right, no ship chosen") << false << QList<TPress>{{Qt::RightButton, {}, {}, false, true}}
                                           << Vertical;
}

// Only the right button alone turns the ghost, once per press.
void TestPlacement::turnGhost()
{
    QFETCH(bool, selected);
    QFETCH(QList<TPress>, presses);
    QFETCH(int, orientation);

    TTestWindow w;
    ShowWindow(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    driver.Then(QStringLiteral("press"), [&w] { return Placing(w); }, [&w, selected, presses, orientation] {
        if (selected)
            QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
        // Moved even when no size is chosen, so that a ghost wrongly following the pointer would
        // show up in the checks below.
        MovePointer(w, QPoint(45, 45));
        for (const TPress& press : presses) {
            QWidget* target = press.OnBoard ? static_cast<QWidget*>(w.Sea) : w.LocBot;
            // The held button goes down before the tested press and comes up after it, so the
            // handler sees both down at once.
            if (press.Held != Qt::NoButton)
                QTest::mousePress(target, press.Held);
            QTest::mousePress(target, press.Button, press.Keys);
            QTest::mouseRelease(target, press.Button, press.Keys);
            if (press.DoubleClick) {
                QTest::mouseDClick(target, press.Button, press.Keys);
                QTest::mouseRelease(target, press.Button, press.Keys);
            }
            if (press.Held != Qt::NoButton)
                QTest::mouseRelease(target, press.Held);
        }
        QCOMPARE(w.PlaceHorizontal, orientation);
        if (!selected) {
            QVERIFY2(!Shown(w.LocBot), "no ghost appears");
            QVERIFY(BoardPointerIsDefault(w));
            return;
        }
        QVERIFY(Shown(w.LocBot));
        QCOMPARE(w.LocBot->size(), GhostSize(w, 4, orientation));
        // The size is still chosen, so none of the presses dropped the ship or cancelled the
        // choice.
        QCOMPARE(w.SelectedSize, 4);
    });
    StepStopPlacement(driver, w);
    DRIVE(driver);
}

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"

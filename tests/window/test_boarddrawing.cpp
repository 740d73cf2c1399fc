// Drawing on the boards: cells and pixels, the grid, ship sprites, markers,
// the explosion and the redraw passes. Runs offscreen at scale 1.

#include "game/window/USEA.h"
#include "game/window/cursors.h"
#include "resources/artpixmap.h"
#include "tests/window/fakespeaker.h"
#include "tests/window/pictures.h"

#include <QAction>
#include <QFrame>
#include <QTimer>
#include <QtTest>

#include <vector>

// Judges the boards by their pixels: a test builds its own TTestWindow, takes a copy of a board or
// cell, calls one drawing method or starts a timer, and compares the cells afterwards with that
// copy plus the expected overlay. Methods ending in _data supply the rows for the test of the same
// name, which fetches them by column name. The fake speaker is shared by all the tests, so it is
// replaced before each row; its OnWait hook gives a test control in the middle of an explosion.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    // The filter is not owned by the widget. It may live on the stack, since Qt drops a filter
    // that has been destroyed.
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only delivered paints count. An update() that is still queued adds nothing, so a count
        // of 1 right after a call means the widget repainted inside that call.
        if (event->type() == QEvent::Paint)
            ++Paints;
        // False passes the event on, so the watched widget still paints.
        return false;
    }
};

// Any name other than "Sea" gives Sea2.
TImageControl* Board(TFSEA& w, const QString& name)
{
    return name == QLatin1String("Sea") ? w.Sea : w.Sea2;
}

} // namespace

class TestBoardDrawing : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every data row. The tests compare totals, such as 6 waits, which
    // hold only when the counts start afresh.
    void init() { FakeSpeaker() = TFakeSpeaker(); }

    void cellOfPixel_data();
    void cellOfPixel();
    void cellCorners_data();
    void cellCorners();
    void gridPixels();
    void seaKeptOnce();
    void setUpTwiceIsOnce();
    void cursors();
    void spriteOrder_data();
    void spriteOrder();
    void markerKinds_data();
    void markerKinds();
    void explosionLeavesCellUnchanged_data();
    void explosionLeavesCellUnchanged();
    void explosionSoundPlaysOnTheWindowsSpeaker();
    void redrawPass_data();
    void redrawPass();
    void timersRedrawTheirBoard_data();
    void timersRedrawTheirBoard();
    void stoppedTimerDropsItsQueuedPass_data();
    void stoppedTimerDropsItsQueuedPass();
    void showRemainingShips();
};

// The rows follow (pixel + 19) / 20 in whole numbers: 20 gives 39 / 20 = 1, 21 gives 40 / 20 = 2.
// Both sides of each border are covered.
void TestBoardDrawing::cellOfPixel_data()
{
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("cell");
    QTest::newRow("0 lies before the board") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20, the grid line, still the first cell") << 20 << 1;
    QTest::newRow("21") << 21 << 2;
    QTest::newRow("40") << 40 << 2;
    QTest::newRow("181") << 181 << 10;
    QTest::newRow("200") << 200 << 10;
    QTest::newRow("201 lies past the board") << 201 << 11;
}

void TestBoardDrawing::cellOfPixel()
{
    QFETCH(int, pixel);
    QFETCH(int, cell);
    TTestWindow w;
    // The result is not clamped: 0 and 11 come back as they are for pixels off the board, and both
    // axes share the same mapping.
    QCOMPARE(w.ColumnAt(pixel), cell);
    QCOMPARE(w.RowAt(pixel), cell);
}

void TestBoardDrawing::cellCorners_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("corner");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 20;
    QTest::newRow("10") << 10 << 180;
}

// A corner is (cell - 1) * 20, so cell 10 starts at 180. The corner pixel itself still counts as
// the cell before: CellLeft(2) is 20, yet ColumnAt(20) is 1. That is why the way back is tested
// from corner + 1.
void TestBoardDrawing::cellCorners()
{
    QFETCH(int, cell);
    QFETCH(int, corner);
    TTestWindow w;
    QCOMPARE(w.CellLeft(cell), corner);
    QCOMPARE(w.CellTop(cell), corner);
    // The first pixel inside a cell leads back to it.
    QCOMPARE(w.ColumnAt(corner + 1), cell);
}

// The hidden sea is the decoded picture itself, not a copy of it, and has
// the file's pixels: the boards' copies of it cost memory only once drawn on.
void TestBoardDrawing::seaKeptOnce()
{
    TTestWindow w;
    const QImage art = LoadArtImage(QStringLiteral("sea"), w.devicePixelRatioF());
    QCOMPARE(w.Image2->Picture().constBits(), art.constBits());
    QCOMPARE(art.convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/art/sea.png")).convertToFormat(QImage::Format_RGB32));
}

// Lines at 20, 40 .. 180 both ways, every odd pixel along them white; the
// sea everywhere else, the outer edges included.
void TestBoardDrawing::gridPixels()
{
    TTestWindow w;
    // Both pictures go to RGB32 so that pixel values compare directly with qRgb, whose alpha is
    // 255.
    const QImage sea = w.Image2->Picture().convertToFormat(QImage::Format_RGB32);
    const QImage board = w.Sea->Picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(board.size(), QSize(200, 200));
    QCOMPARE(sea.size(), QSize(200, 200));

    // 0 is divisible by 20 too; v > 0 keeps the outer edge free of a line.
    auto onLine = [](int v) { return v > 0 && v < 200 && v % 20 == 0; };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // The odd coordinate is the one running along the line: 21,20 and 20,21 are white,
            // while the crossing 20,20 is even both ways and stays sea.
            const bool gap = (onLine(y) && x % 2 == 1) || (onLine(x) && y % 2 == 1);
            const QRgb expected = gap ? qRgb(255, 255, 255) : sea.pixel(x, y);
            // A plain comparison, with a message built only on failure, names the first wrong
            // pixel out of 40000.
            if (board.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    QCOMPARE(w.Sea2->Picture(), w.Sea->Picture());
}

void TestBoardDrawing::setUpTwiceIsOnce()
{
    TTestWindow w;
    const QImage left = w.Sea->Picture();
    const QImage right = w.Sea2->Picture();
    // Something is drawn on both boards first, so a set-up that failed to restore the bare grid
    // would show.
    w.DrawShip(w.Sea, 2, 2, 4, Horizontal);
    w.DrawShotMarker(w.Sea2, 5, 5);
    w.DrawSunkMarker(w.Sea2, 6, 6);

    w.SetUpBoards();
    w.SetUpBoards();

    QCOMPARE(w.Sea->Picture(), left);
    QCOMPARE(w.Sea2->Picture(), right);
    QCOMPARE(w.CellWidth, 20);
    QCOMPARE(w.Sea->size(), QSize(200, 200));
    QCOMPARE(w.Sea2->size(), QSize(200, 200));
    // 200 for the board and a one-pixel frame on each side. Panel2 starts at 1 and Bevel1 is 7
    // wide, so Panel3 stays at 1 + 202 + 7 = 210. A set-up that added to the old sizes would move
    // it.
    QCOMPARE(w.Panel2->width(), 202);
    QCOMPARE(w.Panel3->x(), 210);
}

void TestBoardDrawing::cursors()
{
    TTestWindow w;
    const QCursor sight = w.Sea2->cursor();
    QCOMPARE(sight.shape(), Qt::BitmapCursor);
    QCOMPARE(sight.hotSpot(), QPoint(10, 10));
    QCOMPARE(ScreenCursor(SightCursor).hotSpot(), QPoint(10, 10));
    QCOMPARE(ScreenCursor(HiddenCursor).shape(), Qt::BitmapCursor);
    QCOMPARE(ScreenCursor(HiddenCursor).hotSpot(), QPoint(10, 10));
    // The invisible pointer has no pixel to show.
    const QImage none = ScreenCursor(HiddenCursor).pixmap().toImage();
    // Checking alpha alone is enough: with alpha 0 the colour of a pixel does not matter.
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            QCOMPARE(qAlpha(none.pixel(x, y)), 0);
}

// The numbers index HBot or vBot, from the ship's first cell on. 0 and 2 are the ends, 1 is
// repeated length - 2 times between them, and 3 is the whole one-cell ship. Vertical ships use the
// ends in the opposite order: the top cell gets 2 and the bottom one 0.
void TestBoardDrawing::spriteOrder_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<std::vector<int>>("images");

    QTest::newRow("one, horizontal") << 1 << Horizontal << std::vector<int>{3};
    QTest::newRow("one, vertical") << 1 << Vertical << std::vector<int>{3};
    QTest::newRow("two, horizontal: no middle") << 2 << Horizontal << std::vector<int>{0, 2};
    QTest::newRow("two, vertical: no middle") << 2 << Vertical << std::vector<int>{2, 0};
    QTest::newRow("three, horizontal") << 3 << Horizontal << std::vector<int>{0, 1, 2};
    QTest::newRow("three, vertical") << 3 << Vertical << std::vector<int>{2, 1, 0};
    QTest::newRow("four, horizontal") << 4 << Horizontal << std::vector<int>{0, 1, 1, 2};
    QTest::newRow("four, vertical") << 4 << Vertical << std::vector<int>{2, 1, 1, 0};
}

// The ship drawn on the board, cell by cell from its first, against the
// segment images; the cells before and after it stay sea.
void TestBoardDrawing::spriteOrder()
{
    QFETCH(int, length);
    QFETCH(int, orientation);
    QFETCH(std::vector<int>, images);

    TTestWindow w;
    const QImage clean = w.Sea->Picture();
    // From here a ship of four ends at column 6 or row 7, so the cells before and after it are on
    // the board too.
    const int col = 3, row = 4;
    w.DrawShip(w.Sea, col, row, length, orientation);

    const auto& list = orientation == Horizontal ? w.HBot : w.vBot;
    const int dc = orientation == Horizontal ? 1 : 0;
    // Exactly one of the two steps is 1, so the loop walks along the ship.
    const int dr = 1 - dc;
    auto cellBefore = [&](int c, int r) {
        return AreaPixels(clean, QRect(w.CellLeft(c), w.CellTop(r), 20, 20));
    };
    // Runs one cell past each end. For length 2, i goes -1, 0, 1, 2 and the expected results are
    // nothing, images[0], images[1], nothing.
    for (int i = -1; i <= length; ++i) {
        const int c = col + i * dc, r = row + i * dr;
        const int expected = i >= 0 && i < length ? images[std::size_t(i)] : -1;
        QCOMPARE(OverlayShown(CellPixels(w, w.Sea, c, r), cellBefore(c, r), list), expected);
    }

    QImage sprite;
    w.BuildShipBitmap(length, orientation, sprite);
    // Measured in logical pixels, so the expectation does not depend on the scale.
    const QSize expectedSize = orientation == Horizontal ? QSize(20 * length, 20) : QSize(20, 20 * length);
    QCOMPARE(sprite.deviceIndependentSize().toSize(), expectedSize);
    // Without alpha the sprite would cover the sea around the hull.
    QVERIFY(sprite.hasAlphaChannel());
}

// fireImage indexes w.fire, and -1 means the cell keeps its pixels. Kind 0 is the only one that
// depends on the animation option; 4 and -1 check values outside the drawn kinds.
void TestBoardDrawing::markerKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("animation");
    QTest::addColumn<int>("fireImage");

    QTest::newRow("0 with animation: mirrored flame") << 0 << true << 1;
    QTest::newRow("0 without animation: nothing") << 0 << false << -1;
    QTest::newRow("1 with animation: flame") << 1 << true << 0;
    QTest::newRow("1 without animation: flame") << 1 << false << 0;
    QTest::newRow("2: grave") << 2 << false << 2;
    QTest::newRow("3: rings") << 3 << true << 3;
    QTest::newRow("4: nothing") << 4 << true << -1;
    QTest::newRow("-1: nothing") << -1 << true << -1;
}

void TestBoardDrawing::markerKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, animation);
    QFETCH(int, fireImage);

    TTestWindow w;
    w.show();
    // A widget that is not exposed gets no paint events, so the count below would stay 0.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.N14->setChecked(animation);
    const QImage before = CellPixels(w, w.Sea2, 7, 3);
    // The cell to the right shows whether a marker spills over its own cell.
    const QImage neighbour = CellPixels(w, w.Sea2, 8, 3);
    // Installed only after the window is exposed, so its first painting is not counted.
    TPaintCounter paints(w.Sea2);

    w.DrawMarker(w.Sea2, 7, 3, TMarkerKind(kind));

    QCOMPARE(paints.Paints, 1); // at once, also when nothing was drawn
    QCOMPARE(OverlayShown(CellPixels(w, w.Sea2, 7, 3), before, w.fire), fireImage);
    QCOMPARE(CellPixels(w, w.Sea2, 8, 3), neighbour);
    // The marker pictures are there after any call, also for the rows that draw nothing.
    QVERIFY(!w.MarkerBitmaps[0].isNull() && !w.MarkerBitmaps[3].isNull());
}

// With rings first, the cell to restore is not bare sea, so putting back the sea would not pass.
// The corner rows put the cell against the edges of the picture.
void TestBoardDrawing::explosionLeavesCellUnchanged_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ringsFirst");

    QTest::newRow("Sea2, a clean cell") << "Sea2" << 4 << 5 << false;
    QTest::newRow("Sea2, a cell with rings") << "Sea2" << 4 << 5 << true;
    QTest::newRow("Sea, the first corner") << "Sea" << 1 << 1 << true;
    QTest::newRow("Sea, the last corner") << "Sea" << 10 << 10 << false;
}

// Six frames, each a splash over the cell as it was; then the cell exactly
// as before, pixel for pixel, and the rest of the board untouched.
void TestBoardDrawing::explosionLeavesCellUnchanged()
{
    QFETCH(QString, board);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, ringsFirst);

    TTestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TImageControl* picture = Board(w, board);
    if (ringsFirst)
        w.DrawShotMarker(picture, col, row);
    const QImage before = picture->Picture().copy();
    const QImage cellBefore = CellPixels(w, picture, col, row);
    std::vector<QImage> frames;
    // The hook runs inside each wait, while a frame stands on the board. After the call returns
    // the frames are gone again.
    FakeSpeaker().OnWait = [&](int) { frames.push_back(CellPixels(w, picture, col, row)); };

    w.PlayExplosion(picture, col, row);

    FakeSpeaker().OnWait = nullptr;
    QCOMPARE(picture->Picture(), before);
    QCOMPARE(FakeSpeaker().Waits, 6);
    // Six frames of 50 ms each.
    QCOMPARE(FakeSpeaker().WaitedMilliseconds, 300);
    QCOMPARE(FakeSpeaker().Tones, 0); // "Звук" is off
    QCOMPARE(frames.size(), std::size_t(6));
    for (std::size_t k = 0; k < frames.size(); ++k)
        QVERIFY2(Alike(frames[k], Overlaid(cellBefore, w.bom[k])), qPrintable(QString::number(k)));
}

// With "Звук" on, the whole sound (131 whistle tones and 50 of the rumble)
// plays on the speaker the window was given, before the six frames.
void TestBoardDrawing::explosionSoundPlaysOnTheWindowsSpeaker()
{
    TTestWindow w;
    // The item is off in a new window, so one trigger turns it on as a click would.
    w.N4->trigger();
    QVERIFY(w.N4->isChecked());
    QList<int> waits;
    FakeSpeaker().OnWait = [&](int ms) { waits << ms; };

    w.PlayExplosion(w.Sea, 3, 4);

    FakeSpeaker().OnWait = nullptr;
    QCOMPARE(FakeSpeaker().Tones, 131 + 50);
    // More than six waits shows that the sound waited as well, and keeps the start of the slices
    // below from going negative.
    QVERIFY(waits.size() > 6);
    // This constructor makes six elements of 50, not the list 6, 50.
    QCOMPARE(waits.mid(waits.size() - 6), QList<int>(6, 50));
    // No earlier wait lasts 50 ms, so the frames cannot have been mixed in with the sound.
    QVERIFY(!waits.mid(0, waits.size() - 6).contains(50));
}

void TestBoardDrawing::redrawPass_data()
{
    QTest::addColumn<bool>("animation");
    QTest::addColumn<int>("phase");
    QTest::newRow("animation, phase 1") << true << 1;
    QTest::newRow("animation, phase 0") << true << 0;
    QTest::newRow("no animation, phase 1") << false << 1;
    QTest::newRow("no animation, phase 0") << false << 0;
}

// A board with a ship just sunk, a ship hit once, and water fired at.
void TestBoardDrawing::redrawPass()
{
    QFETCH(bool, animation);
    QFETCH(int, phase);

    TTestWindow w;
    w.N14->setChecked(animation);
    w.BlinkPhase = std::uint8_t(phase);
    TBoard& board = w.EnemyBoard;
    // TCell holds the state first and the decks second. This is a sunk two-cell ship whose graves
    // have not been drawn yet.
    for (int col : {2, 3})
        board.at(col, 2) = TCell{2, 2};
    // A three-cell ship, not hit so far; the next step marks only its top cell as hit.
    for (int row : {5, 6, 7})
        board.at(6, row) = TCell{0, 3};
    board.at(6, 5).State = 1;
    board.at(9, 9).State = 1;
    w.DrawShotMarker(w.Sea2, 9, 9);
    const QImage before = w.Sea2->Picture().copy();
    const QImage left = w.Sea->Picture().copy();
    auto cellOf = [&](const QImage& image, int c, int r) {
        return AreaPixels(image, QRect(w.CellLeft(c), w.CellTop(r), 20, 20));
    };
    // The flame a pass draws: kind 0 while the phase is not 0, kind 1 else.
    auto flamed = [&](const QImage& cell, int passPhase) {
        // Phase 0 draws the plain flame with or without animation. Any other phase draws the
        // mirrored one, and only while animation is on, so without it the cell keeps its pixels in
        // that pass.
        if (passPhase == 0)
            return Overlaid(cell, w.fire[0]);
        return animation ? Overlaid(cell, w.fire[1]) : cell;
    };

    w.RedrawBoardState(w.Sea2, board);

    // Each pass turns the phase over once, however many cells it draws.
    QCOMPARE(int(w.BlinkPhase), phase ^ 1);
    for (int col : {2, 3}) {
        // The order matters: the grave lies on top of the flame of the same pass.
        const QImage expected = Overlaid(flamed(cellOf(before, col, 2), phase), w.fire[2]);
        QVERIFY2(Alike(CellPixels(w, w.Sea2, col, 2), expected), "sunk cell: flame and grave");
        // Decks dropping to 0 records that the grave is drawn, so the next pass skips the cell.
        // State stays 2, so it still counts as sunk.
        QCOMPARE(int(board.at(col, 2).Decks), 0);
        QCOMPARE(int(board.at(col, 2).State), 2);
    }
    QVERIFY2(Alike(CellPixels(w, w.Sea2, 6, 5), flamed(cellOf(before, 6, 5), phase)), "hit cell: flame");
    QCOMPARE(int(board.at(6, 5).Decks), 3);
    // Decks that were not hit must not change by a single pixel, or the board would give the ship
    // away.
    for (int row : {6, 7})
        QCOMPARE(CellPixels(w, w.Sea2, 6, row), cellOf(before, 6, row));
    QCOMPARE(CellPixels(w, w.Sea2, 9, 9), cellOf(before, 9, 9));

    const QImage afterFirst = w.Sea2->Picture().copy();
    w.RedrawBoardState(w.Sea2, board);

    QCOMPARE(int(w.BlinkPhase), phase);
    // With no decks left, the second pass leaves the sunk cells exactly as the first one did.
    for (int col : {2, 3})
        QCOMPARE(CellPixels(w, w.Sea2, col, 2), cellOf(afterFirst, col, 2));
    // The pass draws over what already stands there and does not restore the sea first, so the
    // reference is the picture after the first pass. Starting at phase 1 with animation, the plain
    // flame lands on the mirrored one.
    QVERIFY(Alike(CellPixels(w, w.Sea2, 6, 5), flamed(cellOf(afterFirst, 6, 5), phase ^ 1)));
    QCOMPARE(CellPixels(w, w.Sea2, 9, 9), cellOf(before, 9, 9));
    QCOMPARE(w.Sea->Picture(), left);
}

void TestBoardDrawing::timersRedrawTheirBoard_data()
{
    QTest::addColumn<bool>("enemySide");
    QTest::newRow("Situation redraws Sea2 from EnemyBoard") << true;
    QTest::newRow("Timer1 redraws Sea from PlayerBoard") << false;
}

void TestBoardDrawing::timersRedrawTheirBoard()
{
    QFETCH(bool, enemySide);
    TTestWindow w;
    TBoard& board = enemySide ? w.EnemyBoard : w.PlayerBoard;
    TBoard& other = enemySide ? w.PlayerBoard : w.EnemyBoard;
    // Both boards get the same sunk cell, so a timer that worked on the wrong one would be
    // noticed. Its Decks going to 0 is the sign that a pass has run.
    board.at(4, 4) = TCell{2, 1};
    other.at(4, 4) = TCell{2, 1};
    TImageControl* drawn = enemySide ? w.Sea2 : w.Sea;
    TImageControl* untouched = enemySide ? w.Sea : w.Sea2;
    const QImage cellBefore = CellPixels(w, drawn, 4, 4);
    const QImage otherBefore = untouched->Picture().copy();

    (enemySide ? w.Situation : w.Timer1)->start();

    // Keeps the event loop running until the timer has fired and its pass is done.
    QTRY_COMPARE(int(board.at(4, 4).Decks), 0);
    QVERIFY(!Alike(CellPixels(w, drawn, 4, 4), cellBefore, 0));
    QCOMPARE(int(other.at(4, 4).Decks), 1);
    QCOMPARE(untouched->Picture(), otherBefore);
}

void TestBoardDrawing::stoppedTimerDropsItsQueuedPass_data()
{
    // The same two rows, so each timer is tested for both behaviours.
    timersRedrawTheirBoard_data();
}

// A timeout posts its pass; a stop that comes before the pass has run (the
// enemy board's timer stops for the player's explosion) leaves the board
// as it was.
void TestBoardDrawing::stoppedTimerDropsItsQueuedPass()
{
    QFETCH(bool, enemySide);
    TTestWindow w;
    TBoard& board = enemySide ? w.EnemyBoard : w.PlayerBoard;
    board.at(4, 4) = TCell{2, 1};
    QTimer* timer = enemySide ? w.Situation : w.Timer1;
    const int phase = w.BlinkPhase;
    int timeouts = 0;
    // Slots run in the order they were connected, and the window connected its own first. The pass
    // is therefore already posted when this one stops the timer.
    connect(timer, &QTimer::timeout, timer, [timer, &timeouts] {
        ++timeouts;
        timer->stop();
    });

    timer->start();

    QTRY_COMPARE(timeouts, 1);
    // Gives a pass still in the queue its chance to run before the board is checked.
    QCoreApplication::processEvents();
    QCOMPARE(int(board.at(4, 4).Decks), 1);
    QCOMPARE(int(w.BlinkPhase), phase);
}

// After a lost game: the one-cell vessel on every enemy cell that still
// holds a ship, hit or not; sunk ships and water stay as they were.
void TestBoardDrawing::showRemainingShips()
{
    TTestWindow w;
    TBoard& board = w.EnemyBoard;
    for (int col : {2, 3, 4})
        board.at(col, 2) = TCell{0, 3};
    // A ship of two with one cell hit; both cells must be shown.
    board.at(7, 3) = TCell{1, 2};
    board.at(8, 3) = TCell{0, 2};
    board.at(5, 8) = TCell{2, 1};
    // The pass also sets Decks of 5,8 to 0, which is what keeps the sunk ship out of the check
    // below.
    w.RedrawBoardState(w.Sea2, board); // flame on 7,3, grave on 5,8
    const QImage before = w.Sea2->Picture().copy();
    const QImage leftBefore = w.Sea->Picture().copy();

    w.ShowRemainingShips();

    for (int col = 1; col <= 10; ++col)
        for (int row = 1; row <= 10; ++row) {
            const QImage cellBefore = AreaPixels(before, QRect(w.CellLeft(col), w.CellTop(row), 20, 20));
            // Five cells qualify: 2,2 to 4,2 and 7,3 and 8,3. The other 95 must keep their pixels,
            // the grave included.
            const int expected = board.at(col, row).Decks > 0 ? 3 : -1;
            QCOMPARE(OverlayShown(CellPixels(w, w.Sea2, col, row), cellBefore, w.HBot), expected);
        }
    QCOMPARE(w.Sea->Picture(), leftBefore);
}

QTEST_MAIN(TestBoardDrawing)
#include "test_boarddrawing.moc"

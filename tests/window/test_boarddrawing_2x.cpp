// The boards on a 200 % screen: the test runs offscreen with
// QT_SCALE_FACTOR=2, so every logical pixel is two device pixels each way.

#include "game/window/USEA.h"
#include "tests/window/fakespeaker.h"
#include "tests/window/pictures.h"

#include <QtTest>

class TestBoardDrawing2x : public QObject {
    Q_OBJECT
private slots:
    void boardsAreTwiceAsFine();
    void gridStaysOneDevicePixelWide();
    void drawingKeepsItsLogicalPlace();
};

void TestBoardDrawing2x::boardsAreTwiceAsFine()
{
    TTestWindow w;
    QCOMPARE(w.devicePixelRatioF(), 2.0);
    for (const TImageControl* board : {w.Sea, w.Sea2}) {
        QCOMPARE(board->Picture().size(), QSize(400, 400));
        QCOMPARE(board->Picture().devicePixelRatio(), 2.0);
        QCOMPARE(board->size(), QSize(200, 200));
    }
    QCOMPARE(w.CellWidth, 20);
    QCOMPARE(w.CellHeight, 20);
    // The artwork came at 2x: the sea holds detail finer than a logical pixel.
    const QImage sea = w.Image2->Picture();
    QCOMPARE(sea.size(), QSize(400, 400));
    bool finer = false;
    for (int y = 0; y < 400 && !finer; y += 2)
        for (int x = 0; x < 400 && !finer; x += 2)
            finer = sea.pixel(x, y) != sea.pixel(x + 1, y + 1);
    QVERIFY(finer);
}

// Each line lies on the first device row (or column) of its logical pixel;
// the second one keeps the sea.
void TestBoardDrawing2x::gridStaysOneDevicePixelWide()
{
    TTestWindow w;
    const QImage sea = w.Image2->Picture().convertToFormat(QImage::Format_RGB32);
    const QImage board = w.Sea->Picture().convertToFormat(QImage::Format_RGB32);
    auto onLine = [](int v) { return v > 0 && v < 400 && v % 40 == 0; };
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool gap = (onLine(y) && x % 2 == 1) || (onLine(x) && y % 2 == 1);
            const QRgb expected = gap ? qRgb(255, 255, 255) : sea.pixel(x, y);
            if (board.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("device pixel %1,%2").arg(x).arg(y)));
        }
}

void TestBoardDrawing2x::drawingKeepsItsLogicalPlace()
{
    TTestWindow w;
    const QImage clean = w.Sea->Picture().copy();
    w.DrawShip(w.Sea, 9, 1, 2, Horizontal);
    QCOMPARE(CellPixels(w, w.Sea, 9, 1).size(), QSize(40, 40));
    QCOMPARE(OverlayShown(CellPixels(w, w.Sea, 9, 1), AreaPixels(clean, QRect(160, 0, 20, 20)), w.HBot), 0);
    QCOMPARE(OverlayShown(CellPixels(w, w.Sea, 10, 1), AreaPixels(clean, QRect(180, 0, 20, 20)), w.HBot), 2);
    QCOMPARE(OverlayShown(CellPixels(w, w.Sea, 9, 2), AreaPixels(clean, QRect(160, 20, 20, 20)), w.HBot), -1);

    const QImage before = w.Sea2->Picture().copy();
    w.PlayExplosion(w.Sea2, 10, 10);
    QCOMPARE(w.Sea2->Picture(), before);
}

QTEST_MAIN(TestBoardDrawing2x)
#include "test_boarddrawing_2x.moc"

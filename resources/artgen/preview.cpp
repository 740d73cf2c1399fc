/*
 * Draws the picture set at 1x and 2x and lays it out in two ways: a board with sprites stamped by
 * name, and a contact sheet in set order. For each scale WritePreview asks SampleBoard and Sheet
 * for an image, and both draw the set anew, so they share no pictures. Enlarging repeats whole
 * pixels instead of blending them, which keeps edges crisp.
 */
#include "resources/artgen/preview.h"

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QHash>
#include <QPainter>

namespace {

constexpr int CellSize = 20;

QHash<QString, QImage> ByName(const QList<TPicture>& set)
{
    QHash<QString, QImage> pictures;
    for (const TPicture& picture : set)
        pictures.insert(picture.Name, picture.Image);
    return pictures;
}

// The broken white grid the game draws over the sea: every other pixel of a line.
void DrawGrid(QImage& board, int scale)
{
    // The board is taken to be square. At scale 2 the first line lies on pixel 40, the leading
    // edge of the second cell, with dots at 0, 2, 4 and so on.
    const int side = board.width();
    for (int i = 1; i <= 9; ++i) {
        const int at = i * CellSize * scale;
        for (int t = 0; t < side; t += 2) {
            board.setPixelColor(t, at, QColor(254, 254, 254));
            board.setPixelColor(at, t, QColor(254, 254, 254));
        }
    }
}

QImage SampleBoard(int scale)
{
    const auto art = ByName(DrawGameArt(scale));
    QImage board = art.value(QStringLiteral("sea")).convertToFormat(QImage::Format_RGB32);
    DrawGrid(board, scale);
    QPainter painter(&board);
    // Columns and rows count from 1: at scale 2, column 5, row 2 lands at pixel (160, 40). A name
    // missing from the set yields a null image, which paints nothing.
    auto stamp = [&](const QString& name, int col, int row) {
        painter.drawImage(QPoint((col - 1) * CellSize * scale, (row - 1) * CellSize * scale), art.value(name));
    };
    // A horizontal ship of four, hit twice, and a vertical ship of three.
    stamp(QStringLiteral("hbot0"), 2, 2);
    stamp(QStringLiteral("hbot1"), 3, 2);
    stamp(QStringLiteral("hbot1"), 4, 2);
    stamp(QStringLiteral("hbot2"), 5, 2);
    stamp(QStringLiteral("fire0"), 3, 2);
    stamp(QStringLiteral("fire1"), 4, 2);
    // The vertical bow points down, so the stern takes the top cell.
    stamp(QStringLiteral("vbot2"), 8, 4);
    stamp(QStringLiteral("vbot1"), 8, 5);
    stamp(QStringLiteral("vbot0"), 8, 6);
    // Ships of two and of one.
    stamp(QStringLiteral("hbot0"), 2, 8);
    stamp(QStringLiteral("hbot2"), 3, 8);
    stamp(QStringLiteral("hbot3"), 6, 9);
    // A sunk ship of two: flames, then graves.
    for (int row : {9, 10}) {
        stamp(QStringLiteral("fire0"), 10, row);
        stamp(QStringLiteral("fire2"), 10, row);
    }
    // Misses, and a splash rising.
    stamp(QStringLiteral("fire3"), 5, 5);
    stamp(QStringLiteral("fire3"), 2, 5);
    stamp(QStringLiteral("fire3"), 6, 7);
    stamp(QStringLiteral("bom2"), 4, 6);
    stamp(QStringLiteral("bom1"), 5, 6);
    stamp(QStringLiteral("bom0"), 6, 6);
    return board;
}

QImage Sheet(int scale)
{
    const QList<TPicture> set = DrawGameArt(scale);
    // Both sheets end up equally wide: 12 × 34 × 4 and 12 × 68 × 2 are each 1632 pixels.
    const int zoom = scale == 1 ? 4 : 2;
    const int cell = 34 * scale;
    const int columns = 12;
    const int rows = int((set.size() + columns - 1) / columns);
    const QImage sea = DrawSea(scale);
    QImage sheet(columns * cell, rows * cell * 2, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    for (qsizetype k = 0; k < set.size(); ++k) {
        const QImage& image = set[k].Image;
        // Positions follow k, so a skipped picture leaves its slot plain grey, as the sea does at
        // index 0.
        if (image.width() > cell)
            continue;  // the sea, logo and icon are judged at full size
        const int x = int(k % columns) * cell;
        const int y = int(k / columns) * cell * 2;
        painter.drawImage(QPoint(x, y), sea, QRect(0, 0, cell, cell));
        painter.drawImage(QPoint(x, y), image);
        painter.drawImage(QPoint(x, y + cell), image);
    }
    painter.end();
    return sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

bool WritePreview(const QDir& dir)
{
    bool ok = true;
    for (int scale : {1, 2}) {
        // The 1x board grows from 200 to 800 pixels a side; the 2x board is already 400 and keeps
        // that size. A failed save is remembered in ok, and the remaining files are still written.
        ok &= SampleBoard(scale)
                  .scaled(QSize(200, 200) * 2 * (3 - scale), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .save(dir.filePath(QStringLiteral("board-%1x.png").arg(scale)));
        ok &= Sheet(scale).save(dir.filePath(QStringLiteral("sheet-%1x.png").arg(scale)));
    }
    return ok;
}

/*
 * Cuts, layers and compares pictures in memory, so that tests can check what a window painted.
 * Cutting and layering both yield premultiplied ARGB, ready to be compared.
 */
#include "tests/window/pictures.h"

#include "game/window/USEA.h"

#include <QPainter>

#include <cstdlib>

QImage AreaPixels(const QImage& image, const QRect& logical)
{
    const qreal r = image.devicePixelRatio();
    // Logical units become device pixels, each rounded by itself: at ratio 1.5, x 10 and width 21
    // become 15 and 32.
    const QRect device(qRound(logical.x() * r), qRound(logical.y() * r), qRound(logical.width() * r),
                       qRound(logical.height() * r));
    return image.copy(device).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage CellPixels(const TFSEA& window, const TImageControl* picture, int col, int row)
{
    const QRect cell(window.CellLeft(col), window.CellTop(row), window.CellWidth, window.CellHeight);
    return AreaPixels(picture->Picture(), cell);
}

QImage Overlaid(const QImage& base, const QImage& over)
{
    // Painting goes to a converted copy, so the caller's base stays unchanged.
    QImage result = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), over);
    return result;
}

bool Alike(const QImage& a, const QImage& b, int tolerance)
{
    // Different sizes are never alike; a channel difference equal to the tolerance still passes.
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                return false;
        }
    return true;
}

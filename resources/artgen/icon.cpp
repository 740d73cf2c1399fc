// The application icon: an olive warship on turquoise water in the ring of
// the gun sight, drawn afresh for every size so small icons stay clean.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QPainterPath>


namespace {

// All coordinates are in a 64-unit square, scaled to the icon's size.
void DrawWater(QPainter& painter)
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QLinearGradient sea(0, 2, 0, 62);
    sea.setColorAt(0.0, QColor(70, 196, 192));
    sea.setColorAt(1.0, QColor(20, 126, 140));
    painter.setPen(QPen(QColor(10, 70, 80), 1.5));
    painter.setBrush(sea);
    painter.drawPath(tile);
    painter.save();
    painter.setClipPath(tile);
    painter.setPen(QPen(QColor(150, 230, 220, 150), 1.4));
    painter.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row) {
        QPainterPath ripple;
        const double y = 12 + row * 14;
        ripple.moveTo(0, y);
        for (double x = 0; x < 64; x += 16)
            ripple.cubicTo(x + 5, y - 4, x + 11, y + 4, x + 16, y);
        painter.drawPath(ripple);
    }
    painter.restore();
}

void DrawShip(QPainter& painter)
{
    QPainterPath hull;
    hull.moveTo(8, 32);
    hull.cubicTo(11, 26, 15, 25, 20, 25);
    hull.lineTo(46, 25);
    hull.cubicTo(52, 25, 55, 28, 57, 32);
    hull.cubicTo(55, 36, 52, 39, 46, 39);
    hull.lineTo(20, 39);
    hull.cubicTo(15, 39, 11, 38, 8, 32);
    hull.closeSubpath();
    painter.setPen(QPen(Qt::black, 2.0));
    painter.setBrush(QColor(128, 128, 0));
    painter.drawPath(hull);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawEllipse(QPointF(27, 32), 4.0, 4.0);
    painter.drawEllipse(QPointF(40, 32), 4.0, 4.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(36, 38, 10));
    painter.drawEllipse(QRectF(14, 29.5, 6, 5));
}

// A red ring with four ticks over the ship's middle; the ticks are left out
// at the smallest sizes, where they would only blur.
void DrawSight(QPainter& painter, bool ticks)
{
    const QPointF centre(40, 32);
    const QColor red(214, 28, 16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 120), 4.6));
    painter.drawEllipse(centre, 13.0, 13.0);
    painter.setPen(QPen(red, 2.6));
    painter.drawEllipse(centre, 13.0, 13.0);
    if (!ticks)
        return;
    painter.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        painter.drawLine(centre + direction * 8.0, centre + direction * 18.0);
}

}  // namespace

QImage DrawIcon(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / 64.0, pixels / 64.0);
    DrawWater(painter);
    DrawShip(painter);
    DrawSight(painter, pixels >= 32);
    return image;
}

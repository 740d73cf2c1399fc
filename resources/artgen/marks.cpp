// The markers drawn on a board: the flame of a hit, the grave of a sunk ship
// and the rings of a shot.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// A flame licking up and leaning to the right, so its mirror image flickers.
QPainterPath FlameTongue(double grow, double lean)
{
    QPainterPath path;
    const double base = 18.5;
    path.moveTo(10.0, base);
    path.cubicTo(10.0 - 6.5 * grow, base, 10.0 - 7.5 * grow, base - 7.0 * grow, 10.0 - 4.0 * grow,
                 base - 11.0 * grow);
    path.cubicTo(10.0 - 3.5 * grow, base - 8.0 * grow, 10.0 - 1.0 * grow, base - 8.0 * grow,
                 10.0 - 1.5 * grow, base - 12.0 * grow);
    path.cubicTo(10.0 + 0.5 * grow, base - 15.0 * grow, 10.0 + lean * grow, base - 16.0 * grow,
                 10.0 + (lean + 1.5) * grow, base - 17.5 * grow);
    path.cubicTo(10.0 + 4.5 * grow, base - 13.0 * grow, 10.0 + 7.5 * grow, base - 7.0 * grow,
                 10.0 + 6.0 * grow, base - 3.0 * grow);
    path.cubicTo(10.0 + 5.0 * grow, base - 0.5 * grow, 10.0 + 2.0 * grow, base, 10.0, base);
    path.closeSubpath();
    return path;
}

}  // namespace

QImage DrawFlame(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 24, 0));
    painter.drawPath(FlameTongue(1.0, 2.0));
    painter.setBrush(QColor(250, 130, 0));
    painter.translate(0, 0.3);
    painter.drawPath(FlameTongue(0.72, 2.5).translated(0.4, 0));
    painter.setBrush(QColor(254, 224, 40));
    painter.drawPath(FlameTongue(0.42, 3.0).translated(0.6, 0));
    return image;
}

QImage DrawGrave(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    // The brown mound of earth, lit from the upper left.
    QPainterPath mound;
    mound.moveTo(1.5, 18.5);
    mound.cubicTo(3.5, 12.5, 16.5, 12.5, 18.5, 18.5);
    mound.closeSubpath();
    QLinearGradient earth(0, 13, 0, 19);
    earth.setColorAt(0.0, QColor(160, 100, 48));
    earth.setColorAt(1.0, QColor(104, 60, 24));
    painter.setPen(QPen(QColor(60, 32, 10), 0.8));
    painter.setBrush(earth);
    painter.drawPath(mound);
    // The black cross standing in it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(9.0, 1.5, 2.0, 13.5));
    painter.drawRect(QRectF(5.5, 4.5, 9.0, 2.0));
    return image;
}

QImage DrawShotRings(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    painter.setPen(Qt::NoPen);
    const QColor yellow(254, 230, 0);
    // Rings of dots spreading from the point of impact, black and yellow by turns.
    struct TRing {
        double Radius;
        int Dots;
        QColor Colour;
    };
    const TRing rings[] = {
        {3.4, 8, Qt::black},
        {5.9, 14, yellow},
        {8.4, 20, Qt::black},
    };
    for (const TRing& ring : rings) {
        painter.setBrush(ring.Colour);
        for (int k = 0; k < ring.Dots; ++k) {
            const double angle = 2.0 * std::numbers::pi * (k + 0.5 * (ring.Dots % 4 == 0)) / ring.Dots;
            painter.drawEllipse(QPointF(10.0 + ring.Radius * std::cos(angle),
                                        10.0 + ring.Radius * std::sin(angle)),
                                0.85, 0.85);
        }
    }
    painter.setBrush(yellow);
    painter.setPen(QPen(Qt::black, 0.6));
    painter.drawEllipse(QPointF(10.0, 10.0), 1.8, 1.8);
    return image;
}

// The hull sections that make up a ship seen from above, and the one-cell
// vessel. Sections join at the cell edges: the hull band runs from row 5 to
// row 15 of every cell, outlined in black above and below, so a bow, any
// number of middles and a stern read as one hull.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QPainterPath>

namespace {

const QColor Olive(128, 128, 0);
const QColor HatchGrey(150, 150, 150);
const QColor HullDark(36, 38, 10);

// Pen centres on half units, so a 1-unit outline covers whole pixel rows.
constexpr double HullTop = 5.5;
constexpr double HullBottom = 15.5;
constexpr double HullMiddle = 10.5;

QPen Outline()
{
    QPen pen(Qt::black, 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A hull end pointed to the left, open on its right edge where it joins.
QPainterPath BowOutline()
{
    QPainterPath path;
    path.moveTo(20, HullTop);
    path.lineTo(9, HullTop);
    path.cubicTo(5, HullTop, 2.5, 8.0, 1.0, HullMiddle);
    path.cubicTo(2.5, 13.0, 5, HullBottom, 9, HullBottom);
    path.lineTo(20, HullBottom);
    return path;
}

void DrawBowShape(QPainter& painter)
{
    const QPainterPath outline = BowOutline();
    QPainterPath body = outline;
    body.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Olive);
    painter.drawPath(body);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Outline());
    painter.drawPath(outline);
}

}  // namespace

QImage DrawHullBow(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    DrawBowShape(painter);
    // The dark oval of the forward hatch.
    painter.setPen(Qt::NoPen);
    painter.setBrush(HullDark);
    painter.drawEllipse(QRectF(9.0, 8.5, 7.0, 4.0));
    painter.setBrush(QColor(90, 90, 20));
    painter.drawEllipse(QRectF(10.0, 9.0, 3.0, 1.5));
    return image;
}

QImage DrawHullMiddle(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Olive);
    painter.drawRect(QRectF(0, HullTop, 20, HullBottom - HullTop));
    painter.setPen(Outline());
    painter.drawLine(QPointF(0, HullTop), QPointF(20, HullTop));
    painter.drawLine(QPointF(0, HullBottom), QPointF(20, HullBottom));
    // The round grey hatch in its black ring.
    painter.setPen(QPen(Qt::black, 1.2));
    QRadialGradient steel(QPointF(9.3, 9.6), 4.0);
    steel.setColorAt(0.0, QColor(200, 200, 200));
    steel.setColorAt(1.0, HatchGrey);
    painter.setBrush(steel);
    painter.drawEllipse(QPointF(10.0, HullMiddle), 3.6, 3.6);
    return image;
}

QImage DrawHullStern(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    // The stern is the bow turned end for end, with a deckhouse in place of the hatch.
    painter.translate(20, 0);
    painter.scale(-1, 1);
    DrawBowShape(painter);
    painter.setPen(QPen(Qt::black, 0.8));
    painter.setBrush(QColor(98, 98, 8));
    painter.drawRoundedRect(QRectF(8.0, 8.0, 6.0, 5.0), 1.2, 1.2);
    return image;
}

QImage DrawOneCellVessel(int scale)
{
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    // A small upright boat, pointed at the top, casting its shadow down to the right.
    QPainterPath boat;
    boat.moveTo(10.0, 2.5);
    boat.cubicTo(13.5, 5.5, 14.0, 10.0, 13.5, 15.5);
    boat.quadTo(10.0, 17.5, 6.5, 15.5);
    boat.cubicTo(6.0, 10.0, 6.5, 5.5, 10.0, 2.5);
    boat.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(boat.translated(1.8, 1.5));
    QLinearGradient silver(6.0, 0, 14.0, 0);
    silver.setColorAt(0.0, QColor(120, 124, 130));
    silver.setColorAt(0.4, QColor(225, 228, 232));
    silver.setColorAt(1.0, QColor(140, 144, 150));
    painter.setPen(QPen(QColor(40, 40, 44), 0.8));
    painter.setBrush(silver);
    painter.drawPath(boat);
    // Its little cabin.
    painter.setBrush(QColor(96, 100, 108));
    painter.drawRoundedRect(QRectF(8.3, 8.0, 3.4, 4.5), 1.0, 1.0);
    return image;
}

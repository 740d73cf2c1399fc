// The column of water thrown up by a shot: it rises from the bottom of the
// cell, stands at full height and falls back.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QPainterPath>

#include <algorithm>

namespace {

const QColor LightGrey(192, 192, 192);
const QColor Grey(128, 128, 128);

struct TStage {
    double Height;  // top of the column above the cell's bottom edge
    double Width;   // at its foot
};

constexpr TStage Stages[] = {
    {6.0, 12.0},
    {12.5, 14.0},
    {19.0, 16.0},
};

QPainterPath Column(const TStage& stage, double shrink)
{
    const double foot = 19.5;
    const double top = foot - stage.Height * shrink;
    const double half = stage.Width / 2.0 * shrink;
    QPainterPath path;
    path.moveTo(10.0 - half, foot);
    path.cubicTo(10.0 - half * 0.35, foot - 1.5, 10.0 - half * 0.55, top + stage.Height * 0.35,
                 10.0 - half * 0.3, top + 1.0);
    path.quadTo(10.0 - half * 0.2, top, 10.0, top);
    path.quadTo(10.0 + half * 0.2, top, 10.0 + half * 0.3, top + 1.0);
    path.cubicTo(10.0 + half * 0.55, top + stage.Height * 0.35, 10.0 + half * 0.35, foot - 1.5,
                 10.0 + half, foot);
    path.closeSubpath();
    return path;
}

}  // namespace

QImage DrawWaterColumn(int scale, int stage)
{
    const TStage& s = Stages[std::clamp(stage, 0, 2)];
    QImage image = NewSprite(20, 20, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    painter.setPen(QPen(Grey, 0.9));
    painter.setBrush(LightGrey);
    painter.drawPath(Column(s, 1.0));
    // The shaded core, where the water is thickest.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Grey);
    painter.drawPath(Column(s, 0.45).translated(0.6, 0));
    // Spray flung off to the sides, higher as the column grows.
    painter.setBrush(LightGrey);
    painter.setPen(QPen(Grey, 0.5));
    const double top = 19.5 - s.Height;
    const double side = s.Width / 2.0;
    painter.drawEllipse(QPointF(10.0 - side * 0.75, top + s.Height * 0.45), 1.1, 1.1);
    painter.drawEllipse(QPointF(10.0 + side * 0.8, top + s.Height * 0.3), 1.0, 1.0);
    painter.drawEllipse(QPointF(10.0 - side * 0.95, top + s.Height * 0.75), 0.8, 0.8);
    painter.drawEllipse(QPointF(10.0 + side * 0.95, top + s.Height * 0.7), 0.9, 0.9);
    return image;
}

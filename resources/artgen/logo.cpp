// The splash drawing: a striped lighthouse on a rock, its lamp lit, over
// rolling waves.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <QPainterPath>

namespace {

// The waves take their extent from these constants, but the beams and tower have coordinates
// written out for a width of 74 with the axis at x = 37, so a new size means moving those too.
constexpr int LogoWidth = 74;
constexpr int LogoHeight = 142;

void DrawBeams(QPainter& painter)
{
    // The fade runs from the tower's axis to the picture's edge and reaches zero alpha exactly
    // there, so the beam shows no cut at x = 0.
    QLinearGradient left(37, 0, 0, 0);
    left.setColorAt(0.0, QColor(254, 240, 120, 200));
    left.setColorAt(1.0, QColor(254, 240, 120, 0));
    QPainterPath leftBeam;
    leftBeam.moveTo(35, 22);
    leftBeam.lineTo(0, 10);
    leftBeam.lineTo(0, 30);
    leftBeam.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(left);
    painter.drawPath(leftBeam);

    QLinearGradient right(39, 0, 74, 0);
    right.setColorAt(0.0, QColor(254, 240, 120, 200));
    right.setColorAt(1.0, QColor(254, 240, 120, 0));
    QPainterPath rightBeam;
    rightBeam.moveTo(39, 22);
    rightBeam.lineTo(74, 12);
    rightBeam.lineTo(74, 28);
    rightBeam.closeSubpath();
    painter.setBrush(right);
    painter.drawPath(rightBeam);
}

void DrawLamp(QPainter& painter)
{
    // Roof with its knob.
    QPainterPath roof;
    roof.moveTo(29, 16);
    roof.lineTo(37, 8);
    roof.lineTo(45, 16);
    roof.closeSubpath();
    painter.setPen(QPen(QColor(30, 20, 20), 1.0));
    painter.setBrush(QColor(170, 30, 30));
    painter.drawPath(roof);
    painter.setBrush(QColor(60, 40, 40));
    painter.drawEllipse(QPointF(37, 7), 1.6, 1.6);
    // The glass room and its light.
    QRadialGradient glow(QPointF(37, 21.5), 6);
    glow.setColorAt(0.0, QColor(254, 254, 220));
    glow.setColorAt(1.0, QColor(250, 200, 40));
    painter.setBrush(glow);
    painter.drawRect(QRectF(31, 16, 12, 11));
    painter.setPen(QPen(QColor(30, 20, 20), 0.8));
    painter.drawLine(QPointF(35, 16), QPointF(35, 27));
    painter.drawLine(QPointF(39, 16), QPointF(39, 27));
    // The gallery around it.
    painter.setPen(QPen(QColor(30, 20, 20), 1.0));
    painter.setBrush(QColor(70, 70, 78));
    painter.drawRect(QRectF(27, 27, 20, 3));
}

void DrawTower(QPainter& painter)
{
    QPainterPath tower;
    tower.moveTo(30, 30);
    tower.lineTo(44, 30);
    tower.lineTo(49, 104);
    tower.lineTo(25, 104);
    tower.closeSubpath();
    // The clip lets the shading and the bands be plain rectangles wider than the tower; its
    // slanted sides trim them.
    painter.save();
    painter.setClipPath(tower);
    QLinearGradient shade(25, 0, 49, 0);
    shade.setColorAt(0.0, QColor(200, 200, 204));
    shade.setColorAt(0.45, QColor(250, 250, 250));
    shade.setColorAt(1.0, QColor(170, 170, 178));
    painter.fillRect(QRectF(20, 30, 34, 74), shade);
    QLinearGradient red(25, 0, 49, 0);
    red.setColorAt(0.0, QColor(160, 24, 24));
    red.setColorAt(0.45, QColor(224, 48, 40));
    red.setColorAt(1.0, QColor(130, 20, 20));
    // Bands start at y = 38, 56, 74 and 92, each 9 high, with 9 units of pale wall between them.
    for (int band = 0; band < 4; ++band)
        painter.fillRect(QRectF(20, 38 + band * 18, 34, 9), red);
    // The clip has to go before the outline is stroked, or the outer half of the pen would be cut
    // off. This also brings back the caller's clip, which setClipPath replaced.
    painter.restore();
    painter.setPen(QPen(QColor(30, 20, 20), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tower);
    // Door and a window.
    painter.setBrush(QColor(60, 40, 30));
    painter.drawRoundedRect(QRectF(34, 93, 6, 11), 2.5, 2.5);
    painter.setBrush(QColor(250, 210, 80));
    painter.drawRect(QRectF(35.5, 58, 3, 5));
}

// The rock's flat base at y = 116 lies below the first crest near y = 112, so the water painted
// over it hides the straight edge.
void DrawRockAndWaves(QPainter& painter)
{
    QPainterPath rock;
    rock.moveTo(12, 116);
    rock.cubicTo(16, 104, 24, 101, 37, 101);
    rock.cubicTo(50, 101, 58, 104, 62, 116);
    rock.closeSubpath();
    QLinearGradient stone(0, 101, 0, 116);
    stone.setColorAt(0.0, QColor(120, 110, 100));
    stone.setColorAt(1.0, QColor(60, 54, 50));
    painter.setPen(QPen(QColor(30, 26, 24), 1.0));
    painter.setBrush(stone);
    painter.drawPath(rock);

    // Three rows of waves, narrowing toward the front so the sea has no
    // hard edges; each crest is capped with foam.
    const QColor water[] = {QColor(30, 120, 170), QColor(20, 96, 150), QColor(14, 70, 120)};
    QPainterPath swell;
    swell.addRoundedRect(QRectF(1, 104, LogoWidth - 2, LogoHeight - 105), 14, 14);
    painter.save();
    painter.setClipPath(swell, Qt::IntersectClip);
    for (int row = 0; row < 3; ++row) {
        const double y = 112 + row * 9;
        // Odd rows shift by half of the 12-unit wavelength, so crests do not line up from row to
        // row.
        const double phase = row % 2 ? 6.0 : 0.0;
        QPainterPath crest;
        crest.moveTo(-phase - 12, y + 1);
        // Whole waves run past both sides, from x = -12 to 96 in the first row and from -18 to 90
        // in the second, so the ends of the body stay outside the clip.
        for (double x = -phase - 12; x < LogoWidth + 12; x += 12.0) {
            crest.quadTo(x + 3, y - 3, x + 6, y);
            crest.quadTo(x + 9, y + 3, x + 12, y + 1);
        }
        // The body is a closed copy for filling; the crest stays open, so the foam pen follows the
        // wave line and not the sides or bottom.
        QPainterPath body = crest;
        body.lineTo(LogoWidth + 12, LogoHeight);
        body.lineTo(-phase - 12, LogoHeight);
        body.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(water[row]);
        painter.drawPath(body);
        painter.setPen(QPen(QColor(210, 236, 244), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(crest);
    }
    painter.restore();
}

}  // namespace

// Paint order is depth order: the tower covers the top of the rock, and the lamp comes last to
// hide the beams' pointed ends and the joint where the gallery meets the tower.
QImage DrawLogo(int scale)
{
    QImage image = NewSprite(LogoWidth, LogoHeight, scale);
    QPainter painter;
    BeginLogical(painter, image, scale);
    painter.setClipRect(QRectF(0, 0, LogoWidth, LogoHeight));
    DrawBeams(painter);
    DrawRockAndWaves(painter);
    DrawTower(painter);
    DrawLamp(painter);
    return image;
}

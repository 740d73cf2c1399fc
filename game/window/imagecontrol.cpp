/*
 * Holds one premultiplied image at the widget's device pixel ratio, paints it from the top left
 * corner and turns mouse events into signals. Setting a picture replaces only the image: the
 * widget is neither resized nor repainted, so FitToPicture and a repaint are left to the caller.
 * The ratio is read when a picture is set, and the image keeps it until the next one.
 */
#include "game/window/imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace {

TShiftState ShiftOf(const QMouseEvent* event, bool isDouble)
{
    // On a press, buttons() already includes the button that went down.
    return TShiftState{event->buttons(), event->modifiers(), isDouble};
}

QPoint LogicalPos(const QMouseEvent* event)
{
    // Floor, not truncation: -0.5 becomes -1, so a point just outside the left or top edge is not
    // taken for pixel 0.
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

TImageControl::TImageControl(QWidget* parent)
    : QWidget(parent)
{
    // Moves without a button held drive the ghost ship.
    setMouseTracking(true);
}

void TImageControl::SetPicture(const QImage& source)
{
    const qreal ratio = devicePixelRatioF();
    const QSize logical = source.deviceIndependentSize().toSize();
    // With equal ratios the pixels fit as they are, and nothing is resampled.
    if (source.devicePixelRatio() == ratio) {
        Image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return;
    }
    // At ratio 2, a 100 x 50 logical picture gets 200 x 100 pixels.
    Image = QImage(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(ratio);
    Image.fill(Qt::transparent);
    QPainter painter(&Image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the picture's alpha instead of blending it with what is there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), logical), source);
}

void TImageControl::SetBlankPicture(QSize logicalSize)
{
    const qreal ratio = devicePixelRatioF();
    Image = QImage(logicalSize * ratio, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(ratio);
    Image.fill(Qt::transparent);
}

QSize TImageControl::PictureSize() const
{
    return Image.deviceIndependentSize().toSize();
}

void TImageControl::FitToPicture()
{
    resize(PictureSize());
}

void TImageControl::RepaintNow(const QRect& rect)
{
    repaint(rect);
}

void TImageControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.drawImage(QPoint(0, 0), Image);
}

void TImageControl::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(event->button(), ShiftOf(event, false), LogicalPos(event));
}

// Qt delivers the second press of a double-click as this event alone. A left
// double-click is reported as such first, then as a press marked double.
void TImageControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Other buttons give only the marked press.
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    emit MouseDown(event->button(), ShiftOf(event, true), LogicalPos(event));
}

void TImageControl::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(ShiftOf(event, false), LogicalPos(event));
}

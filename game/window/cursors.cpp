#include "game/window/cursors.h"

#include "resources/artpixmap.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int PointerSize = 32;
constexpr int HotSpot = 10;

// The middle of what a picture draws, in its pixels: the middle of the box
// around every pixel more opaque than half, where pixel x spans x to x + 1.
// Null when it draws nothing.
std::optional<QPointF> DrawnMiddle(const QImage& picture)
{
    QRect drawn;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 128)
                drawn |= QRect(x, y, 1, 1);
    if (drawn.isNull())
        return std::nullopt;
    return QPointF(drawn.left() + drawn.width() / 2.0, drawn.top() + drawn.height() / 2.0);
}

// The device pixel whose middle lies nearest the middle of the picture's
// drawing. Scaled to a fractional ratio, the drawing's middle moves away
// from the logical hot spot's place by up to a pixel, so it is measured.
int DeviceHotSpot(qreal drawnMiddle, int side)
{
    return std::clamp(int(std::floor(drawnMiddle)), 0, side - 1);
}

// Qt's X11 back end shows a pointer's picture pixel for pixel and takes its
// hot spot as a pixel of that picture, whatever the pixel ratio. There the
// picture is made at the screen's own size, and the hot spot is the device
// pixel under the middle of what it draws; a picture that draws nothing
// takes the device pixel under the middle of the logical hot spot pixel.
QCursor DevicePixelCursor(const QPixmap& art, qreal ratio)
{
    const int side = qRound(PointerSize * ratio);
    QPixmap picture = art;
    if (picture.width() != side)
        picture = art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(1.0);
    const qreal logicalMiddle = (HotSpot + 0.5) * ratio;
    const QPointF middle = DrawnMiddle(picture.toImage()).value_or(QPointF(logicalMiddle, logicalMiddle));
    return QCursor(picture, DeviceHotSpot(middle.x(), side), DeviceHotSpot(middle.y(), side));
}

QHash<int, QCursor>& CursorTable()
{
    static QHash<int, QCursor> table;
    return table;
}

} // namespace

QCursor ArtCursor(const QString& name, qreal ratio)
{
    const QPixmap art = LoadArtPixmap(name, ratio);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return DevicePixelCursor(art, ratio);
    return QCursor(art, HotSpot, HotSpot); // logical pixels elsewhere
}

void RegisterCursor(int id, const QCursor& cursor)
{
    CursorTable().insert(id, cursor);
}

QCursor ScreenCursor(int id)
{
    return CursorTable().value(id, QCursor(Qt::ArrowCursor));
}

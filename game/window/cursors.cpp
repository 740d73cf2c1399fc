#include "game/window/cursors.h"

#include "resources/artpixmap.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>

#include <cmath>

namespace {

constexpr int PointerSize = 32;
constexpr int HotSpot = 10;

// Qt's X11 back end shows a pointer's picture pixel for pixel and takes its
// hot spot as a pixel of that picture, whatever the pixel ratio. There the
// picture is made at the screen's own size, and the hot spot is the device
// pixel under the middle of the logical hot spot pixel.
QCursor DevicePixelCursor(const QPixmap& art, qreal ratio)
{
    const int side = qRound(PointerSize * ratio);
    QPixmap picture = art;
    if (picture.width() != side)
        picture = art.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(1.0);
    const int hotSpot = int(std::floor((HotSpot + 0.5) * ratio - 0.5));
    return QCursor(picture, hotSpot, hotSpot);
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

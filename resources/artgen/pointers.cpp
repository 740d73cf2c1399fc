// The two mouse pointers: the gun sight over the enemy board and the
// invisible pointer used while a ship is being placed.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <cmath>
#include <numbers>

namespace {

// The sight is centred on the hot spot, pixel (10, 10); in logical units its
// centre is the middle of that pixel.
constexpr double Centre = 10.5;
constexpr double RingRadius = 10.0;
constexpr int RingDots = 32;

const QColor White(254, 254, 254);

}  // namespace

QImage DrawSightPointer(int scale)
{
    QImage image = NewSprite(32, 32, scale);
    QPainter painter(&image);
    // Drawn pixel-exact, without smoothing: a pointer must stay sharp and two-coloured.
    painter.setPen(Qt::NoPen);

    // The ring of black and white dots, 21 pixels across.
    for (int k = 0; k < RingDots; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / RingDots;
        const double x = (Centre + RingRadius * std::cos(angle)) * scale;
        const double y = (Centre + RingRadius * std::sin(angle)) * scale;
        const int left = int(std::floor(x - scale / 2.0 + 0.5));
        const int top = int(std::floor(y - scale / 2.0 + 0.5));
        painter.fillRect(left, top, scale, scale, k % 2 ? QColor(Qt::black) : White);
    }

    // The white cross, open in the middle, each arm edged in black so it shows on pale water.
    const int c = 10 * scale;
    const int s = scale;
    struct TArm {
        int X, Y, W, H;
    };
    const TArm arms[] = {
        {c, 3 * s, s, 5 * s},   // up
        {c, 13 * s, s, 5 * s},  // down
        {3 * s, c, 5 * s, s},   // left
        {13 * s, c, 5 * s, s},  // right
    };
    for (const TArm& arm : arms)
        painter.fillRect(arm.X - s, arm.Y - s, arm.W + 2 * s, arm.H + 2 * s, QColor(0, 0, 0, 160));
    for (const TArm& arm : arms)
        painter.fillRect(arm.X, arm.Y, arm.W, arm.H, White);
    return image;
}

QImage DrawEmptyPointer(int scale)
{
    return NewSprite(32, 32, scale);
}

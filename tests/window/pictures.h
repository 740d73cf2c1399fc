#pragma once
// Reading board pictures in the window's tests.

#include <QImage>
#include <QRect>

#include <array>

class TFSEA;
class TImageControl;

// The device pixels of one board cell, col and row 1..10.
QImage CellPixels(const TFSEA& window, const TImageControl* picture, int col, int row);
// The device pixels of a logical rectangle of image.
QImage AreaPixels(const QImage& image, const QRect& logical);
// base with over drawn on it, both of one cell.
QImage Overlaid(const QImage& base, const QImage& over);
// Equal within tolerance on every channel of every pixel.
bool Alike(const QImage& a, const QImage& b, int tolerance = 2);

// What a cell shows over its earlier pixels: -1 nothing new, k when it is
// before with overlays[k] drawn on it, -2 anything else.
template <std::size_t N>
int OverlayShown(const QImage& now, const QImage& before, const std::array<QImage, N>& overlays)
{
    if (Alike(now, before, 0))
        return -1;
    for (std::size_t k = 0; k < N; ++k)
        if (Alike(now, Overlaid(before, overlays[k])))
            return int(k);
    return -2;
}

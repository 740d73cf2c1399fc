/*
 * Provides blank sprites, a painter that works in logical units, a final pass over finished
 * pixels, and repeatable noise. NewSprite and BeginLogical must get the same scale for logical
 * coordinates to fit the image. ValueNoise blends LatticeHash values, which depend on coordinates
 * and seed alone, whereas TNoise advances its own State, so its results depend on the order of
 * calls.
 */
#include "resources/artgen/canvas.h"

#include <cmath>

QImage NewSprite(int w, int h, int scale)
{
    QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage Settle(const QImage& sprite)
{
    constexpr int ClearBelow = 6;
    // Straight alpha lets the colour be compared with white directly; premultiplied channels would
    // shrink with the alpha.
    QImage image = sprite.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Alpha 5 becomes fully clear and alpha 6 stays; white at alpha 128 turns to 254 in
            // each channel, while opaque white is kept.
            if (alpha < ClearBelow)
                line[x] = 0;
            else if (alpha < 255 && (line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                line[x] = qRgba(254, 254, 254, alpha);
        }
    }
    return image;
}

void BeginLogical(QPainter& painter, QImage& image, int scale)
{
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
}

double TNoise::Next()
{
    // xorshift32: tiny, fast and the same on every platform.
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // A State of 0 would give 0 on every call.
    return double(State) / 4294967296.0;
}

double LatticeHash(int ix, int iy, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= std::uint32_t(ix) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= std::uint32_t(iy) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return double(h) / 4294967296.0;
}

double ValueNoise(double x, double y, double cell, std::uint32_t seed)
{
    const double gx = x / cell;
    const double gy = y / cell;
    // Floor keeps the fraction from going negative left of zero: -0.25 gives cell -1 and fraction
    // 0.75.
    const int ix = int(std::floor(gx));
    const int iy = int(std::floor(gy));
    const double fx = gx - ix;
    const double fy = gy - iy;
    // Smoothstep keeps the surface free of creases at the lattice lines.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double a = LatticeHash(ix, iy, seed);
    const double b = LatticeHash(ix + 1, iy, seed);
    const double c = LatticeHash(ix, iy + 1, seed);
    const double d = LatticeHash(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * sx;
    const double bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

#pragma once
// Small drawing helpers shared by the pictures.

#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstdint>

// A transparent picture of logical size w × h, drawn at the given scale.
QImage NewSprite(int w, int h, int scale);

// Stores a finished sprite unpremultiplied. Smoothing leaves a haze of nearly
// clear pixels whose colours mean nothing, and rounds some half-covered edge
// pixels of near-white up to pure white; both are settled here, so that only
// an opaque white drawn on purpose is left for the white check to catch.
QImage Settle(const QImage& sprite);

// Sets up a painter for logical coordinates, antialiased.
void BeginLogical(QPainter& painter, QImage& image, int scale);

// Deterministic noise, so every run draws the very same pictures.
class TNoise {
public:
    explicit TNoise(std::uint32_t seed) : State(seed ? seed : 1u) {}
    // Uniform in [0, 1).
    double Next();

private:
    std::uint32_t State;
};

// Smooth value noise in [0, 1] over the plane, with features about `cell` units apart.
double ValueNoise(double x, double y, double cell, std::uint32_t seed);

// A hash of a lattice point, uniform in [0, 1).
double LatticeHash(int ix, int iy, std::uint32_t seed);

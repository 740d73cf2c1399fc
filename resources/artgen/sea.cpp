// Turquoise shallow water: a soft play of depth with a net of caustics, the
// bright lines that sunlight focuses on a sandy bottom.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int SeaSize = 200;
constexpr std::array<double, 3> TargetMean{38.0, 159.0, 160.0};

// Distances to the nearest and the second nearest of the feature points that
// lie jittered in a grid of `cell` units (Worley noise).
void NearestFeatures(double x, double y, double cell, std::uint32_t seed, double& f1, double& f2)
{
    const int cx = int(std::floor(x / cell));
    const int cy = int(std::floor(y / cell));
    f1 = f2 = 1e9;
    for (int j = cy - 1; j <= cy + 1; ++j) {
        for (int i = cx - 1; i <= cx + 1; ++i) {
            const double px = (i + 0.15 + 0.7 * LatticeHash(i, j, seed)) * cell;
            const double py = (j + 0.15 + 0.7 * LatticeHash(i, j, seed + 101)) * cell;
            const double d = std::hypot(x - px, y - py);
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
    }
}

// Brightness of the caustic net at a point, 0 between the lines, 1 on them.
double Caustic(double x, double y, double cell, double width, std::uint32_t seed)
{
    // A slow warp bends the cell walls, so the net looks liquid, not cut glass.
    const double wx = x + 11.0 * (ValueNoise(x, y, 31.0, seed + 7) - 0.5) + 4.0 * (ValueNoise(x, y, 11.0, seed + 8) - 0.5);
    const double wy = y + 11.0 * (ValueNoise(x, y, 31.0, seed + 9) - 0.5) + 4.0 * (ValueNoise(x, y, 11.0, seed + 10) - 0.5);
    double f1 = 0;
    double f2 = 0;
    NearestFeatures(wx, wy, cell, seed, f1, f2);
    return std::exp(-(f2 - f1) / width);
}

std::array<double, 3> WaterAt(double x, double y)
{
    const double depth = ValueNoise(x, y, 60.0, 11) * 0.65 + ValueNoise(x, y, 23.0, 12) * 0.35;
    const double net = 0.65 * Caustic(x, y, 27.0, 1.6, 21) + 0.45 * Caustic(x + 13, y + 5, 16.0, 1.1, 22);
    const double light = std::min(1.0, net);
    // Deeper patches lean blue, shallow ones green; caustics brighten toward pale aqua.
    return {
        22.0 + 20.0 * depth + 70.0 * light,
        138.0 + 30.0 * depth + 62.0 * light,
        150.0 + 12.0 * depth + 52.0 * light,
    };
}

}  // namespace

QImage DrawSea(int scale)
{
    const int side = SeaSize * scale;
    TNoise grain(0x5EA);
    std::vector<std::array<double, 3>> water(std::size_t(side) * side);
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            auto colour = WaterAt((px + 0.5) / scale, (py + 0.5) / scale);
            const double speck = (grain.Next() - 0.5) * 6.0;
            for (double& channel : colour)
                channel += speck;
            water[std::size_t(py) * side + px] = colour;
        }
    }

    // Shift the colours so the picture averages to the turquoise the game is
    // known by; a few rounds, since clamping at the ends moves the mean.
    std::array<double, 3> shift{0, 0, 0};
    for (int round = 0; round < 4; ++round) {
        std::array<double, 3> sum{0, 0, 0};
        for (const auto& colour : water)
            for (int c = 0; c < 3; ++c)
                sum[c] += std::clamp(std::round(colour[c] + shift[c]), 0.0, 254.0);
        for (int c = 0; c < 3; ++c)
            shift[c] += TargetMean[c] - sum[c] / double(water.size());
    }

    QImage image(side, side, QImage::Format_RGB888);
    for (int py = 0; py < side; ++py) {
        uchar* line = image.scanLine(py);
        for (int px = 0; px < side; ++px) {
            const auto& colour = water[std::size_t(py) * side + px];
            for (int c = 0; c < 3; ++c)
                line[px * 3 + c] = uchar(std::clamp(std::round(colour[c] + shift[c]), 0.0, 254.0));
        }
    }
    return image;
}

#include "game/engine/random.h"

#include <cassert>
#include <chrono>
#include <random>

namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator;
    return generator;
}

// Spreads the bits of a clock reading, so that seeds taken a moment apart
// start the generator far apart.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

int Random(int n)
{
    assert(n > 0);
    if (n <= 1)
        return 0;
    // Draws from the top, incomplete block of n values would favour the low
    // results, so they are drawn again.
    constexpr std::uint64_t span = std::uint64_t(1) << 32;
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t limit = span - span % range;
    std::uint64_t x;
    do
        x = Generator()();
    while (x >= limit);
    return static_cast<int>(x % range);
}

void Randomize()
{
    // Nanoseconds, not milliseconds: two layouts in one millisecond must differ.
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::uint64_t mixed = Mix(static_cast<std::uint64_t>(wall) ^ Mix(static_cast<std::uint64_t>(tick)));
    RandSeed(static_cast<std::uint32_t>(mixed ^ (mixed >> 32)));
}

void RandSeed(std::uint32_t seed)
{
    Generator().seed(seed);
}

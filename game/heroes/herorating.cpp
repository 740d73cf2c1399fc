#include "game/heroes/herorating.h"

#include <compare>
#include <limits>

namespace {

// An exact product of two 64-bit values, high half first so that the
// default ordering compares products.
struct TWide {
    quint64 High = 0;
    quint64 Low = 0;
    auto operator<=>(const TWide&) const = default;
};

TWide Multiply(quint64 a, quint64 b)
{
    const quint64 aLow = a & 0xffffffffu, aHigh = a >> 32;
    const quint64 bLow = b & 0xffffffffu, bHigh = b >> 32;
    const quint64 lowLow = aLow * bLow;
    const quint64 highLow = aHigh * bLow;
    const quint64 lowHigh = aLow * bHigh;
    const quint64 middle = (lowLow >> 32) + (highLow & 0xffffffffu) + (lowHigh & 0xffffffffu);
    return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xffffffffu)};
}

quint64 Magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// 100·p / d to the nearest integer, a half to the even one; p <= 2^62,
// 0 < d <= 2^62, and 100·p / d below 2^33.
quint64 RoundedPercent(quint64 p, quint64 d)
{
    const TWide hundredP = Multiply(100, p);
    // A floating-point guess is off by one at most; the exact products settle it.
    quint64 whole = quint64(100.0 * double(p) / double(d));
    while (whole > 0 && Multiply(whole, d) > hundredP)
        --whole;
    while (Multiply(whole + 1, d) <= hundredP)
        ++whole;
    // Compare the remainder with half the divisor: 200·p against (2·whole + 1)·d.
    const auto half = Multiply(200, p) <=> Multiply(2 * whole + 1, d);
    if (half > 0 || (half == 0 && whole % 2 == 1))
        ++whole;
    return whole;
}

} // namespace

int HeroRating(const THeroRecord& record, int previous)
{
    const qint64 numerator = qint64(record.EnemyHits) * record.Wins; // the factor 100 comes later
    const qint64 denominator = record.Losses > 0 ? qint64(record.Shots) * record.Losses
                                                 : qint64(record.Shots);
    if (denominator == 0)
        return previous;
    const bool negative = numerator != 0 && (numerator < 0) != (denominator < 0);
    const quint64 p = Magnitude(numerator);
    const quint64 d = Magnitude(denominator);
    if (!negative)
        return p > d ? 100 : int(RoundedPercent(p, d));

    constexpr quint64 limit = quint64(1) << 31; // the magnitude of the lowest 32-bit value
    if (Multiply(100, p) > Multiply(2 * limit, d))
        return previous;
    const quint64 magnitude = RoundedPercent(p, d);
    return magnitude <= limit ? int(-qint64(magnitude)) : previous;
}

#include "game/sound/timerdivisor.h"

#include <algorithm>
#include <cmath>

std::uint16_t TimerDivisor(int hz)
{
    // The default rounding mode sends a half to the even neighbour.
    const double count = std::nearbyint(TimerClockHz / hz);
    return static_cast<std::uint16_t>(std::clamp(count, 1.0, 65535.0));
}

double TimerFrequency(std::uint16_t divisor)
{
    return TimerClockHz / divisor;
}

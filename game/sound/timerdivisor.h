#pragma once
// The PC's interval timer as the speaker's tone source: its input clock
// divided by a 16-bit count gives the tone.

#include <cstdint>

inline constexpr double TimerClockHz = 1190000.0;

// The count for a tone of hz Hz: the clock over hz, rounded to the nearest
// integer with a half going to the even neighbour. Tones below about 18.2 Hz
// would need more than 16 bits and get the largest count; hz must be positive.
std::uint16_t TimerDivisor(int hz);

// The tone the timer makes from divisor (1 or more).
double TimerFrequency(std::uint16_t divisor);

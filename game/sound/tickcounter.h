#pragma once
// The millisecond tick counter that every timing wait polls.

#include <cstdint>

// Milliseconds of a monotonic clock, as a 32-bit count that wraps from its
// largest value to 0. Take differences as 32-bit signed, so the wrap is harmless.
std::uint32_t TickCount();

using TTickSource = std::uint32_t (*)();
// Makes TickCount read source instead of the clock; nullptr restores the
// clock. Lets a test drive the counter across its wrap.
void SetTickSource(TTickSource source);

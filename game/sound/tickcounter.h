#pragma once
// The millisecond tick counter that every timing wait reads.

#include <cstdint>

// Milliseconds of a monotonic clock, as a 32-bit count that wraps from its
// largest value to 0. Take differences as 32-bit signed, so the wrap is harmless.
std::uint32_t TickCount();

// Puts the thread to sleep until TickCount reads tick (a 32-bit signed
// difference ahead of now); returns at once when it already does. Nothing
// else runs on the thread meanwhile.
void SleepUntilTick(std::uint32_t tick);

using TTickSource = std::uint32_t (*)();
using TTickSleeper = void (*)(std::uint32_t tick);
// Makes TickCount read source instead of the clock, and SleepUntilTick call
// sleeper (or return at once when it is nullptr); a source of nullptr
// restores the clock. Lets a test drive the counter across its wrap and see
// how a wait spends its time.
void SetTickSource(TTickSource source, TTickSleeper sleeper = nullptr);

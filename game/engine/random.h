#pragma once
// The program's one pseudo-random generator.

#include <cstdint>

// Uniform over 0..n-1; n must be positive.
int Random(int n);
// Re-seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value, so a run can be repeated.
void RandSeed(std::uint32_t seed);

#include "game/sound/squarewave.h"

#include <algorithm>

namespace {

// The correction that rounds off a step of the wave within one sample on each
// side (a polynomial band-limited step), so the harmonics above half the
// sample rate do not fold back as a buzz under the tone.
double StepCorrection(double t, double dt)
{
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

} // namespace

TSquareWave::TSquareWave(int sampleRate, std::int16_t amplitude)
    : SampleRate(sampleRate)
    , Amplitude(amplitude)
{
}

void TSquareWave::Fill(std::int16_t* samples, int count, double hz)
{
    const double dt = hz / SampleRate;
    if (!(dt > 0.0 && dt < 0.5)) {
        std::fill(samples, samples + count, std::int16_t { 0 });
        Phase = 0.0;
        return;
    }
    for (int i = 0; i < count; ++i) {
        double value = Phase < 0.5 ? 1.0 : -1.0;
        value += StepCorrection(Phase, dt);
        double halfway = Phase + 0.5;
        if (halfway >= 1.0)
            halfway -= 1.0;
        value -= StepCorrection(halfway, dt);
        samples[i] = static_cast<std::int16_t>(value * Amplitude);
        Phase += dt;
        if (Phase >= 1.0)
            Phase -= 1.0;
    }
}

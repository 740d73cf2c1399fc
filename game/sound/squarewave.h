#pragma once
// The square wave of the emulated speaker, made sample by sample.

#include <cstdint>

class TSquareWave {
public:
    TSquareWave(int sampleRate, std::int16_t amplitude);

    // Fills count samples of a square wave of hz Hz. The phase runs on from
    // the previous call, so a change of pitch does not click. An hz of 0 (or
    // one too high to be sampled) fills silence and starts the next tone at
    // the beginning of its cycle.
    void Fill(std::int16_t* samples, int count, double hz);

private:
    double SampleRate;
    double Amplitude;
    double Phase = 0.0; // position in the current cycle, 0 up to 1
};

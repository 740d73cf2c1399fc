#pragma once
// Reads the tones back from what the emulated speaker played: the edges of
// its square wave, placed to a small fraction of a sample through the shape
// of the wave's rounded steps, give the length of every half cycle and so
// its pitch, fine enough to tell 3993 Hz from 3980 Hz.

#include <QString>

#include <cstdint>
#include <vector>

struct TTrackedTone {
    int Index;       // into the candidate pitches
    double FirstEdge; // sample position of its first half cycle
    double LastEdge;  // and of the end of its last
};

// The candidate pitches (in Hz, each apart from the next) heard one after
// the other in samples at sampleRate, of a wave of the given amplitude. A
// half cycle counts for the candidate nearest to its pitch when it lies
// within a quarter of the distance to the neighbouring candidates; half
// cycles of other pitches, and silence, are passed over.
std::vector<TTrackedTone> TrackTones(const std::vector<std::int16_t>& samples, int sampleRate,
    double amplitude, const std::vector<double>& candidates);

// The pitches of the explosion's whistle as the timer sounds them: 4000 Hz
// down to 1400 Hz in steps of 20 Hz, each through its rounded divisor.
std::vector<double> WhistlePitches();

// Empty when tones are the whole whistle, its 131 tones in order; otherwise
// what was heard instead.
QString WhistleFault(const std::vector<TTrackedTone>& tones);

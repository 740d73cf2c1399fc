#pragma once
// The whistle as the sound card played it, held against the moments its
// tones were called. The card's audio thread renders each buffer for the
// moment it runs: while it keeps pace, every tone sounds from its call to
// the next, to within a cycle. When it runs too far ahead, or falls more
// than the timeline's lag bound behind (on a busy machine), the timeline
// starts afresh: one tone then sounds up to a delay and a buffer longer, or
// the stretch it skipped (more than the lag bound) is not heard. Anything
// else is a fault.

#include "game/sound/explosionsound.h"
#include "tests/sound/pitchtrack.h"

#include <QString>

#include <chrono>
#include <vector>

// The machine's speaker, with the moments of every tone call: just before
// it and just after it returned.
class TStampingSpeaker final : public TSpeaker {
public:
    using TClock = std::chrono::steady_clock;
    struct TCall {
        TClock::time_point Before;
        TClock::time_point After;
    };

    void Tone(int hz) override;
    void Off() override;
    void Wait(int ms) override;

    std::vector<TCall> Calls;
};

// Empty when tones, heard at sampleRate, are the whistle called through
// calls (its 131 tones, then the rumble's); otherwise the first tone that
// sounded out of its time.
QString StampedWhistleFault(const std::vector<TTrackedTone>& tones,
    const std::vector<TStampingSpeaker::TCall>& calls, int sampleRate);

#pragma once
// The speaker's tone changes as they were made, each stamped with its moment,
// and their rendering into the sound card's buffers: a change sounds from its
// own sample inside a buffer, so a 2 ms step lasts 2 ms whatever the buffer
// size.

#include "game/sound/squarewave.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

class TToneTimeline {
public:
    using TClock = std::chrono::steady_clock;

    // A buffer ends this long before the moment it is filled, so the changes
    // it covers have all been made, even when the audio thread runs a little
    // early.
    static constexpr TClock::duration Delay = std::chrono::milliseconds(10);
    // A buffer that would end further behind than this starts afresh, so a
    // stalled audio thread does not keep the tones late for good.
    static constexpr TClock::duration MaxLag = std::chrono::milliseconds(50);

    TToneTimeline(int sampleRate, std::int16_t amplitude);

    // From the program's thread: the timer divisor sounding from at on
    // (0 is silence).
    void Change(std::uint16_t divisor, TClock::time_point at);
    // The same from this moment on, taken while no buffer is rendered: a
    // change stamped just before a buffer that already covers its moment
    // would otherwise sound late, at the next buffer's start.
    void ChangeNow(std::uint16_t divisor);

    // From the audio thread: fills count samples with the changes that fall
    // into them, for a buffer filled at now.
    void Render(std::int16_t* samples, int count, TClock::time_point now);

    // Silence and no pending change, as before the first buffer. Only while
    // no buffer is being rendered (the device is closed).
    void Reset();

private:
    struct TChange {
        TClock::time_point At;
        std::uint16_t Divisor;
    };

    TClock::time_point BufferEnd(TClock::duration length, TClock::time_point now) const;
    int SampleAt(TClock::time_point start, TClock::time_point at, int count) const;
    void Sound(std::uint16_t divisor, std::int16_t* samples, int count);

    std::mutex Mutex; // guards Changes between the two threads
    std::deque<TChange> Changes;

    // The audio thread's own.
    double SampleRate;
    std::int16_t Amplitude;
    TSquareWave Wave;
    std::uint16_t Sounding = 0;
    bool Started = false;
    TClock::time_point RenderedUntil;
};

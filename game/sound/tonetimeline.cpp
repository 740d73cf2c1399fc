#include "game/sound/tonetimeline.h"

#include "game/sound/timerdivisor.h"

#include <algorithm>
#include <cmath>

TToneTimeline::TToneTimeline(int sampleRate, std::int16_t amplitude)
    : SampleRate(sampleRate)
    , Amplitude(amplitude)
    , Wave(sampleRate, amplitude)
{
}

void TToneTimeline::Change(std::uint16_t divisor, TClock::time_point at)
{
    std::lock_guard lock(Mutex);
    Changes.push_back({ at, divisor });
}

void TToneTimeline::ChangeNow(std::uint16_t divisor)
{
    std::lock_guard lock(Mutex);
    Changes.push_back({ TClock::now(), divisor });
}

void TToneTimeline::Render(std::int16_t* samples, int count, TClock::time_point now)
{
    const auto length = std::chrono::duration_cast<TClock::duration>(
        std::chrono::duration<double>(count / SampleRate));
    const TClock::time_point end = BufferEnd(length, now);
    const TClock::time_point start = end - length;

    std::lock_guard lock(Mutex);
    int done = 0;
    while (!Changes.empty() && Changes.front().At < end) {
        // A change made before the buffer's start (after a stall) sounds at
        // its first sample.
        const int at = std::max(done, SampleAt(start, Changes.front().At, count));
        Sound(Sounding, samples + done, at - done);
        done = at;
        Sounding = Changes.front().Divisor;
        Changes.pop_front();
    }
    Sound(Sounding, samples + done, count - done);
    RenderedUntil = end;
    Started = true;
}

void TToneTimeline::Reset()
{
    std::lock_guard lock(Mutex);
    Changes.clear();
    Sounding = 0;
    Started = false;
    Wave = TSquareWave(int(SampleRate), Amplitude);
}

// Buffers follow each other without a gap, as the device plays them; the
// first, and one that would run ahead of the changes made so far or fall too
// far behind, ends Delay before now.
TToneTimeline::TClock::time_point TToneTimeline::BufferEnd(TClock::duration length, TClock::time_point now) const
{
    const TClock::time_point wanted = now - Delay;
    if (!Started)
        return wanted;
    const TClock::time_point next = RenderedUntil + length;
    if (next > now || next < wanted - MaxLag)
        return wanted;
    return next;
}

int TToneTimeline::SampleAt(TClock::time_point start, TClock::time_point at, int count) const
{
    const double offset = std::chrono::duration<double>(at - start).count() * SampleRate;
    return int(std::clamp(std::floor(offset), 0.0, double(count)));
}

void TToneTimeline::Sound(std::uint16_t divisor, std::int16_t* samples, int count)
{
    Wave.Fill(samples, count, divisor == 0 ? 0.0 : TimerFrequency(divisor));
}

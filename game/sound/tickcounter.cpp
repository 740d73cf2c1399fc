#include "game/sound/tickcounter.h"

#include <atomic>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds ClockMilliseconds(TClock::time_point at)
{
    return std::chrono::floor<milliseconds>(at.time_since_epoch());
}

std::uint32_t ClockTicks()
{
    return static_cast<std::uint32_t>(ClockMilliseconds(TClock::now()).count());
}

#ifdef _WIN32
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// Windows sleeps in steps of its scheduler tick (about 15.6 ms) unless a
// high-resolution timer is asked for; where there is none, the wait spins
// as it must to keep the 2 ms steps of the whistle.
void SleepUntil(TClock::time_point due)
{
    using THundredNanoseconds = std::chrono::duration<LONGLONG, std::ratio<1, 10000000>>;
    static const HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
        while (TClock::now() < due) {
        }
        return;
    }
    LARGE_INTEGER relative; // negative: from now
    relative.QuadPart = -std::chrono::ceil<THundredNanoseconds>(due - TClock::now()).count();
    if (relative.QuadPart < 0 && SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
}
#else
void SleepUntil(TClock::time_point due)
{
    std::this_thread::sleep_until(due);
}
#endif

// The counter turns to tick at the start of that millisecond of the clock:
// the wait ends there, as a loop reading the counter would.
void ClockSleepUntil(std::uint32_t tick)
{
    const milliseconds nowTicks = ClockMilliseconds(TClock::now());
    const auto ahead = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(nowTicks.count()));
    if (ahead <= 0)
        return;
    SleepUntil(TClock::time_point { std::chrono::duration_cast<TClock::duration>(nowTicks + milliseconds(ahead)) });
}

std::atomic<TTickSource> tickSource { &ClockTicks };
std::atomic<TTickSleeper> tickSleeper { &ClockSleepUntil };

} // namespace

std::uint32_t TickCount()
{
    return tickSource.load(std::memory_order_relaxed)();
}

void SleepUntilTick(std::uint32_t tick)
{
    if (const TTickSleeper sleeper = tickSleeper.load(std::memory_order_relaxed))
        sleeper(tick);
}

void SetTickSource(TTickSource source, TTickSleeper sleeper)
{
    tickSleeper.store(source ? sleeper : &ClockSleepUntil, std::memory_order_relaxed);
    tickSource.store(source ? source : &ClockTicks, std::memory_order_relaxed);
}

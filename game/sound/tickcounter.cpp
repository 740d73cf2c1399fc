#include "game/sound/tickcounter.h"

#include <atomic>
#include <chrono>

namespace {

std::uint32_t ClockTicks()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::uint32_t>(ms);
}

std::atomic<TTickSource> tickSource { &ClockTicks };

} // namespace

std::uint32_t TickCount()
{
    return tickSource.load(std::memory_order_relaxed)();
}

void SetTickSource(TTickSource source)
{
    tickSource.store(source ? source : &ClockTicks, std::memory_order_relaxed);
}

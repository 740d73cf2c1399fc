#include "game/sound/Usnd.h"

#include "game/sound/soundcard.h"
#include "game/sound/sysver.h"
#include "game/sound/tickcounter.h"
#include "game/sound/timerdivisor.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int BeepMilliseconds = 3; // every tone on the NT family

void Beep3ms(int hz)
{
#ifdef _WIN32
    Beep(static_cast<DWORD>(hz), BeepMilliseconds);
#else
    (void)hz;
#endif
}

} // namespace

void SpeakerTone(int hz)
{
    if (IsNtPlatform()) {
        Beep3ms(hz);
        return;
    }
    // A frequency the timer cannot make is no tone at all, as the system's
    // beep treats it.
    if (hz <= 0)
        SoundCardOff();
    else
        SoundCardTone(TimerDivisor(hz));
}

void SpeakerOff()
{
    // The NT family's beeps end by themselves.
    if (!IsNtPlatform())
        SoundCardOff();
}

// Sleeps to the moment the counter is due rather than polling it, so the
// wait costs no processor; the thread handles no message either way. The
// signed difference keeps a wait whole across the counter's wrap.
void BusyWait(int ms)
{
    const std::uint32_t start = TickCount();
    const std::uint32_t due = start + static_cast<std::uint32_t>(ms);
    while (static_cast<std::int32_t>(TickCount() - start) < ms)
        SleepUntilTick(due);
}

#include "game/sound/soundcard.h"

// A build without SDL has no sound card: every tone is silence. Windows
// builds may be such, as they beep through the system instead.

void SoundCardTone(std::uint16_t)
{
}

void SoundCardOff()
{
}

void SetSoundCardIdleClose(int)
{
}

bool SoundCardIsOpen()
{
    return false;
}

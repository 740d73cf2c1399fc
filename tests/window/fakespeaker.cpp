#include "tests/window/fakespeaker.h"

#include "game/sound/Usnd.h"
#include "game/sound/explosionsound.h"

TFakeSpeaker& FakeSpeaker()
{
    static TFakeSpeaker speaker;
    return speaker;
}

void SpeakerTone(int)
{
}

void SpeakerOff()
{
    ++FakeSpeaker().Offs;
}

void BusyWait(int ms)
{
    TFakeSpeaker& speaker = FakeSpeaker();
    ++speaker.Waits;
    speaker.WaitedMs += ms;
    if (speaker.OnWait)
        speaker.OnWait(ms);
}

void PlayExplosionSound()
{
    ++FakeSpeaker().Explosions;
}

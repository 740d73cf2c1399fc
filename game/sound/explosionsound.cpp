/*
 * Plays the explosion sequence through the real speaker functions, blocking the calling thread for
 * its whole length.
 */
#include "game/sound/explosionsound.h"

#include "game/engine/random.h"
#include "game/sound/Usnd.h"

namespace {

class TPcSpeaker final : public TSpeaker {
public:
    void Tone(int hz) override { SpeakerTone(hz); }
    void Off() override { SpeakerOff(); }
    void Wait(int ms) override { BusyWait(ms); }
};

} // namespace

TSpeaker& PcSpeaker()
{
    // Built on first use and kept until exit, so the reference stays valid between calls.
    static TPcSpeaker speaker;
    return speaker;
}

void PlayExplosionSound()
{
    PlayExplosionSound(PcSpeaker(), Random);
}

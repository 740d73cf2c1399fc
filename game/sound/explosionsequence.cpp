#include "game/sound/explosionsound.h"

namespace {

void Whistle(TSpeaker& speaker)
{
    // 4000 Hz down to 1400 Hz in steps of 20 Hz; no silence between the
    // steps, so the tone glides.
    for (int n = 200; n >= 70; --n) {
        speaker.Tone(n * 20);
        speaker.Wait(2);
    }
}

void Rumble(TSpeaker& speaker, const std::function<int(int)>& random)
{
    // The whistle's last tone sounds on until the first of these replaces it.
    for (int i = 0; i < 50; ++i) {
        speaker.Tone(50 + random(100));
        speaker.Wait(5);
        speaker.Off();
    }
}

} // namespace

void PlayExplosionSound(TSpeaker& speaker, const std::function<int(int)>& random)
{
    Whistle(speaker);
    Rumble(speaker, random);
}

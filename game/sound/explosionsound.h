#pragma once
// The explosion of a shot: a falling whistle, then a low rumble.

#include <functional>

// What the explosion is played on: the speaker's three operations.
class TSpeaker {
public:
    virtual ~TSpeaker() = default;
    virtual void Tone(int hz) = 0;
    virtual void Off() = 0;
    virtual void Wait(int ms) = 0;
};

// The machine's own speaker: SpeakerTone, SpeakerOff and BusyWait.
TSpeaker& PcSpeaker();

// Plays it on the machine's speaker; returns when the speaker is silent again.
void PlayExplosionSound();

// Plays it on speaker, drawing the rumble's pitches from random, which is
// uniform over 0..n-1 like the program's Random.
void PlayExplosionSound(TSpeaker& speaker, const std::function<int(int)>& random);

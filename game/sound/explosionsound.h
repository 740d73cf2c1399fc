#pragma once
// The explosion of a shot: a falling whistle, then a low rumble.

#include <functional>

// Plays it on the speaker; returns when the speaker is silent again.
void PlayExplosionSound();

// What the explosion is played on: the speaker's three operations.
class TSpeaker {
public:
    virtual ~TSpeaker() = default;
    virtual void Tone(int hz) = 0;
    virtual void Off() = 0;
    virtual void Wait(int ms) = 0;
};

// Plays it on speaker, drawing the rumble's pitches from random, which is
// uniform over 0..n-1 like the program's Random.
void PlayExplosionSound(TSpeaker& speaker, const std::function<int(int)>& random);

#pragma once
// A speaker that only counts, linked in place of the real one so that the
// window's tests need no audio device and can see what was asked of it.

#include <functional>

struct TFakeSpeaker {
    int Offs = 0;           // SpeakerOff calls
    int Explosions = 0;     // PlayExplosionSound calls
    int Waits = 0;          // BusyWait calls
    int WaitedMs = 0;       // their sum
    // Runs at every BusyWait, while the thread would stand still.
    std::function<void(int ms)> OnWait;
};

TFakeSpeaker& FakeSpeaker();

#pragma once
// A speaker that only counts, handed to the window in place of the real one,
// so that the window's tests need no audio device, spend no time in the
// explosion's waits and can see what was asked of the speaker.

#include "game/sound/explosionsound.h"
#include "game/window/USEA.h"

#include <functional>

class TFakeSpeaker final : public TSpeaker {
public:
    void Tone(int hz) override;
    void Off() override;
    void Wait(int ms) override;

    int Tones = 0;          // Tone calls: none while "Звук" is off
    int Offs = 0;           // Off calls
    int Waits = 0;          // Wait calls
    int WaitedMilliseconds = 0;       // their sum
    // Runs at every Wait, while the thread would stand still.
    std::function<void(int ms)> OnWait;
};

// The one counting speaker of a test program; each test resets it.
TFakeSpeaker& FakeSpeaker();

// The main window, playing on FakeSpeaker().
class TTestWindow : public TFSEA {
public:
    TTestWindow() : TFSEA(FakeSpeaker()) {}
};

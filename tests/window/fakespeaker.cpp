/*
 * Counts each call and adds up the waits without sleeping, on one speaker shared program-wide.
 */
#include "tests/window/fakespeaker.h"

TFakeSpeaker& FakeSpeaker()
{
    static TFakeSpeaker speaker;
    return speaker;
}

void TFakeSpeaker::Tone(int)
{
    ++Tones;
}

void TFakeSpeaker::Off()
{
    ++Offs;
}

void TFakeSpeaker::Wait(int ms)
{
    ++Waits;
    WaitedMilliseconds += ms;
    if (OnWait)
        OnWait(ms);
}

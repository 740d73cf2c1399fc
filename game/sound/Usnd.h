#pragma once
// The speaker: start a tone, silence it, and wait without handling messages.

// Starts a tone of hz Hz that sounds until SpeakerOff or the next tone.
void SpeakerTone(int hz);
void SpeakerOff();
// Waits at least ms milliseconds of the tick counter, asleep, and handles
// no message meanwhile.
void BusyWait(int ms);

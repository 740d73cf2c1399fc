#pragma once
// The PC speaker emulated on the sound card: the interval timer's square wave,
// played through an SDL audio device. SDL is loaded with the first tone.

#include <cstdint>

// The format the device is opened with: 16-bit signed samples in the
// machine's byte order, one channel.
inline constexpr int SoundCardRate = 48000;

// Sounds the square wave that the interval timer makes from divisor, until
// SoundCardOff or the next tone. The device opens with the first tone;
// without one the calls do nothing.
void SoundCardTone(std::uint16_t divisor);
void SoundCardOff();

// An open device keeps a thread awake to feed it, so after this long of
// silence it is closed, and the next tone opens it again. For tests.
void SetSoundCardIdleClose(int ms);
bool SoundCardIsOpen();

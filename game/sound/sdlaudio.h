#pragma once
// The SDL audio calls the sound card makes, taken from the SDL library when
// the first tone needs them: the program starts without SDL and its sound
// servers and codecs, and a game played in silence never loads them.

#include <SDL.h>

struct TSdlAudio {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
};

// Loads SDL on the first call and keeps it for the rest of the run; null
// when it is missing or lacks a call, and then on every call.
const TSdlAudio* SdlAudio();

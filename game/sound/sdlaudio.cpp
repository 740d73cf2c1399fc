#include "game/sound/sdlaudio.h"

#include <QLibrary>

namespace {

// By the name the system's loader knows it by, so it is looked for where
// the system keeps its libraries (on Windows, beside the program).
void NameTheLibrary(QLibrary& library)
{
#ifdef _WIN32
    library.setFileName(QStringLiteral("SDL2"));
#else
    library.setFileNameAndVersion(QStringLiteral("SDL2-2.0"), 0); // libSDL2-2.0.so.0
#endif
}

template <typename TFunction>
bool Resolve(QLibrary& library, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(library.resolve(name));
    return function != nullptr;
}

bool Load(TSdlAudio& sdl)
{
    // Never unloaded: the audio thread runs inside the library until the end.
    static QLibrary library;
    NameTheLibrary(library);
    return library.load()
        && Resolve(library, "SDL_SetHint", sdl.SetHint)
        && Resolve(library, "SDL_InitSubSystem", sdl.InitSubSystem)
        && Resolve(library, "SDL_QuitSubSystem", sdl.QuitSubSystem)
        && Resolve(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice)
        && Resolve(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice)
        && Resolve(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice);
}

} // namespace

const TSdlAudio* SdlAudio()
{
    static TSdlAudio sdl {};
    static const bool loaded = Load(sdl);
    return loaded ? &sdl : nullptr;
}

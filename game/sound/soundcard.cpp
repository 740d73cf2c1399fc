#include "game/sound/soundcard.h"

#include "game/sound/sdlaudio.h"
#include "game/sound/tonetimeline.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::int16_t Amplitude = 5000; // about a sixth of full scale
constexpr Uint16 BufferSamples = 256;    // about 5 ms, so a tone starts soon after its call

class TSoundCard {
public:
    static TSoundCard& Instance()
    {
        static TSoundCard card;
        return card;
    }

    // 0 is silence.
    void SetDivisor(std::uint16_t divisor)
    {
        std::lock_guard lock(Mutex);
        Divisor = divisor;
        if (divisor == 0) {
            SilentSince = TClock::now();
        } else if (Device == 0 && !Unusable) {
            Open();
            Wake.notify_one();
        }
        if (Device != 0)
            Timeline.ChangeNow(divisor);
    }

    void SetIdleClose(std::chrono::milliseconds idle)
    {
        std::lock_guard lock(Mutex);
        IdleClose = idle;
        Wake.notify_one();
    }

    bool IsOpen()
    {
        std::lock_guard lock(Mutex);
        return Device != 0;
    }

    TSoundCard(const TSoundCard&) = delete;
    TSoundCard& operator=(const TSoundCard&) = delete;

private:
    TSoundCard()
        : Closer([this] { CloseWhenSilent(); })
    {
    }

    ~TSoundCard()
    {
        {
            std::lock_guard lock(Mutex);
            Quitting = true;
            Wake.notify_one();
        }
        Closer.join();
        Close();
        if (AudioStarted)
            Sdl->QuitSubSystem(SDL_INIT_AUDIO);
    }

    // With no SDL or no usable device the card stays closed and the game is
    // silent; a device that failed once is not asked again, so no tone waits
    // on it.
    void Open()
    {
        if (!AudioStarted) {
            Sdl = SdlAudio();
            if (!Sdl) {
                Unusable = true;
                return;
            }
            // SDL would otherwise take over Ctrl+C from the program.
            Sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            AudioStarted = Sdl->InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (!AudioStarted) {
                Unusable = true;
                return;
            }
        }
        SDL_AudioSpec wanted {};
        wanted.freq = SoundCardRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = BufferSamples;
        wanted.callback = &TSoundCard::FillBuffer;
        wanted.userdata = this;
        SDL_AudioSpec obtained {};
        Device = Sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (Device == 0) {
            Unusable = true;
            return;
        }
        Sdl->PauseAudioDevice(Device, 0);
    }

    // Once the device is closed its audio thread has stopped, so the
    // timeline can start afresh for the next opening.
    void Close()
    {
        if (Device == 0)
            return;
        Sdl->CloseAudioDevice(Device);
        Device = 0;
        Timeline.Reset();
    }

    // Runs on a thread of its own; sleeps except when a close may be due.
    void CloseWhenSilent()
    {
        std::unique_lock lock(Mutex);
        while (!Quitting) {
            if (Device == 0) {
                Wake.wait(lock);
                continue;
            }
            const bool silent = Divisor == 0;
            const TClock::time_point due = (silent ? SilentSince : TClock::now()) + IdleClose;
            if (silent && TClock::now() >= due)
                Close();
            else
                Wake.wait_until(lock, due);
        }
    }

    // Runs on SDL's audio thread.
    static void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
    {
        auto* card = static_cast<TSoundCard*>(userdata);
        card->Timeline.Render(reinterpret_cast<std::int16_t*>(stream),
            length / int(sizeof(std::int16_t)), TClock::now());
    }

    // Guards the device's opening and closing, and what the closer reads.
    std::mutex Mutex;
    std::condition_variable Wake;
    const TSdlAudio* Sdl = nullptr;
    SDL_AudioDeviceID Device = 0;
    bool AudioStarted = false;
    bool Unusable = false;
    bool Quitting = false;
    std::uint16_t Divisor = 0; // the tone asked for last
    TClock::time_point SilentSince = TClock::now();
    std::chrono::milliseconds IdleClose { 3000 };

    TToneTimeline Timeline { SoundCardRate, Amplitude }; // shared with the audio thread
    std::thread Closer; // last, so it starts once the rest is ready
};

} // namespace

void SoundCardTone(std::uint16_t divisor)
{
    TSoundCard::Instance().SetDivisor(divisor);
}

void SoundCardOff()
{
    TSoundCard::Instance().SetDivisor(0);
}

void SetSoundCardIdleClose(int ms)
{
    TSoundCard::Instance().SetIdleClose(std::chrono::milliseconds(ms));
}

bool SoundCardIsOpen()
{
    return TSoundCard::Instance().IsOpen();
}

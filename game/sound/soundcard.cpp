#include "game/sound/soundcard.h"

#include "game/sound/squarewave.h"
#include "game/sound/timerdivisor.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::int16_t kAmplitude = 5000; // about a sixth of full scale
constexpr Uint16 kBufferSamples = 256;    // about 5 ms, near the whistle's 2 ms steps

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
        std::lock_guard lock(mutex_);
        divisor_.store(divisor, std::memory_order_relaxed);
        if (divisor == 0) {
            silentSince_ = TClock::now();
        } else if (device_ == 0 && !unusable_) {
            Open();
            wake_.notify_one();
        }
    }

    void SetIdleClose(std::chrono::milliseconds idle)
    {
        std::lock_guard lock(mutex_);
        idleClose_ = idle;
        wake_.notify_one();
    }

    bool IsOpen()
    {
        std::lock_guard lock(mutex_);
        return device_ != 0;
    }

    TSoundCard(const TSoundCard&) = delete;
    TSoundCard& operator=(const TSoundCard&) = delete;

private:
    TSoundCard()
        : closer_([this] { CloseWhenSilent(); })
    {
    }

    ~TSoundCard()
    {
        {
            std::lock_guard lock(mutex_);
            quitting_ = true;
            wake_.notify_one();
        }
        closer_.join();
        Close();
        if (audioStarted_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // With no usable device the card stays closed and the game is silent; a
    // device that failed once is not asked again, so no tone waits on it.
    void Open()
    {
        if (!audioStarted_) {
            // SDL would otherwise take over Ctrl+C from the program.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (!audioStarted_) {
                unusable_ = true;
                return;
            }
        }
        SDL_AudioSpec wanted {};
        wanted.freq = kSoundCardRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = kBufferSamples;
        wanted.callback = &TSoundCard::FillBuffer;
        wanted.userdata = this;
        SDL_AudioSpec obtained {};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            unusable_ = true;
            return;
        }
        SDL_PauseAudioDevice(device_, 0);
    }

    void Close()
    {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        device_ = 0;
    }

    // Runs on a thread of its own; sleeps except when a close may be due.
    void CloseWhenSilent()
    {
        std::unique_lock lock(mutex_);
        while (!quitting_) {
            if (device_ == 0) {
                wake_.wait(lock);
                continue;
            }
            const bool silent = divisor_.load(std::memory_order_relaxed) == 0;
            const TClock::time_point due = (silent ? silentSince_ : TClock::now()) + idleClose_;
            if (silent && TClock::now() >= due)
                Close();
            else
                wake_.wait_until(lock, due);
        }
    }

    static void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
    {
        auto* card = static_cast<TSoundCard*>(userdata);
        const std::uint16_t divisor = card->divisor_.load(std::memory_order_relaxed);
        const double hz = divisor == 0 ? 0.0 : TimerFrequency(divisor);
        card->wave_.Fill(reinterpret_cast<std::int16_t*>(stream),
            length / int(sizeof(std::int16_t)), hz);
    }

    // Guards the device's opening and closing, and what the closer reads.
    std::mutex mutex_;
    std::condition_variable wake_;
    SDL_AudioDeviceID device_ = 0;
    bool audioStarted_ = false;
    bool unusable_ = false;
    bool quitting_ = false;
    TClock::time_point silentSince_ = TClock::now();
    std::chrono::milliseconds idleClose_ { 3000 };

    std::atomic<std::uint16_t> divisor_ { 0 }; // read by the audio thread
    TSquareWave wave_ { kSoundCardRate, kAmplitude }; // used by the audio thread only
    std::thread closer_; // last, so it starts once the rest is ready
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

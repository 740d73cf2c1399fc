#include "soundcard.h"

#include "squarewave.h"
#include "timerdivisor.h"

#include <SDL.h>

#include <atomic>

namespace {

constexpr std::int16_t kAmplitude = 5000; // about a sixth of full scale
constexpr Uint16 kBufferSamples = 256;    // about 5 ms, near the whistle's 2 ms steps

class TSoundCard {
public:
    static TSoundCard& Instance()
    {
        static TSoundCard card;
        return card;
    }

    // 0 is silence. The audio thread reads it once per buffer.
    void SetDivisor(std::uint16_t divisor) { divisor_.store(divisor, std::memory_order_relaxed); }

    TSoundCard(const TSoundCard&) = delete;
    TSoundCard& operator=(const TSoundCard&) = delete;

private:
    TSoundCard() { Open(); }

    ~TSoundCard()
    {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        if (audioStarted_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // With no usable device the card stays closed and the game is silent.
    void Open()
    {
        // SDL would otherwise take over Ctrl+C from the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        audioStarted_ = true;

        SDL_AudioSpec wanted {};
        wanted.freq = kSoundCardRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = kBufferSamples;
        wanted.callback = &TSoundCard::FillBuffer;
        wanted.userdata = this;
        SDL_AudioSpec obtained {};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ != 0)
            SDL_PauseAudioDevice(device_, 0);
    }

    static void SDLCALL FillBuffer(void* userdata, Uint8* stream, int length)
    {
        auto* card = static_cast<TSoundCard*>(userdata);
        const std::uint16_t divisor = card->divisor_.load(std::memory_order_relaxed);
        const double hz = divisor == 0 ? 0.0 : TimerFrequency(divisor);
        card->wave_.Fill(reinterpret_cast<std::int16_t*>(stream),
            length / int(sizeof(std::int16_t)), hz);
    }

    SDL_AudioDeviceID device_ = 0;
    bool audioStarted_ = false;
    std::atomic<std::uint16_t> divisor_ { 0 };
    TSquareWave wave_ { kSoundCardRate, kAmplitude }; // used by the audio thread only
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

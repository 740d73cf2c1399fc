// What the speaker costs: the audio thread's work per buffer and while the
// game is silent, and how long the waits and the explosion really take.
// The sound card is SDL's default unless SDL_AUDIODRIVER names another;
// without one it is the disk driver writing to the null device.
#include "game/sound/Usnd.h"
#include "game/sound/explosionsound.h"
#include "game/sound/soundcard.h"
#include "game/sound/squarewave.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

void SquareWaveBuffer(benchmark::State& state)
{
    TSquareWave wave(SoundCardRate, 5000);
    std::vector<std::int16_t> buffer(256);
    for (auto _ : state) {
        wave.Fill(buffer.data(), int(buffer.size()), 3993.289);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(SquareWaveBuffer);

void BusyWaitLength(benchmark::State& state)
{
    const int ms = int(state.range(0));
    for (auto _ : state)
        BusyWait(ms);
}
BENCHMARK(BusyWaitLength)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The explosion's waits on a speaker that makes no sound.
class TSilentSpeaker final : public TSpeaker {
public:
    void Tone(int) override { }
    void Off() override { }
    void Wait(int ms) override { BusyWait(ms); }
};

void ExplosionLength(benchmark::State& state)
{
    TSilentSpeaker speaker;
    for (auto _ : state)
        PlayExplosionSound(speaker, [](int n) { return n / 2; });
}
BENCHMARK(ExplosionLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The whole process's processor time over a second of silence: what the game
// spends on sound while it waits for the player, first with the device kept
// open, then once it has been closed for the silence.
void SilentSoundCard(benchmark::State& state)
{
    const bool keptOpen = state.range(0) != 0;
    SetSoundCardIdleClose(keptOpen ? 1000000 : 0);
    SpeakerTone(1000); // opens the device
    SpeakerOff();
    while (!keptOpen && SoundCardIsOpen())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const char* driver = SDL_GetCurrentAudioDriver();
    state.SetLabel(std::string(keptOpen ? "open, " : "closed, ") + (driver ? driver : "no device"));
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
BENCHMARK(SilentSoundCard)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("SDL_AUDIODRIVER")) {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
#ifdef _WIN32
        SDL_setenv("SDL_DISKAUDIOFILE", "NUL", 1);
#else
        SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
#endif
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

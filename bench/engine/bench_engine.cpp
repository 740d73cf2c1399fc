// Speed of the random layout and of the computer's aiming, and how many
// shots each level needs to sink a fleet. The message step does nothing;
// the window's redraw of the player's board is taken to run right after
// every shot, so sunk ships read as water at the next aiming.

#include "game/engine/board.h"
#include "game/engine/fleet.h"
#include "game/engine/opponent.h"
#include "game/engine/opponenthost.h"
#include "game/engine/random.h"
#include "game/engine/randomfleet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// Answers the opponent with a fixed level and slack and ignores its drawing calls, so a shot costs
// only the engine's own work.
class TQuietHost : public TOpponentHost {
public:
    TQuietHost(TLevel level, int slack)
        : Level(level)
        , Slack(slack)
    {
    }
    TLevel CheckedLevel() const override { return Level; }
    int SpacingSlack() const override { return Slack; }
    void ProcessPendingMessages() override { ++Passes; }
    void WaitForMoreMessages() override { ++Passes; }
    void SetAimingLabelVisible(bool) override { }
    void PlayExplosion(int, int) override { }
    void DrawShotMarker(int, int) override { }
    void RedrawPlayerBoard() override { }

    TLevel Level;
    int Slack;
    // Both message calls add to this one count, which BM_ChooseTarget reports as "tries".
    long Passes = 0;
};

// Slack as the level menu sets it, by level.
constexpr int LevelSlack[] = { 5, 3, 0, 0 };

// Only Decks is cleared; State stays 2, so the cell still differs from untouched water.
void DrawGraves(TBoard& board)
{
    for (auto& column : board.Cells)
        for (TCell& cell : column)
            if (cell.State == 2)
                cell.Decks = 0;
}

// Nearest rank, without interpolation: for 100000 values and 0.99 the index is 98999.01 + 0.5, cut
// to 98999. The vector is taken by value, so sorting leaves the caller's order alone. It must not
// be empty, since size() - 1 would wrap.
double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[index];
}

// Boards from the middle of games at one level: 5 to 60 shots into a game
// against a random fleet, fleet still afloat, graves drawn.
std::vector<TBoard> MidGameBoards(TLevel level)
{
    std::vector<TBoard> boards;
    // Counts boards kept, not seeds tried: a seed whose fleet is sunk too early is passed over.
    for (std::uint32_t seed = 1; boards.size() < 500; ++seed) {
        TBoard board {};
        RandSeed(seed);
        PlaceFleetAtRandom(board, {});
        TQuietHost host(level, LevelSlack[level]);
        TComputerOpponent opponent(board, host);
        // Seed 1 gives 6 shots, seed 55 gives 60 and seed 56 starts again at 5.
        const int shots = 5 + int(seed % 56);
        for (int shot = 0; shot < shots && !IsFleetSunk(board); ++shot) {
            opponent.ComputerShot();
            DrawGraves(board);
        }
        if (!IsFleetSunk(board))
            boards.push_back(board);
    }
    return boards;
}

void BM_LayOutRandomFleet(benchmark::State& state)
{
    TBoard board {};
    long tries = 0;
    for (auto _ : state) {
        // The callback's calls are summed over the whole run, and kAvgIterations then turns them
        // into an average per layout.
        LayOutRandomFleet(board, [&] { ++tries; });
        benchmark::DoNotOptimize(board);
    }
    state.counters["tries"] = benchmark::Counter(double(tries), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayOutRandomFleet)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ChooseTarget(benchmark::State& state)
{
    const auto level = static_cast<TLevel>(state.range(0));
    const std::vector<TBoard> boards = MidGameBoards(level);
    TBoard playerBoard {};
    TQuietHost host(level, LevelSlack[level]);
    TComputerOpponent opponent(playerBoard, host);
    // Seeded after MidGameBoards, which reseeds for each game and would otherwise decide where the
    // generator starts.
    RandSeed(1);
    std::vector<double> micros;
    std::size_t next = 0;
    for (auto _ : state) {
        // The opponent was built on playerBoard, so each position is copied into it. This happens
        // before the clock starts and stays out of the measured time.
        playerBoard = boards[next];
        next = (next + 1) % boards.size();
        int col = 0;
        int row = 0;
        const auto start = std::chrono::steady_clock::now();
        opponent.ChooseTarget(playerBoard, col, row);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(col);
        benchmark::DoNotOptimize(row);
        const double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    // A fraction of 1.0 gives the last index, hence the largest value.
    state.counters["max_us"] = Percentile(micros, 1.0);
    state.counters["tries"] = benchmark::Counter(double(host.Passes), benchmark::Counter::kAvgIterations);
}
// At 100000 iterations each of the 500 boards is timed 200 times.
BENCHMARK(BM_ChooseTarget)->ArgName("level")->DenseRange(Yunga, Neptun)->UseManualTime()->Iterations(100000);

void BM_ShotsToSinkAFleet(benchmark::State& state)
{
    const auto level = static_cast<TLevel>(state.range(0));
    std::vector<double> shotsPerGame;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        TBoard board {};
        // The seed starts at 1 in every run, so each level starts its games from the same seeds.
        RandSeed(seed++);
        PlaceFleetAtRandom(board, {});
        TQuietHost host(level, LevelSlack[level]);
        TComputerOpponent opponent(board, host);
        int shots = 0;
        while (!IsFleetSunk(board)) {
            opponent.ComputerShot();
            // Has to follow every shot, before the next aiming, to stand in for the window's
            // redraw.
            DrawGraves(board);
            ++shots;
        }
        shotsPerGame.push_back(shots);
    }
    double total = 0;
    for (double shots : shotsPerGame)
        total += shots;
    state.counters["shots_mean"] = total / double(shotsPerGame.size());
    state.counters["shots_p90"] = Percentile(shotsPerGame, 0.9);
}
// The fixed count bases the shot figures on 5000 games; the reported time also includes placing
// each fleet.
BENCHMARK(BM_ShotsToSinkAFleet)->ArgName("level")->DenseRange(Yunga, Neptun)->Iterations(5000);

} // namespace

BENCHMARK_MAIN();

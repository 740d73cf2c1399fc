// What recording a game and showing the hall of fame cost, over results
// files of growing size. Runs in a temporary directory of its own.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// `records` players at level 0, the last one "ПОСЛЕДНИЙ".
void WriteFile(int records)
{
    QFile file(QString::fromLatin1(HeroFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (int i = 0; i < records; ++i) {
        THeroRecord record;
        const QByteArray name = i + 1 == records ? HeroNameBytes(QStringLiteral("ПОСЛЕДНИЙ"))
                                                 : QByteArray("PLAYER ") + QByteArray::number(i);
        record.NameLength = quint8(name.size());
        std::copy(name.begin(), name.end(), record.Name);
        record.Wins = 1 + i % 7;
        record.Losses = i % 5;
        record.EnemyHits = 3 * (1 + i % 7);
        record.Shots = 40 * (1 + i % 7 + i % 5);
        file.write(EncodeHeroRecord(record));
    }
}

// A game of the last player: the whole file is read, copied and flushed to disk.
void UpdateLastRecord(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    for (auto _ : state)
        RecordGameResult(1, 0, 40, 5, QStringLiteral("ПОСЛЕДНИЙ"));
}
BENCHMARK(UpdateLastRecord)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void FindLastRecord(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    THeroRecord record;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindHeroRecord(QStringLiteral("ПОСЛЕДНИЙ"), 0, record));
}
BENCHMARK(FindLastRecord)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FillList(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    QTableWidget list;
    for (auto _ : state)
        FillHeroList(&list, 0);
}
BENCHMARK(FillList)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void Rating(benchmark::State& state)
{
    THeroRecord record;
    record.Wins = 1253269367;
    record.Losses = 1190013053;
    record.EnemyHits = 169689672;
    record.Shots = 1429677547;
    for (auto _ : state)
        benchmark::DoNotOptimize(HeroRating(record, 0));
}
BENCHMARK(Rating);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What recording a game and showing the hall of fame cost, over results
// files of growing size. Runs in a temporary directory of its own, on the
// disk that holds it, so every update pays for its syncs to that disk.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herofile.h"
#include "game/heroes/herolistmodel.h"
#include "game/heroes/nativefile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

// `records` players at level 0, the last one "ПОСЛЕДНИЙ".
void WriteFile(int records)
{
    QFile file(QString::fromLatin1(HeroFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes;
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
        bytes += EncodeHeroRecord(record);
        if (bytes.size() > (1 << 20)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

// Games of the last player: the first reads the whole file, every later one
// finds the record in the slot it wrote last time; then the journal, the
// folder, the 72 bytes of the record and the folder again are synced.
void UpdateLastRecord(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    for (auto _ : state)
        RecordGameResult(1, 0, 40, 5, QStringLiteral("ПОСЛЕДНИЙ"));
}
BENCHMARK(UpdateLastRecord)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sparse file of a gigabyte with the player's record last: the update
// skips the holes and writes 72 bytes.
void UpdateInSparseFile(benchmark::State& state)
{
    constexpr qint64 size = qint64(1) << 30;
    const qint64 last = size / HeroRecordSize - 1;
    {
        QFile file(QString::fromLatin1(HeroFileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size) || !file.seek(last * HeroRecordSize))
            return state.SkipWithError("no sparse file");
        THeroRecord record;
        const QByteArray name = HeroNameBytes(QStringLiteral("ПОСЛЕДНИЙ"));
        record.NameLength = quint8(name.size());
        std::copy(name.begin(), name.end(), record.Name);
        file.write(EncodeHeroRecord(record));
    }
    for (auto _ : state)
        RecordGameResult(1, 0, 40, 5, QStringLiteral("ПОСЛЕДНИЙ"));
    QFile::remove(QString::fromLatin1(HeroFileName));
}
BENCHMARK(UpdateInSparseFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One sync of 72 bytes written to the same disk: what an update cannot do
// without.
void SyncOneRecord(benchmark::State& state)
{
    TNativeFile file;
    file.Open(QStringLiteral("sync.dat"), TNativeFile::TMode::UpdateOrCreate);
    const QByteArray record(HeroRecordSize, 'x');
    for (auto _ : state) {
        file.WriteAt(0, record);
        file.SyncData();
    }
}
BENCHMARK(SyncOneRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

void FindLastRecord(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    THeroRecord record;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindHeroRecord(QStringLiteral("ПОСЛЕДНИЙ"), 0, record));
}
BENCHMARK(FindLastRecord)->Arg(100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void FillList(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    THeroListModel list;
    for (auto _ : state)
        FillHeroList(&list, 0);
}
BENCHMARK(FillList)->Arg(10)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.value(1).toDouble() * 4096 / (1024 * 1024);
}

// The window as ShowHallOfFame makes it, from its creation until it has
// painted its first rows; then it goes. Counters: resident memory with the
// window open and after it has gone, each above the memory before it came.
void OpenHallOfFame(benchmark::State& state)
{
    WriteFile(int(state.range(0)));
    {
        // Qt's own first-time costs (fonts, styles) belong to the idle program.
        TFHero warm;
        warm.show();
        if (!QTest::qWaitForWindowExposed(&warm)) {
            state.SkipWithError("the window never showed");
            return;
        }
    }
    double open = 0, after = 0;
    for (auto _ : state) {
        const double idle = ResidentMiB();
        QElapsedTimer clock;
        clock.start();
        {
            auto hero = std::make_unique<TFHero>();
            hero->SelectLevel(0);
            FillHeroList(hero->HeroRows, hero->Rang->currentIndex());
            hero->show();
            if (!QTest::qWaitForWindowExposed(hero.get())) {
                state.SkipWithError("the window never showed");
                return;
            }
            hero->HeroList->viewport()->repaint();
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            open = std::max(open, ResidentMiB() - idle);
        }
        QCoreApplication::processEvents();
        after = std::max(after, ResidentMiB() - idle);
    }
    state.counters["open_MiB"] = open;
    state.counters["after_MiB"] = after;
}
BENCHMARK(OpenHallOfFame)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
    // On the disk of the build, not in a memory-backed temporary folder.
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-XXXXXX")));
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

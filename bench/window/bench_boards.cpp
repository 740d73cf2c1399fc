// In-process measurements of the main window's board drawing, under a real
// display (QT_QPA_PLATFORM=xcb):
//   bench_boards load [seconds]    both timers over 20 hit cells on each board:
//                                  processor use in % of one core
//   bench_boards redraw [passes]   the cost of one redraw pass: median in µs
//   bench_boards shot FILE         the window mid-game, grabbed into FILE

#include "game/engine/board.h"
#include "game/engine/fleet.h"
#include "game/window/USEA.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A random fleet on each board, the player's drawn ship by ship.
void LayOutFleets(TFSEA& w)
{
    for (TBoard* board : {&w.PlayerBoard, &w.EnemyBoard})
        LayOutRandomFleet(*board, [] {});
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row) {
            if (w.PlayerBoard.at(col, row).Decks == 0)
                continue;
            int c = col, r = row;
            FindShipStart(w.PlayerBoard, c, r);
            if (c == col && r == row)
                w.DrawShip(w.Sea, col, row, w.PlayerBoard.at(col, row).Decks,
                           ShipOrientation(w.PlayerBoard, col, row));
        }
}

void HitEveryShipCell(TBoard& board)
{
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row)
            if (board.at(col, row).Decks > 0)
                board.at(col, row).State = 1;
}

// Every ship cell hit and none sunk, so every pass of both timers draws 20
// flames on each board.
void MarkHitFleets(TFSEA& w)
{
    LayOutFleets(w);
    HitEveryShipCell(w.PlayerBoard);
    HitEveryShipCell(w.EnemyBoard);
}

// A loop of its own: quitting the application would ask the window to
// close, and it leaves through "Выход".
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int Load(TFSEA& w, int seconds)
{
    MarkHitFleets(w);
    w.Situation->start();
    w.Timer1->start();
    RunFor(500); // settle: the first passes build the markers
    const double before = ProcessorSeconds();
    QElapsedTimer clock;
    clock.start();
    RunFor(seconds * 1000);
    const double used = ProcessorSeconds() - before;
    std::printf("timers over 20 hit cells per board: %.2f %% of one core over %.1f s\n",
                100.0 * used / (double(clock.nsecsElapsed()) / 1e9), double(clock.nsecsElapsed()) / 1e9);
    return 0;
}

int Redraw(TFSEA& w, int passes)
{
    MarkHitFleets(w);
    RunFor(200);
    std::vector<double> micros;
    micros.reserve(std::size_t(passes));
    QElapsedTimer clock;
    for (int i = 0; i < passes; ++i) {
        clock.start();
        w.RedrawBoardState(w.Sea2, w.EnemyBoard);
        micros.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    std::sort(micros.begin(), micros.end());
    std::printf("one redraw pass over 20 hit cells: median %.1f µs, 90th percentile %.1f µs (%d passes)\n",
                micros[micros.size() / 2], micros[micros.size() * 9 / 10], passes);
    return 0;
}

int Shot(TFSEA& w, const char* file)
{
    LayOutFleets(w);
    HitEveryShipCell(w.EnemyBoard);
    for (int col : {3, 4})
        w.DrawShotMarker(w.Sea2, col, 9);
    w.Label3->show();
    w.Situation->start();
    w.Timer1->start();
    RunFor(1000);
    return w.grab().save(QString::fromLocal8Bit(file)) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("load");
    TFSEA w;
    w.show();
    RunFor(300);
    if (mode == QLatin1String("load"))
        return Load(w, argc > 2 ? std::atoi(argv[2]) : 5);
    if (mode == QLatin1String("redraw"))
        return Redraw(w, argc > 2 ? std::atoi(argv[2]) : 2000);
    if (mode == QLatin1String("shot") && argc > 2)
        return Shot(w, argv[2]);
    std::fprintf(stderr, "usage: bench_boards load [seconds] | redraw [passes] | shot FILE\n");
    return 2;
}

// What the game's two waits cost while the player thinks, measured inside
// the real window under an X server that this program starts for itself
// (QT_QPA_PLATFORM=xcb; offscreen when no Xvfb can be started):
//   - the processor use of the placement wait and of the player's turn, in
//     % of one core over a few seconds (getrusage of this process);
//   - how soon a mouse move posted while the game waits reaches the board's
//     handler: median, 90th percentile and largest, in µs.
// Usage: bench_waits [seconds per measurement, default 5]

#include "bench/common/placefleet.h"
#include "bench/common/processortime.h"
#include "bench/common/xvfb.h"
#include "game/window/USEA.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using TThen = std::function<void()>;

// Processor use over ms, while the game's own wait runs the event loop: a
// timer at each end, nothing in between.
void MeasureLoad(const char* what, int ms, TThen then)
{
    const double before = ProcessorSeconds();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(ms, Qt::PreciseTimer, [what, before, clock, then] {
        const double used = ProcessorSeconds() - before;
        const double elapsed = double(clock->nsecsElapsed()) / 1e9;
        std::printf("%s: %.3f %% of one core over %.1f s\n", what, 100.0 * used / elapsed, elapsed);
        then();
    });
}

// Times from posting a mouse move to Sea, from another thread as the
// platform's input would, to its arrival at the board, while the game's own
// wait runs the event loop.
class TMoveTimer : public QObject {
public:
    explicit TMoveTimer(TFSEA& w)
        : Window(w)
    {
        Window.Sea->installEventFilter(this);
    }
    ~TMoveTimer() override
    {
        Window.Sea->removeEventFilter(this);
        if (Poster.joinable())
            Poster.join();
    }

    void Measure(const char* what, int moves, TThen then)
    {
        What = what;
        Moves = moves;
        Then = std::move(then);
        Latencies.clear();
        const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
        Poster = std::thread([this, moves, mouse] {
            for (int i = 0; i < moves; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                Arrived = false;
                const QPointF at(5 + i % 150, 5 + i % 150);
                PostedAt = Now();
                QCoreApplication::postEvent(Window.Sea, new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton,
                                                                        Qt::NoButton, Qt::NoModifier, mouse));
                while (!Arrived)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != Window.Sea || event->type() != QEvent::MouseMove || !Then)
            return false;
        Latencies.push_back(double(Now() - PostedAt) / 1e3);
        Arrived = true;
        if (int(Latencies.size()) == Moves)
            QTimer::singleShot(0, this, &TMoveTimer::Report);
        return false;
    }

private:
    void Report()
    {
        Poster.join();
        std::sort(Latencies.begin(), Latencies.end());
        std::printf("%s: a move reaches the board in %.0f µs median, %.0f µs at 90 %%, %.0f µs at most"
                    " (%d moves)\n",
                    What, Latencies[Latencies.size() / 2], Latencies[Latencies.size() * 9 / 10], Latencies.back(),
                    Moves);
        TThen then = std::move(Then);
        Then = nullptr;
        then();
    }

    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    TFSEA& Window;
    const char* What = "";
    int Moves = 0;
    TThen Then;
    std::thread Poster;
    std::atomic<std::int64_t> PostedAt{0};
    std::atomic<bool> Arrived{false};
    std::vector<double> Latencies;
};

// Accepts the next modal window of type T.
template <class T>
void AcceptNextModal()
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            modal->accept();
        }
    });
    poll->start(20);
}

// Once the wait has settled: its load, then its moves, then what follows.
void MeasureWait(TMoveTimer& moves, const char* what, int seconds, TThen then)
{
    QTimer::singleShot(500, [&moves, what, seconds, then] {
        MeasureLoad(what, seconds * 1000, [&moves, what, then] { moves.Measure(what, 100, then); });
    });
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const TXvfb xvfb;
    xvfb.UseForQt();
    QApplication app(argc, argv);
    std::printf("platform: %s%s\n", qPrintable(QGuiApplication::platformName()),
                xvfb.Display.empty() ? " (no Xvfb could be started)" : (" on Xvfb " + xvfb.Display).c_str());

    TFSEA w;
    w.N17->setChecked(false); // no hall of fame after the game
    w.show();
    RunFor(300);
    TMoveTimer moves(w);

    // The placement wait of a first game: no timer of the game runs yet.
    AcceptNextModal<QInputDialog>();
    MeasureWait(moves, "placement wait", seconds, [&w] { PlaceFleet(w); });
    w.Button1Click();

    // The player's turn, with both redraw timers running.
    MeasureWait(moves, "player's turn, both timers running", seconds, [&w] {
        AcceptNextModal<QMessageBox>();
        w.N16->trigger();
    });
    w.Button4Click();
    return 0;
}

// Many games in a row through the real window, as a player plays them with
// the default options, under an X server of this program's own: the name
// dialog, the placement, the shots as mouse presses on the enemy board, the
// message (the message library beside this program) and the hall of fame.
// Each game is bounded: a game that runs past the bound is a hang, and the
// program says where it stood and ends with status 1. After each game it
// prints its resident memory and the heap in use, which should stay flat
// after the first game.
//
// The games are played at "Нептун", where the computer sinks a ship a shot
// and waits on the redraw of the player's board between two: odd games the
// player misses at once and loses, even games the player hits every enemy
// ship cell and wins.
//
// Usage: bench_games [games, default 200] [bound of one game in s, default 120]

#include "bench/common/placefleet.h"
#include "bench/common/processortime.h"
#include "bench/common/xvfb.h"
#include "game/window/USEA.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A field of /proc/self/status in kB: VmRSS, or its parts RssAnon (the
// heap and other private memory), RssFile (mapped files), RssShmem (shared
// memory, such as the X server's image segments).
long StatusKilobytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

long ResidentKilobytes()
{
    return StatusKilobytes("VmRSS");
}

struct TResidentParts {
    long Anonymous = StatusKilobytes("RssAnon");
    long Files = StatusKilobytes("RssFile");
    long Shared = StatusKilobytes("RssShmem");
};

// What the program holds of the heap, apart from what the allocator keeps
// free: growth here is memory kept, growth of the resident memory alone is
// the allocator's.
long HeapInUseKilobytes()
{
    return long(mallinfo2().uordblks / 1024);
}

// The growth of kB figures between two games, in bytes a game.
double PerGameBytes(const std::vector<long>& kilobytes, std::size_t from, std::size_t to)
{
    return to > from ? 1024.0 * double(kilobytes[to] - kilobytes[from]) / double(to - from) : 0.0;
}

// A real click of the left button on widget at point, through the event loop.
void PostClick(QWidget* widget, QPoint point)
{
    const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
    const QPointF at(point);
    const QPointF global(widget->mapToGlobal(point));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier, mouse));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier, mouse));
}

void PostClick(QWidget* widget)
{
    PostClick(widget, widget->rect().center());
}

// Looks at the window every few milliseconds and does what a player would
// do next. Every action is a posted click or a handler called from this
// timer's slot that returns; a game's nested loops run from the clicks'
// own events, never inside the timer's slot, so the timer keeps firing.
class TPlayer : public QObject {
public:
    TPlayer(TFSEA& window, int games, int boundSeconds)
        : Window(window)
        , Games(games)
        , BoundMilliseconds(boundSeconds * 1000)
    {
        connect(&Ticker, &QTimer::timeout, this, &TPlayer::Tick);
        Ticker.start(10);
    }

    std::vector<long> ResidentAfterGame; // kB, read after each game
    std::vector<long> HeapAfterGame;     // kB in use, read after each game
    TResidentParts AfterFirstGame;
    TResidentParts AfterLastGame;

private:
    bool Between() const
    {
        return Window.Button1->isVisibleTo(Window.ClientArea) && !QApplication::activeModalWidget()
            && !Window.Button4->isVisibleTo(Window.ClientArea);
    }
    // The random layout runs message passes too, and the size buttons show
    // again after it: the fleet is placed once the layout is over and the
    // window has stayed so for a few looks.
    bool Placing() const
    {
        int enemyShipCells = 0;
        for (int col = 1; col <= BoardSize; ++col)
            for (int row = 1; row <= BoardSize; ++row)
                enemyShipCells += Window.EnemyBoard.at(col, row).Decks > 0 ? 1 : 0;
        return Window.SpeedButton1->isVisibleTo(Window.ClientArea) && !Playing && enemyShipCells == 20;
    }
    bool Ready() const { return Window.Button4->isVisibleTo(Window.ClientArea); }
    bool PlayersTurn() const { return Window.Sea2->isEnabledTo(Window.Panel3) && !Window.HandlingShot; }

    void Tick()
    {
        if (InGame && Clock.elapsed() > BoundMilliseconds)
            Hang();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The name dialog keeps its name; the message and the hall of
            // fame are closed as soon as they show.
            if (auto* dialog = qobject_cast<QInputDialog*>(modal))
                dialog->accept();
            else if (modal->isVisible())
                modal->close();
            return;
        }
        if (!InGame && Between()) {
            NextGame();
        } else if (InGame && Playing && Between()) {
            GameOver();
        } else if (InGame && Placing()) {
            if (++PlacingLooks == SettledLooks)
                PlaceFleet(Window);
        } else if (InGame && Ready() && !Playing) {
            Playing = true;
            PostClick(Window.Button4);
        } else if (InGame && Playing && PlayersTurn() && !ShotPosted) {
            Fire();
        }
    }

    void NextGame()
    {
        if (Played == Games) {
            Ticker.stop();
            QApplication::quit();
            return;
        }
        InGame = true;
        Playing = false;
        PlacingLooks = 0;
        Clock.start();
        PostClick(Window.Button1);
    }

    void GameOver()
    {
        InGame = false;
        ++Played;
        ResidentAfterGame.push_back(ResidentKilobytes());
        HeapAfterGame.push_back(HeapInUseKilobytes());
        (Played == 1 ? AfterFirstGame : AfterLastGame) = TResidentParts();
        std::printf("game %d: %ld KiB resident, %ld KiB of heap in use, %.1f s\n", Played, ResidentAfterGame.back(),
                    HeapAfterGame.back(), Clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    // The player's next shot: a ship cell when this game is to be won, else
    // the first water cell.
    void Fire()
    {
        const bool toWin = Played % 2 == 1;
        for (int col = 1; col <= BoardSize; ++col)
            for (int row = 1; row <= BoardSize; ++row) {
                const TCell& cell = Window.EnemyBoard.at(col, row);
                if (cell.State == 0 && (cell.Decks > 0) == toWin) {
                    ShotPosted = true;
                    PostClick(Window.Sea2, QPoint(Window.CellLeft(col) + 10, Window.CellTop(row) + 10));
                    QTimer::singleShot(0, this, [this] { ShotPosted = false; });
                    return;
                }
            }
    }

    [[noreturn]] void Hang()
    {
        std::printf("game %d hung after %.0f s: %s%s%s%s, aiming label %s\n", Played + 1, Clock.elapsed() / 1000.0,
                    Placing() ? "placing" : "", Ready() ? "ready" : "", PlayersTurn() ? "player's turn" : "",
                    Playing ? " (started)" : "", Window.Label3->isVisible() ? "shown" : "hidden");
        std::fflush(stdout);
        std::_Exit(1);
    }

    TFSEA& Window;
    int Games;
    int BoundMilliseconds;
    QTimer Ticker;
    QElapsedTimer Clock; // since the current game's "Новая Игра"
    int Played = 0;
    bool InGame = false;
    bool Playing = false; // "Начать игру" clicked
    bool ShotPosted = false;
    static constexpr int SettledLooks = 5;
    int PlacingLooks = 0; // looks at the placement wait of this game
};

} // namespace

int main(int argc, char* argv[])
{
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int bound = argc > 2 ? std::max(1, std::atoi(argv[2])) : 120;
    const TXvfb xvfb;
    xvfb.UseForQt();
    // The results file goes to a folder of its own, the settings too.
    QTemporaryDir home;
    QDir::setCurrent(home.path());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QApplication app(argc, argv);
    std::printf("platform: %s%s\n", qPrintable(QGuiApplication::platformName()),
                xvfb.Display.empty() ? " (no Xvfb could be started)" : (" on Xvfb " + xvfb.Display).c_str());

    TFSEA w;
    w.N19->trigger(); // "Нептун"
    w.show();
    const long before = ResidentKilobytes();
    TPlayer player(w, games, bound);
    QElapsedTimer clock;
    clock.start();
    const double processorBefore = ProcessorSeconds();
    app.exec();
    const double seconds = clock.elapsed() / 1000.0;

    const std::vector<long>& rss = player.ResidentAfterGame;
    const long first = rss.front();
    const long last = rss.back();
    const long most = *std::max_element(rss.begin() + 1 - (rss.size() == 1 ? 1 : 0), rss.end());
    std::printf("%d games in %.0f s, none hung\n", games, seconds);
    std::printf("processor: %.2f %% of one core over the games\n", 100 * (ProcessorSeconds() - processorBefore) / seconds);
    std::printf("resident memory: %.1f MiB before the first game, %.1f after it, %.1f after the last, %.1f at most"
                " after a later one\n",
                before / 1024.0, first / 1024.0, last / 1024.0, most / 1024.0);
    std::printf("growth after the first game: %.2f MiB over %d games\n", (last - first) / 1024.0, games - 1);
    const TResidentParts& from = player.AfterFirstGame;
    const TResidentParts& to = games > 1 ? player.AfterLastGame : from;
    std::printf("resident parts after the first and the last game: private %.1f → %.1f, files %.1f → %.1f,"
                " shared %.1f → %.1f MiB\n",
                from.Anonymous / 1024.0, to.Anonymous / 1024.0, from.Files / 1024.0, to.Files / 1024.0,
                from.Shared / 1024.0, to.Shared / 1024.0);
    const std::vector<long>& heap = player.HeapAfterGame;
    std::printf("heap in use: %.2f MiB after the first game, %.2f after the last\n", heap.front() / 1024.0,
                heap.back() / 1024.0);
    // From the second game on: memory held for every game grows as much in
    // both halves, a cache that fills up less and less.
    const std::size_t final = heap.size() - 1;
    const std::size_t middle = (1 + final) / 2;
    std::printf("heap in use per game after the first: %.0f bytes over the first half of the games, %.0f over"
                " the second\n",
                PerGameBytes(heap, 1, middle), PerGameBytes(heap, middle, final));
    return 0;
}

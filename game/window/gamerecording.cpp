#include "game/window/gamerecording.h"

#include <utility>

namespace {

// About as long as a player takes to see that the game has ended.
constexpr int LockWaitMilliseconds = 100;
constexpr int RetryMilliseconds = 20;

} // namespace

TGameRecording::TGameRecording(int won, int level, int shots, int enemyHits, QString name)
    : Won(won)
    , Level(level)
    , Shots(shots)
    , EnemyHits(enemyHits)
    , Name(std::move(name))
{
    Retry.setInterval(RetryMilliseconds);
    // One try of the lock, no wait: the timer runs inside the message's own
    // event loop.
    QObject::connect(&Retry, &QTimer::timeout, &Retry, [this] { Try(QDeadlineTimer(0)); });
}

void TGameRecording::Begin()
{
    Try(QDeadlineTimer(LockWaitMilliseconds));
    if (Outcome == THeroRecordOutcome::LockBusy)
        Retry.start();
}

// The retries stop first: one of them inside this wait's event passes would
// write the game a second time.
THeroRecordOutcome TGameRecording::Finish()
{
    Retry.stop();
    if (Outcome == THeroRecordOutcome::LockBusy)
        Try(QDeadlineTimer(QDeadlineTimer::Forever));
    return Outcome;
}

void TGameRecording::Try(QDeadlineTimer lockDeadline)
{
    Outcome = RecordGameResult(Won, Level, Shots, EnemyHits, Name, lockDeadline);
    if (Outcome != THeroRecordOutcome::LockBusy)
        Retry.stop();
}

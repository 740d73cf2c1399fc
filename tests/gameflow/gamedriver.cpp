#include "tests/gameflow/gamedriver.h"

#include "game/window/USEA.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

TGameDriver::TGameDriver(TFSEA& window, int deadlineMs)
    : Window(window)
    , DeadlineMilliseconds(deadlineMs)
{
    // A zero interval fires at every pass of the event loop, nested or not.
    Ticker.setInterval(0);
    connect(&Ticker, &QTimer::timeout, this, &TGameDriver::Tick);
    Deadline.setSingleShot(true);
    connect(&Deadline, &QTimer::timeout, this, &TGameDriver::GiveUp);
}

TGameDriver& TGameDriver::Then(const QString& what, TCondition ready, TAction act)
{
    return Add(what, std::move(ready), std::move(act), TKind::Ordinary);
}

TGameDriver& TGameDriver::ThenStart(const QString& what, TCondition ready, TAction act)
{
    return Add(what, std::move(ready), std::move(act), TKind::Starting);
}

TGameDriver& TGameDriver::ThenHush(const QString& what, TCondition ready, TAction act)
{
    return Add(what, std::move(ready), std::move(act), TKind::Hushing);
}

TGameDriver& TGameDriver::Add(const QString& what, TCondition ready, TAction act, TKind kind)
{
    Steps.push_back(TStep{what, std::move(ready), std::move(act), kind});
    return *this;
}

void TGameDriver::Start()
{
    Deadline.start(DeadlineMilliseconds);
    Ticker.start();
}

bool TGameDriver::Finished() const
{
    return Steps.empty() && Ordinary == 0 && Started == 0;
}

void TGameDriver::Tick()
{
    if (GaveUp) {
        Unwind();
        return;
    }
    if (Finished()) {
        Ticker.stop();
        Deadline.stop();
        return;
    }
    if (Hushed || Ordinary > 0 || Steps.empty() || !Steps.front().Ready())
        return;
    TStep step = std::move(Steps.front());
    Steps.pop_front();
    if (step.Kind != TKind::Starting)
        ++Ordinary;
    // From an event of its own: a starting action opens a nested loop, in
    // which this ticker must go on firing.
    QTimer::singleShot(0, this, [this, step = std::move(step)] { Run(step); });
}

void TGameDriver::Run(TStep step)
{
    switch (step.Kind) {
    case TKind::Starting:
        ++Started;
        step.Act();
        --Started;
        Hushed = false;
        if (!Ticker.isActive() && !Finished())
            Ticker.start();
        break;
    case TKind::Hushing:
        step.Act();
        --Ordinary;
        Hushed = true;
        Ticker.stop();
        break;
    case TKind::Ordinary:
        step.Act();
        --Ordinary;
        break;
    }
}

void TGameDriver::GiveUp()
{
    if (!GaveUp)
        StuckAt = Steps.empty() ? QStringLiteral("(after the last step)") : Steps.front().What;
    GaveUp = true;
    Steps.clear();
    Hushed = false;
    Ticker.start();
}

// Closes whatever modal window holds a loop open, and stops the game, again
// whenever a new wait begins meanwhile.
void TGameDriver::Unwind()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    else if (!Window.StopRequested)
        Window.N16->trigger();
}

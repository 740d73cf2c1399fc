#pragma once
// Plays the main window through its real input, step by step.
//
// A game runs inside nested event loops: the click on "Новая Игра" returns
// only when the placement is over, the click on "Начать игру" only when the
// game is. So a test lines up steps before it starts, and the driver runs
// them from inside those loops: each step waits until the window reaches a
// state, then acts. The driver looks at every pass of the event loop.
//
// Every action runs from an event of its own. An ordinary action must
// return before the next step is looked at; a starting action (one that
// opens a nested game loop) lets the next steps go on while it runs.
//
// A driver that is still waiting at its deadline gives up: it notes the
// step, stops the game and closes the modal windows, so that every loop
// unwinds and the test can report the fault.

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class TFSEA;

class TGameDriver : public QObject {
public:
    using TCondition = std::function<bool()>;
    using TAction = std::function<void()>;

    explicit TGameDriver(TFSEA& window, int deadlineMs = 20000);

    // When ready() holds, act() runs and must return before the next step.
    TGameDriver& Then(const QString& what, TCondition ready, TAction act);
    // When ready() holds, act() runs; the next steps go on meanwhile.
    TGameDriver& ThenStart(const QString& what, TCondition ready, TAction act);
    // After act() has returned, nothing ticks until a starting action
    // returns: the window must then get on without any outside event.
    TGameDriver& ThenHush(const QString& what, TCondition ready, TAction act);

    // Steps may be added until the last one has been taken.
    void Start();
    // Every step taken and every action returned.
    bool Finished() const;
    bool TimedOut() const { return GaveUp; }
    // The step that was waiting when the driver gave up.
    QString Stuck() const { return StuckAt; }
    // Stops the game and closes modal windows until the test ends; the
    // deadline calls it, and so may a test's own bound.
    void GiveUp();

private:
    enum class TKind { Ordinary, Starting, Hushing };
    struct TStep {
        QString What;
        TCondition Ready;
        TAction Act;
        TKind Kind;
    };

    TGameDriver& Add(const QString& what, TCondition ready, TAction act, TKind kind);
    void Tick();
    void Run(TStep step);
    void Unwind();

    TFSEA& Window;
    int DeadlineMilliseconds;
    QTimer Ticker;
    QTimer Deadline;
    std::deque<TStep> Steps;
    int Ordinary = 0;     // ordinary actions running
    int Started = 0;      // starting actions running
    bool Hushed = false;
    bool GaveUp = false;
    QString StuckAt;
};

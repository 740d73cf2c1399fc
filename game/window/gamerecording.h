#pragma once
// A finished game on its way into the results file. The end message never
// waits on another copy of the game that holds the file's lock: the game is
// written at once when the lock comes within a moment; otherwise it is tried
// again from the event loop while the message is up, and waited for before
// anything else of the game's end follows. Nothing is lost either way.

#include "game/heroes/herofile.h"

#include <QString>
#include <QTimer>

class TGameRecording {
public:
    TGameRecording(int won, int level, int shots, int enemyHits, QString name);
    TGameRecording(const TGameRecording&) = delete;
    TGameRecording& operator=(const TGameRecording&) = delete;

    // Tries the lock for a moment; while another copy holds it, keeps
    // trying from the event loop.
    void Begin();
    // Returns once the game is in the file, or cannot be: waits for the
    // lock as long as another copy holds it.
    THeroRecordOutcome Finish();

private:
    void Try(QDeadlineTimer lockDeadline);

    int Won;
    int Level;
    int Shots;
    int EnemyHits;
    QString Name;
    THeroRecordOutcome Outcome = THeroRecordOutcome::LockBusy;
    QTimer Retry;
};

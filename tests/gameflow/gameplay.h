#pragma once
// What the game-flow tests share: a fleet to place, the window's states,
// the player's input through real mouse and key events, the steps of a
// game for the driver, and the results file as it lies on disk.

#include "game/engine/board.h"

#include <QApplication>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QInputDialog;
class QMessageBox;
class TFHero;
class TFSEA;
class TGameDriver;
class QToolButton;

struct TShip {
    int Col;
    int Row;
    int Length;
    int Orientation; // Vertical or Horizontal
};

// A legal fleet of ten, horizontal and vertical ships, some at the edges.
const std::vector<TShip>& PlayerFleet();

// The cells of a board that hold a ship, or water, column by column.
QList<QPoint> ShipCells(const TBoard& board);
QList<QPoint> WaterCells(const TBoard& board);

template <class T>
T* ActiveModal()
{
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Shows the window and waits until it is on the screen.
void ShowWindow(TFSEA& window);

// Runs the driver's steps to their end, within a bound inside the suite's
// time-out; a driver that gave up, or is still waiting at the bound, fails
// the test with the step it was waiting at.
#define DRIVE(driver)                                                        \
    do {                                                                     \
        (driver).Start();                                                    \
        if (!QTest::qWaitFor([&] { return (driver).Finished(); }, 30000))    \
            (driver).GiveUp();                                               \
        QVERIFY2(!(driver).TimedOut(), qPrintable((driver).Stuck()));        \
    } while (false)

// The phases, as the window shows them.
bool Placing(const TFSEA& window); // the enemy fleet laid out, the placement wait running
bool Ready(const TFSEA& window);   // "Начать игру" offered
bool PlayersTurn(const TFSEA& window);
bool Over(const TFSEA& window);    // "Новая Игра" back after a game

QToolButton* SizeButton(const TFSEA& window, int length);
bool Shown(const QWidget* control); // visible within the window

// Input. Positions are logical pixels within Sea or Sea2.
void MovePointer(TFSEA& window, QPoint seaPos);
// Size button, a turn for a horizontal ship, the ghost's corner moved into
// the first cell, a double-click on the ghost.
void DropShip(TFSEA& window, const TShip& ship);
void TypeText(QWidget* receiver, const QString& text);
QPoint CellPoint(const TFSEA& window, int col, int row); // the middle of a cell
void Fire(TFSEA& window, int col, int row);

// Steps of a game.
struct TNameAnswer {
    std::optional<QString> Typed; // nothing: Cancel
    std::function<void(QInputDialog*)> Inspect = {};
};
void StepNewGame(TGameDriver& driver, TFSEA& window, TNameAnswer answer = {});
void StepPlaceFleet(TGameDriver& driver, TFSEA& window,
                    const std::vector<TShip>& fleet = PlayerFleet());
void StepStartGame(TGameDriver& driver, TFSEA& window);
// Notes the text of the message box and closes it with its button.
// Notes the message's text and, when asked, how many records the results
// file holds while the message is up.
void StepAnswerMessage(TGameDriver& driver, QString* text, qsizetype* recordsWhileShown = nullptr);
// Notes the level the hall of fame opened on and closes it.
void StepCloseHallOfFame(TGameDriver& driver, int* level);

// The records of "Wavlorn.dat" in the current folder, read from its bytes.
struct TStoredRecord {
    QString Name;
    int Wins;
    int Losses;
    int EnemyHits;
    int Shots;
    int Level;
};
QList<TStoredRecord> ReadResultsFile();
bool ResultsFileExists();

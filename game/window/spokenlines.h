#pragma once
// The lines a screen reader speaks for the game's events, in Russian and
// short: "Д-5: мимо", "Противник стреляет: Б-3, мимо", "Корабль из трёх
// клеток, горизонтально, А-1 — В-1". Plain text, built from the game's own
// facts; nothing here knows the window.

#include <QPoint>
#include <QString>

#include <array>

// What a shot did to its cell.
enum class TShotOutcome {
    Miss,
    Hit,      // a ship's cell, the ship still afloat
    Sunk,     // the last cell of a ship
    Repeated, // the cell was fired at before: no shot
};

// Why a drop was refused.
enum class TDropRefusal {
    OffBoard, // part of the ship lies beyond the board
    Touching, // it would touch or cross a ship already placed
};

QString PlayerShotLine(QPoint cell, TShotOutcome outcome);
QString ComputerShotLine(QPoint cell, TShotOutcome outcome);
QString YourTurnLine();
// The ship being placed, from its first cell (its top or left end).
QString GhostShipLine(int length, int orientation, QPoint first);
QString RefusedDropLine(TDropRefusal refusal);
// left: the ships of each length 1..4 still to place.
QString PlacedShipLine(int length, int orientation, QPoint first, const std::array<int, 4>& left);
QString FleetPlacedLine();
QString PlayerScoreLine(int score);
QString ComputerScoreLine(int score);
QString LevelLine(const QString& levelName);

#pragma once
// The fleet and its placement rule, shared by the random layout of the
// computer's fleet and the player's manual placement.

#include "game/engine/board.h"

#include <functional>

// False also for a first cell (col, row) off the board.
bool CanPlaceShip(int col, int row, int length, int orientation, const TBoard& board);
void PlaceShip(int col, int row, int length, int orientation, TBoard& board);

// Lays out the whole fleet at random. processPendingMessages runs once after
// every try, so the window stays alive while the layout is drawn.
void LayOutRandomFleet(TBoard& board, const std::function<void()>& processPendingMessages);

#pragma once
// Walks the cells of one ship, shared by the ship operations of the board,
// the fleet and the computer opponent.

#include "game/engine/board.h"

// Calls visit(col, row) on each of the length cells of a ship from its first
// cell (col, row): down the column when orientation is Vertical, along the row
// otherwise. The walk ends at the board's edge, so a length that does not
// match the cells (a damaged board) can never reach past it.
template <typename Visit>
void ForEachShipCell(int col, int row, int length, int orientation, Visit&& visit)
{
    for (int i = 0; i < length; ++i) {
        const int c = orientation == Vertical ? col : col + i;
        const int r = orientation == Vertical ? row + i : row;
        if (!TBoard::OnBoard(c, r))
            return;
        visit(c, r);
    }
}

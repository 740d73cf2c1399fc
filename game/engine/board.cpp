/*
 * Answers questions about ships from the cells alone: deck cells side by side give the
 * orientation, a walk up or left finds the first cell, and the ship's length bounds the visit from
 * there. This holds only while ships do not touch, because a neighbouring deck is taken for the
 * same ship. Nothing is cached, so a cell whose Decks has been cleared no longer belongs to a
 * ship.
 */
#include "game/engine/board.h"

#include "game/engine/shipcells.h"

namespace {

struct TOffset {
    int Col;
    int Row;
};

// Indexed by TDirection.
constexpr TOffset NeighbourOffsets[8] = {
    { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 }, { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 },
};

// A ship of one cell has no side neighbours, so its orientation reads -1;
// the walks treat it as vertical, which visits just that cell.
int WalkOrientation(const TBoard& board, int col, int row, int length)
{
    return length > 1 ? ShipOrientation(board, col, row) : Vertical;
}

} // namespace

void ClearBoard(TBoard& board)
{
    board = TBoard {};
}

bool IsFleetSunk(const TBoard& board)
{
    // A board without decks also counts as sunk, since only a deck cell below state 2 keeps the
    // fleet afloat.
    for (const auto& column : board.Cells)
        for (const TCell& cell : column)
            if (cell.Decks > 0 && cell.State < 2)
                return false;
    return true;
}

int CountHitDecks(const TBoard& board)
{
    int hits = 0;
    for (const auto& column : board.Cells)
        for (const TCell& cell : column)
            // A sunk cell keeps counting after the drawing has cleared its Decks.
            if ((cell.Decks > 0 && cell.State > 0) || cell.State == 2)
                ++hits;
    return hits;
}

bool HasNeighbour(TDirection direction, const TBoard& board, int col, int row)
{
    const TOffset offset = NeighbourOffsets[static_cast<int>(direction)];
    const int c = col + offset.Col;
    const int r = row + offset.Row;
    return TBoard::OnBoard(c, r) && board.at(c, r).Decks != 0;
}

int ShipOrientation(const TBoard& board, int col, int row)
{
    // Stays -1 when no deck lies beside the cell; with decks on both axes Horizontal wins.
    int orientation = -1;
    if (HasNeighbour(TDirection::Above, board, col, row) || HasNeighbour(TDirection::Below, board, col, row))
        orientation = Vertical;
    if (HasNeighbour(TDirection::Left, board, col, row) || HasNeighbour(TDirection::Right, board, col, row))
        orientation = Horizontal;
    return orientation;
}

void FindShipStart(const TBoard& board, int& col, int& row)
{
    const int orientation = ShipOrientation(board, col, row);
    if (orientation == Vertical)
        while (HasNeighbour(TDirection::Above, board, col, row))
            --row;
    else if (orientation == Horizontal)
        while (HasNeighbour(TDirection::Left, board, col, row))
            --col;
}

bool IsShipDestroyed(const TBoard& board, int col, int row)
{
    const int length = board.at(col, row).Decks;
    // Water and an untouched cell are answered without a walk.
    if (length == 0 || board.at(col, row).State == 0)
        return false;
    const int orientation = WalkOrientation(board, col, row, length);
    FindShipStart(board, col, row);
    bool destroyed = true;
    ForEachShipCell(col, row, length, orientation, [&](int c, int r) {
        if (board.at(c, r).State == 0)
            destroyed = false;
    });
    return destroyed;
}

void MarkShipSunk(int col, int row, TBoard& board)
{
    const int length = board.at(col, row).Decks;
    if (length == 0 || !IsShipDestroyed(board, col, row))
        return;
    // Read before the walk moves col and row. A ship of three in column 5, rows 4 to 6, hit at row
    // 6, starts at row 4, and rows 4 to 6 get state 2.
    const int orientation = WalkOrientation(board, col, row, length);
    FindShipStart(board, col, row);
    ForEachShipCell(col, row, length, orientation, [&](int c, int r) { board.at(c, r).State = 2; });
}

#include "game/engine/board.h"

#include "game/engine/shipcells.h"

namespace {

struct TOffset {
    int Col;
    int Row;
};

// Indexed by the direction codes of HasNeighbour.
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

bool HasNeighbour(int direction, const TBoard& board, int col, int row)
{
    assert(direction >= 0 && direction <= 7);
    if (direction < 0 || direction > 7)
        return false;
    const int c = col + NeighbourOffsets[direction].Col;
    const int r = row + NeighbourOffsets[direction].Row;
    return TBoard::OnBoard(c, r) && board.at(c, r).Decks != 0;
}

int ShipOrientation(const TBoard& board, int col, int row)
{
    int orientation = -1;
    if (HasNeighbour(0, board, col, row) || HasNeighbour(1, board, col, row))
        orientation = Vertical;
    if (HasNeighbour(2, board, col, row) || HasNeighbour(3, board, col, row))
        orientation = Horizontal;
    return orientation;
}

void FindShipStart(const TBoard& board, int& col, int& row)
{
    const int orientation = ShipOrientation(board, col, row);
    if (orientation == Vertical)
        while (HasNeighbour(0, board, col, row))
            --row;
    else if (orientation == Horizontal)
        while (HasNeighbour(2, board, col, row))
            --col;
}

bool IsShipDestroyed(const TBoard& board, int col, int row)
{
    const int length = board.at(col, row).Decks;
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
    const int orientation = WalkOrientation(board, col, row, length);
    FindShipStart(board, col, row);
    ForEachShipCell(col, row, length, orientation, [&](int c, int r) { board.at(c, r).State = 2; });
}

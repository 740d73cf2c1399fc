#pragma once
// The board model: one 10 x 10 board per side and the ship geometry that is
// read off the cells alone (there is no ship list).

#include <cassert>
#include <cstdint>

inline constexpr int BoardSize = 10;

// One square of a board.
struct TCell {
    std::uint8_t State = 0; // 0 untouched, 1 fired at, 2 cell of a sunk ship
    std::uint8_t Decks = 0; // 0 water, 1..4 the length of the ship lying here
};

// 10 x 10 cells, stored column by column, reached by (column, row) in 1..10.
// A plain value: copying a board copies every cell.
struct TBoard {
    TCell Cells[BoardSize][BoardSize]; // [column - 1][row - 1]

    TCell& at(int col, int row)
    {
        assert(OnBoard(col, row));
        return Cells[col - 1][row - 1];
    }
    const TCell& at(int col, int row) const
    {
        assert(OnBoard(col, row));
        return Cells[col - 1][row - 1];
    }
    static constexpr bool OnBoard(int col, int row)
    {
        return col >= 1 && col <= BoardSize && row >= 1 && row <= BoardSize;
    }
};

// Orientation codes of a ship.
inline constexpr int Vertical = 0;   // cells follow the row index, downward
inline constexpr int Horizontal = 1; // cells follow the column index, to the right

// The eight neighbours of a cell.
enum class TDirection { Above, Below, Left, Right, AboveLeft, AboveRight, BelowLeft, BelowRight };

void ClearBoard(TBoard& board);
bool IsFleetSunk(const TBoard& board);
int CountHitDecks(const TBoard& board);
// A neighbour off the board is never looked up.
bool HasNeighbour(TDirection direction, const TBoard& board, int col, int row);
int ShipOrientation(const TBoard& board, int col, int row);
void FindShipStart(const TBoard& board, int& col, int& row);
bool IsShipDestroyed(const TBoard& board, int col, int row);
void MarkShipSunk(int col, int row, TBoard& board);

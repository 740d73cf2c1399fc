/*
 * Lays out ten ships so that no two overlap or touch, even at a corner. Each try draws a position
 * and an orientation, CanPlaceShip judges it against the ships already there, and PlaceShip writes
 * it into the cells. The board itself is the only record of the layout, so a ship placed earlier
 * restricts the later ones.
 */
#include "game/engine/fleet.h"

#include "game/engine/random.h"
#include "game/engine/randomfleet.h"
#include "game/engine/shipcells.h"

#include <cstddef>

namespace {

// The neighbours that must hold no ship, by orientation code (Vertical,
// Horizontal): beside every cell, and beyond each end. Together they cover
// every cell that touches the ship at a side or a corner.
using enum TDirection;
constexpr TDirection SideDirections[2][2] = { { Left, Right }, { Above, Below } };
constexpr TDirection FirstEndDirections[2][3] = { { Above, AboveLeft, AboveRight }, { Left, AboveLeft, BelowLeft } };
constexpr TDirection LastEndDirections[2][3] = { { Below, BelowLeft, BelowRight }, { Right, AboveRight, BelowRight } };

constexpr int LongestShip = 4;

template <std::size_t Count>
bool AnyNeighbour(const TDirection (&directions)[Count], const TBoard& board, int col, int row)
{
    for (TDirection direction : directions)
        if (HasNeighbour(direction, board, col, row))
            return true;
    return false;
}

// An empty std::function would throw when called, so callers may pass one to do without the
// callback.
void RunStep(const std::function<void()>& processPendingMessages)
{
    if (processPendingMessages)
        processPendingMessages();
}

} // namespace

bool CanPlaceShip(int col, int row, int length, int orientation, const TBoard& board)
{
    // A first cell off the board is no position at all, in every build.
    if (!TBoard::OnBoard(col, row))
        return false;
    // Codes other than Vertical become Horizontal, which keeps the index into the direction tables
    // at 0 or 1.
    const int along = orientation == Vertical ? Vertical : Horizontal;
    // A horizontal ship of 4 at column 7 ends at column 10 and fits; at column 8 it would end at
    // 11 and is refused.
    const int lastCol = along == Vertical ? col : col + length - 1;
    const int lastRow = along == Vertical ? row + length - 1 : row;
    if (lastCol > BoardSize || lastRow > BoardSize)
        return false;

    bool free = true;
    ForEachShipCell(col, row, length, along, [&](int c, int r) {
        if (board.at(c, r).Decks != 0)
            free = false;
    });
    if (!free)
        return false;

    bool touches = false;
    // Sides are checked for every cell, ends only at the first and last; a ship of one cell is
    // both. Neighbours off the board count as free, so ships may lie along the edge.
    ForEachShipCell(col, row, length, along, [&](int c, int r) {
        touches = touches || AnyNeighbour(SideDirections[along], board, c, r)
            || (c == col && r == row && AnyNeighbour(FirstEndDirections[along], board, c, r))
            || (c == lastCol && r == lastRow && AnyNeighbour(LastEndDirections[along], board, c, r));
    });
    return !touches;
}

// Does not check the position: the caller asks CanPlaceShip first. State is reset along with
// Decks.
void PlaceShip(int col, int row, int length, int orientation, TBoard& board)
{
    ForEachShipCell(col, row, length, orientation, [&](int c, int r) {
        board.at(c, r).Decks = static_cast<std::uint8_t>(length);
        board.at(c, r).State = 0;
    });
}

void PlaceFleetAtRandom(TBoard& board, const std::function<void()>& processPendingMessages)
{
    for (int length = LongestShip; length >= 1; --length) {
        // One ship of 4, two of 3, three of 2 and four of 1.
        for (int ship = 0; ship < LongestShip + 1 - length; ++ship) {
            bool placed = false;
            // There is no limit on tries, so the board must have room for the ship.
            while (!placed) {
                const int r = Random(10);
                const int col = Random(10) + 1;
                const int row = Random(10) + 1;
                // Two draws in ten lie horizontal, so the fleet lies mostly vertical.
                const int orientation = r / 2 == 0 ? Horizontal : Vertical;
                if (CanPlaceShip(col, row, length, orientation, board)) {
                    PlaceShip(col, row, length, orientation, board);
                    placed = true;
                }
                // The callback can see a board that holds only part of the fleet.
                RunStep(processPendingMessages);
            }
        }
    }
}

void LayOutRandomFleet(TBoard& board, const std::function<void()>& processPendingMessages)
{
    // Ships left from an earlier layout would block places for the new ones.
    ClearBoard(board);
    Randomize();
    PlaceFleetAtRandom(board, processPendingMessages);
}

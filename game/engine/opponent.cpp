#include "game/engine/opponent.h"

#include "game/engine/random.h"
#include "game/engine/shipcells.h"

#include <algorithm>

namespace {

bool Untouched(const TBoard& board, int col, int row)
{
    return board.at(col, row).State == 0;
}

// Length of the run of untouched cells through (col, row) along one axis;
// 0 when the cell itself has been touched.
int StretchThrough(const TBoard& board, int col, int row, int dCol, int dRow)
{
    if (!Untouched(board, col, row))
        return 0;
    int length = 1;
    for (int c = col - dCol, r = row - dRow; TBoard::OnBoard(c, r) && Untouched(board, c, r); c -= dCol, r -= dRow)
        ++length;
    for (int c = col + dCol, r = row + dRow; TBoard::OnBoard(c, r) && Untouched(board, c, r); c += dCol, r += dRow)
        ++length;
    return length;
}

struct TBoardSpacing {
    int LongestRowStretch = 0;    // H
    int LongestColumnStretch = 0; // V
    int LongestShip = 0;          // D
};

TBoardSpacing MeasureSpacing(const TBoard& board)
{
    TBoardSpacing spacing;
    for (int line = 1; line <= BoardSize; ++line) {
        int inRow = 0;
        int inColumn = 0;
        for (int i = 1; i <= BoardSize; ++i) {
            inRow = Untouched(board, i, line) ? inRow + 1 : 0;
            inColumn = Untouched(board, line, i) ? inColumn + 1 : 0;
            spacing.LongestRowStretch = std::max(spacing.LongestRowStretch, inRow);
            spacing.LongestColumnStretch = std::max(spacing.LongestColumnStretch, inColumn);
            spacing.LongestShip = std::max<int>(spacing.LongestShip, board.at(line, i).Decks);
        }
    }
    return spacing;
}

// At "Нептун" every try aims at the same ship cell until a message changes
// the board (the redraw that clears a sunk ship's Decks): while that cell is
// refused, another try can only come to the same answer.
bool SameTryUntilMessage(const TBoard& playerBoard, const TBoard& board, bool neptun, int col, int row)
{
    return neptun && playerBoard.at(col, row).Decks > 0 && !Untouched(board, col, row);
}

void RuleOutNeighbours(TBoard& board, int col, int row)
{
    for (int c = col - 1; c <= col + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            // Only untouched cells change: a sunk cell never goes back to fired at.
            if (TBoard::OnBoard(c, r) && board.at(c, r).State == 0)
                board.at(c, r).State = 1;
}

} // namespace

TComputerOpponent::TComputerOpponent(TBoard& playerBoard, TOpponentHost& host)
    : PlayerBoard(playerBoard)
    , Host(host)
{
}

bool TComputerOpponent::ComputerShot()
{
    int col = 1;
    int row = 1;
    ChooseTarget(PlayerBoard, col, row);
    PlayerBoard.at(col, row).State = 1;
    Host.PlayExplosion(col, row);
    Host.DrawShotMarker(col, row);
    if (PlayerBoard.at(col, row).Decks == 0)
        return false;
    RevealHitShip(col, row, PlayerBoard);
    MarkShipSunk(col, row, PlayerBoard);
    return !IsFleetSunk(PlayerBoard);
}

void TComputerOpponent::ChooseTarget(const TBoard& board, int& col, int& row)
{
    Host.SetAimingLabelVisible(true);
    ++AimCounter;
    // Counts the tries within the current hundred; every hundredth try moves
    // AimCounter on, which switches the edge aiming of "Капитан" on or off.
    int triesInHundred = 0;
    for (;;) {
        col = Random(10) + 1;
        row = Random(10) + 1;
        const bool neptun = Host.CheckedLevel() == Neptun;
        if (neptun)
            AimAtShip(col, row);
        ++triesInHundred;
        if (AimCounter % 4 == 0 && !neptun)
            AimAtEdge(col, row);
        if (triesInHundred == 100) {
            triesInHundred = 0;
            ++AimCounter;
        }
        // The window's timers run here; the redraw of the player's board is
        // what drops a just-sunk ship from the aiming. A try that cannot
        // differ before then waits for the next message instead of spinning.
        if (SameTryUntilMessage(PlayerBoard, board, neptun, col, row))
            Host.WaitForMoreMessages();
        else
            Host.ProcessPendingMessages();
        if (board.at(col, row).State == 0 && PassesSpacingRule(col, row))
            break;
    }
    Host.SetAimingLabelVisible(false);
}

void TComputerOpponent::AimAtShip(int& col, int& row) const
{
    // The last ship cell in column-by-column order: highest column, then highest row.
    for (int c = BoardSize; c >= 1; --c)
        for (int r = BoardSize; r >= 1; --r)
            if (PlayerBoard.at(c, r).Decks > 0) {
                col = c;
                row = r;
                return;
            }
}

void TComputerOpponent::AimAtEdge(int& col, int& row) const
{
    if (Host.CheckedLevel() != Kapitan)
        return;
    const int axis = Random(10) % 2;
    const int side = Random(10) % 2;
    const int edge = side == 0 ? 1 : BoardSize;
    if (axis == 0)
        col = edge;
    else
        row = edge;
}

bool TComputerOpponent::PassesSpacingRule(int col, int row) const
{
    const TLevel level = Host.CheckedLevel();
    if (level == Neptun)
        return true;
    const TBoardSpacing spacing = MeasureSpacing(PlayerBoard);
    const int h = StretchThrough(PlayerBoard, col, row, 1, 0);
    const int v = StretchThrough(PlayerBoard, col, row, 0, 1);
    // "Капитан" looks only where the longest ship still afloat could lie.
    const int longestH = level == Kapitan ? spacing.LongestShip : spacing.LongestRowStretch;
    const int longestV = level == Kapitan ? spacing.LongestShip : spacing.LongestColumnStretch;
    const int slack = Host.SpacingSlack();
    return h >= longestH - slack || v >= longestV - slack;
}

void TComputerOpponent::RevealHitShip(int col, int row, TBoard& board)
{
    FindShipStart(board, col, row);
    const int orientation = ShipOrientation(board, col, row);
    const int length = board.at(col, row).Decks;
    ForEachShipCell(col, row, length, orientation, [&](int c, int r) {
        board.at(c, r).State = 1;
        if (Host.CheckedLevel() != Yunga)
            RuleOutNeighbours(board, c, r);
        Host.RedrawPlayerBoard();
    });
}

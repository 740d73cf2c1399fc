#pragma once
// The computer's side of the game: it chooses a cell by its level and fires
// at the player's board.

#include "game/engine/board.h"
#include "game/engine/opponenthost.h"

class TComputerOpponent {
public:
    TComputerOpponent(TBoard& playerBoard, TOpponentHost& host);

    // One shot at the player's board. True when it hit and the player's
    // fleet still floats: the computer then fires again.
    bool ComputerShot();

    void ChooseTarget(const TBoard& board, int& col, int& row);
    void AimAtShip(int& col, int& row) const;
    void AimAtEdge(int& col, int& row) const;
    bool PassesSpacingRule(int col, int row) const;
    void RevealHitShip(int col, int row, TBoard& board);

    // Counts target choices; the edge aiming of "Капитан" is on while it is
    // a multiple of 4. The new-game reset sets it to 0.
    int AimCounter = 0;

private:
    TBoard& PlayerBoard;
    TOpponentHost& Host;
};

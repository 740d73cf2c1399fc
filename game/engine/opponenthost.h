#pragma once
// What the computer opponent needs from the main window. The window
// implements it; tests implement it with a fake.

// Difficulty levels, as LevelIndex numbers them.
enum TLevel : int { Yunga = 0, Matros = 1, Kapitan = 2, Neptun = 3 };

class TOpponentHost {
public:
    virtual ~TOpponentHost() = default;

    virtual TLevel CheckedLevel() const = 0; // the ticked level item
    virtual int SpacingSlack() const = 0;
    virtual void ProcessPendingMessages() = 0; // one non-blocking pass
    // One pass that, when no message is pending, sleeps until the next one
    // comes and handles it.
    virtual void WaitForMoreMessages() = 0;
    virtual void SetAimingLabelVisible(bool visible) = 0; // Label3 "Прицеливаюсь..."

    // Drawing on the player's board Sea.
    virtual void PlayExplosion(int col, int row) = 0;
    virtual void DrawShotMarker(int col, int row) = 0;
    virtual void RedrawPlayerBoard() = 0; // RedrawBoardState(Sea, PlayerBoard)
};

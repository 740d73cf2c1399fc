#pragma once
// The main window as the computer opponent sees it: the timer redraw of the
// player's board runs every few message passes and clears the Decks of sunk
// cells once their graves are drawn. A pass that waits for more messages
// counts as one pass like the others, and as a wait: what a window would
// sleep through until its next message comes. It records what the opponent drew and
// every use of the aiming label outside a target choice.
//
// A target choice that runs past PassLimit message passes throws
// TRunawayAim: a fault in the aiming loop then fails its test (run the call
// under QVERIFY_THROWS_NO_EXCEPTION) instead of hanging the suite.

#include "game/engine/board.h"
#include "game/engine/opponenthost.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string>

struct TRunawayAim : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TFakeOpponentHost : public TOpponentHost {
public:
    TFakeOpponentHost(TBoard& playerBoard, TLevel level, int spacingSlack)
        : PlayerBoard(playerBoard)
        , Level(level)
        , Slack(spacingSlack)
    {
    }

    // The redraw pass of the window: graves are drawn, so sunk cells read as water.
    void RunTimerRedraw()
    {
        for (auto& column : PlayerBoard.Cells)
            for (TCell& cell : column)
                if (cell.State == 2)
                    cell.Decks = 0;
        ++TimerRedraws;
    }

    TLevel CheckedLevel() const override { return Level; }
    int SpacingSlack() const override { return Slack; }

    void ProcessPendingMessages() override { Pass(); }

    void WaitForMoreMessages() override
    {
        ++Waits;
        Pass();
    }

    void SetAimingLabelVisible(bool visible) override
    {
        if (visible == LabelVisible)
            Faults << QStringLiteral("aiming label set %1 twice").arg(visible ? "visible" : "hidden");
        LabelVisible = visible;
        if (visible) {
            ++TargetChoices;
            PassesThisChoice = 0;
        }
    }

    void PlayExplosion(int col, int row) override
    {
        NoteDrawing("explosion");
        Explosions << QPoint(col, row);
    }

    void DrawShotMarker(int col, int row) override
    {
        NoteDrawing("shot marker");
        ShotMarkers << QPoint(col, row);
    }

    void RedrawPlayerBoard() override
    {
        NoteDrawing("redraw");
        BoardsAtRedraw << PlayerBoard;
        RunTimerRedraw();
    }

    TBoard& PlayerBoard;
    TLevel Level;
    int Slack;
    int RedrawEvery = 10; // message passes between two timer redraws; 0: none
    std::function<void(int pass)> OnPass; // runs after each message pass
    // Far more than any legal choice takes (a few thousand at most), far
    // less than a runaway loop reaches in a second.
    int PassLimit = 1000000;

    int Passes = 0; // message passes, the waits among them
    int Waits = 0;  // passes that wait for more messages
    int PassesThisChoice = 0;
    int TimerRedraws = 0;
    int TargetChoices = 0; // times the aiming label was shown
    bool LabelVisible = false;
    QList<QPoint> Explosions;
    QList<QPoint> ShotMarkers;
    QList<TBoard> BoardsAtRedraw; // the player's board at each RedrawPlayerBoard
    QStringList Faults;

private:
    void Pass()
    {
        ++Passes;
        if (++PassesThisChoice > PassLimit)
            throw TRunawayAim("a target choice ran past " + std::to_string(PassLimit) + " message passes");
        if (!LabelVisible)
            Faults << QStringLiteral("message pass %1 with the aiming label hidden").arg(Passes);
        if (RedrawEvery > 0 && Passes % RedrawEvery == 0)
            RunTimerRedraw();
        if (OnPass)
            OnPass(Passes);
    }

    void NoteDrawing(const char* what)
    {
        if (LabelVisible)
            Faults << QStringLiteral("%1 while the aiming label is shown").arg(QLatin1String(what));
    }
};

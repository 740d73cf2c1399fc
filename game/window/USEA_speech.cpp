// What the screen reader says of the game: each event of the battle and of
// the placement as one short line (spokenlines), through the announcer.
// Every step here returns at once while no assistive technology listens.

#include "game/window/USEA.h"

#include "game/window/announcer.h"
#include "game/window/spokenlines.h"

namespace {

TShotOutcome OutcomeAt(const TCell& cell)
{
    if (cell.Decks == 0)
        return TShotOutcome::Miss;
    return cell.State == 2 ? TShotOutcome::Sunk : TShotOutcome::Hit;
}

} // namespace

void TFSEA::SpeakPlayerShot(QPoint cell, bool fired)
{
    if (!TAnnouncer::Listening())
        return;
    const TShotOutcome outcome = fired ? OutcomeAt(EnemyBoard.at(cell.x(), cell.y())) : TShotOutcome::Repeated;
    Announcer->Say(PlayerShotLine(cell, outcome));
}

void TFSEA::SpeakComputerShot(QPoint cell)
{
    if (!TAnnouncer::Listening())
        return;
    Announcer->Say(ComputerShotLine(cell, OutcomeAt(PlayerBoard.at(cell.x(), cell.y()))));
}

void TFSEA::SpeakYourTurn()
{
    Announcer->Say(YourTurnLine());
}

// The ghost is named for the ship it stands for, wherever it stands.
void TFSEA::SpeakGhost()
{
    if (!TAnnouncer::Listening() || SelectedSize == 0)
        return;
    const QString line = GhostShipLine(SelectedSize, PlaceHorizontal, DropCell());
    LocBot->setAccessibleName(line);
    Announcer->Say(line, TAnnouncer::TKind::Ghost);
}

void TFSEA::SpeakRefusedDrop(TDropRefusal refusal)
{
    Announcer->Say(RefusedDropLine(refusal));
}

void TFSEA::SpeakPlacedShip(int length, QPoint first, const std::array<int, 4>& left)
{
    if (!TAnnouncer::Listening())
        return;
    Announcer->Say(PlacedShipLine(length, PlaceHorizontal, first, left));
    if (left == std::array<int, 4>{})
        Announcer->Say(FleetPlacedLine());
}

void TFSEA::SpeakLevel()
{
    if (TAnnouncer::Listening())
        Announcer->Say(LevelLine(LevelName));
}

// A score box changes its number, and only a change is spoken.
void TFSEA::ShowScore(TScoreLabel* label, int score)
{
    const QString text = QString::number(score);
    if (label->text() == text)
        return;
    label->setText(text);
    if (TAnnouncer::Listening())
        Announcer->Say(label == Label4 ? PlayerScoreLine(score) : ComputerScoreLine(score));
}

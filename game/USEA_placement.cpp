// Manual placement of the player's fleet on the left board.

#include "USEA.h"

void TFSEA::SpeedButton1Click()
{
}

void TFSEA::SpeedButton2Click()
{
}

void TFSEA::SpeedButton3Click()
{
}

void TFSEA::SpeedButton4Click()
{
}

void TFSEA::SeaMouseMove(TShiftState, int, int)
{
}

void TFSEA::LocBotMouseMove(TShiftState, int, int)
{
}

void TFSEA::SeaMouseDown(Qt::MouseButton, TShiftState, int, int)
{
}

void TFSEA::SeaDblClick()
{
}

void TFSEA::ShowGhostShip(int, int)
{
}

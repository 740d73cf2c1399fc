// The game flow: a new game, the game loop and the player's shot.

#include "USEA.h"

void TFSEA::Button1Click()
{
}

void TFSEA::Button4Click()
{
}

void TFSEA::Sea2MouseDown(Qt::MouseButton, TShiftState, int, int)
{
}

void TFSEA::ResetForNewGame()
{
}

void TFSEA::WaitForPlayerShot()
{
}

void TFSEA::AnnounceWin()
{
}

void TFSEA::AnnounceLoss()
{
}

#pragma once
// Pictures for judging the artwork by eye, never shipped.

#include <QDir>

// Writes board-1x.png and board-2x.png (a sample board with ships, flames, a
// grave, shot rings and a splash) and sheet-1x.png, sheet-2x.png (every
// sprite on water and on grey, enlarged so single pixels show).
bool WritePreview(const QDir& dir);

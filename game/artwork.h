#pragma once
// Loading the game's artwork at the scale of the screen.

#include <QImage>
#include <QString>

// Loads the picture at path (":/art/sea.png"), taking its "@2x" twin when
// ratio is above 1 and the twin exists. The result carries its own device
// pixel ratio, so it always has the logical size of the 1x picture.
QImage LoadArtwork(const QString& path, qreal ratio);

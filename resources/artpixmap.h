#pragma once
// The game's pictures by name ("sea", "hbot0", ...), for the screen they go
// on. Plain QPixmap(":/art/sea.png") always loads the 1x file; these pick
// NAME@2x.png on a screen with a pixel ratio above 1 and mark it as such, so
// it draws at its logical size, crisp. Each file is decoded once, by Qt's
// built-in PNG reader, without loading any image format plugin.

#include <QImage>
#include <QPixmap>
#include <QString>

// ratio: the device pixel ratio of the target screen; 0 takes the application's.
QImage LoadArtImage(const QString& name, qreal ratio = 0);
QPixmap LoadArtPixmap(const QString& name, qreal ratio = 0);

// Starts decoding every picture for a screen of this pixel ratio on a thread
// of its own, so that they are ready by the time they are asked for.
void DecodeArtAhead(qreal ratio);

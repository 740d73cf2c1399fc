#pragma once
// Every picture of the game, drawn from code so that it can be made again.
// Each function draws its picture at a whole-number scale of its logical
// size (1 for ordinary screens, 2 for 200 % screens).

#include <QImage>
#include <QList>
#include <QString>

struct TPicture {
    QString Name;  // file name without ".png"
    QImage Image;  // drawn at the requested scale
    bool Opaque;   // true only for the sea, which carries no alpha channel
};

QImage DrawSea(int scale);
QImage DrawHullBow(int scale);      // left end, pointed to the left
QImage DrawHullMiddle(int scale);
QImage DrawHullStern(int scale);    // right end, pointed to the right
QImage DrawOneCellVessel(int scale);
QImage DrawFlame(int scale);
QImage DrawGrave(int scale);
QImage DrawShotRings(int scale);
QImage DrawWaterColumn(int scale, int stage);  // stage 0 low, 1 higher, 2 full height
QImage DrawSightPointer(int scale);
QImage DrawEmptyPointer(int scale);
QImage DrawLogo(int scale);
QImage DrawIcon(int pixels);

// The whole set of pictures that the game loads, at one scale.
QList<TPicture> DrawGameArt(int scale);

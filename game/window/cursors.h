#pragma once
// The program's numbered mouse pointers.

#include <QCursor>

inline constexpr int SightCursor = 1000;  // gun sight over the enemy board
inline constexpr int HiddenCursor = 1001; // invisible, while a ghost ship stands in

// The 32 x 32 pointer picture `name` of the artwork for a screen of the
// given pixel ratio, with its hot spot on the drawn centre, pixel (10, 10).
QCursor ArtCursor(const QString& name, qreal ratio);

// Registers cursor under id; registering an id again replaces the cursor.
void RegisterCursor(int id, const QCursor& cursor);
// The cursor registered under id; the arrow when there is none.
QCursor ScreenCursor(int id);

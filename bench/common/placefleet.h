/*
 * Lays out ten ships by choosing a size button, moving the mouse over a listed cell and
 * double-clicking there, once for each ship.
 */
#pragma once
// A legal fleet, dropped through the placement's own handlers.

#include "game/window/USEA.h"

inline void PlaceFleet(TFSEA& w)
{
    struct TDrop {
        int Col, Row, Length;
    };
    const TDrop fleet[] = {{1, 1, 4}, {6, 1, 3}, {10, 1, 3}, {1, 6, 2}, {3, 6, 2}, {5, 6, 2},
                           {8, 6, 1}, {10, 6, 1}, {1, 10, 1}, {10, 10, 1}};
    for (const TDrop& ship : fleet) {
        switch (ship.Length) {
        case 1: w.SpeedButton1Click(); break;
        case 2: w.SpeedButton2Click(); break;
        case 3: w.SpeedButton3Click(); break;
        default: w.SpeedButton4Click(); break;
        }
        // The double click carries no position, so the move has to come first; 5 is added to the
        // cell's left and top edges.
        w.SeaMouseMove({}, w.CellLeft(ship.Col) + 5, w.CellTop(ship.Row) + 5);
        w.SeaDblClick();
    }
}

#pragma once
// An independent check that a board holds a legal fleet: found by flood fill
// over side and corner neighbours, so two ships that touch merge into one
// shape and fail the check.

#include "game/engine/board.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <algorithm>

struct TShipSeen {
    int Length = 0;
    bool Horizontal = false;
};

// Empty when the board holds 1 ship of 4 cells, 2 of 3, 3 of 2 and 4 of 1,
// each straight, carrying its length in Decks, untouched, none touching another.
inline QString FleetFault(const TBoard& board, QList<TShipSeen>* ships = nullptr)
{
    bool seen[BoardSize + 2][BoardSize + 2] = {};
    int shipsOfLength[5] = {};
    for (int col = 1; col <= BoardSize; ++col) {
        for (int row = 1; row <= BoardSize; ++row) {
            if (board.at(col, row).State != 0)
                return QStringLiteral("cell (%1, %2) is not untouched").arg(col).arg(row);
            if (board.at(col, row).Decks == 0 || seen[col][row])
                continue;
            QList<QPoint> shape { QPoint(col, row) };
            seen[col][row] = true;
            for (int i = 0; i < shape.size(); ++i)
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr) {
                        const int c = shape[i].x() + dc;
                        const int r = shape[i].y() + dr;
                        if (TBoard::OnBoard(c, r) && !seen[c][r] && board.at(c, r).Decks != 0) {
                            seen[c][r] = true;
                            shape << QPoint(c, r);
                        }
                    }
            const auto [minCol, maxCol] = std::minmax_element(shape.begin(), shape.end(),
                [](QPoint a, QPoint b) { return a.x() < b.x(); });
            const auto [minRow, maxRow] = std::minmax_element(shape.begin(), shape.end(),
                [](QPoint a, QPoint b) { return a.y() < b.y(); });
            const int width = maxCol->x() - minCol->x() + 1;
            const int height = maxRow->y() - minRow->y() + 1;
            const int length = int(shape.size());
            if (std::min(width, height) != 1 || std::max(width, height) != length || length > 4)
                return QStringLiteral("the shape at (%1, %2) is not one straight ship").arg(col).arg(row);
            for (QPoint p : shape)
                if (board.at(p.x(), p.y()).Decks != length)
                    return QStringLiteral("cell (%1, %2) of a ship of %3 carries Decks %4")
                        .arg(p.x()).arg(p.y()).arg(length).arg(board.at(p.x(), p.y()).Decks);
            ++shipsOfLength[length];
            if (ships)
                *ships << TShipSeen { length, width > 1 };
        }
    }
    for (int length = 1; length <= 4; ++length)
        if (shipsOfLength[length] != 5 - length)
            return QStringLiteral("%1 ships of %2 cells").arg(shipsOfLength[length]).arg(length);
    return {};
}

#pragma once
// Boards written as pictures, one string a row from the top, one character a
// column from the left:
//   .  water          o  water fired at      #  sunk cell whose Decks the drawing cleared
//   1..4  ship cell of that length, untouched
//   A..D  ship cell of length 1..4, fired at
//   a..d  ship cell of length 1..4, sunk

#include "game/engine/board.h"

#include <QStringList>

inline TBoard BoardFromPicture(const QStringList& rows)
{
    Q_ASSERT(rows.size() == BoardSize);
    TBoard board {};
    for (int row = 1; row <= BoardSize; ++row) {
        const QString& line = rows[row - 1];
        Q_ASSERT(line.size() == BoardSize);
        for (int col = 1; col <= BoardSize; ++col) {
            const char ch = line[col - 1].toLatin1();
            TCell& cell = board.at(col, row);
            if (ch == 'o') {
                cell.State = 1;
            } else if (ch == '#') {
                cell.State = 2;
            } else if (ch >= '1' && ch <= '4') {
                cell.Decks = std::uint8_t(ch - '0');
            } else if (ch >= 'A' && ch <= 'D') {
                cell.Decks = std::uint8_t(ch - 'A' + 1);
                cell.State = 1;
            } else if (ch >= 'a' && ch <= 'd') {
                cell.Decks = std::uint8_t(ch - 'a' + 1);
                cell.State = 2;
            } else {
                Q_ASSERT(ch == '.');
            }
        }
    }
    return board;
}

// The picture of a board; a cell the legend cannot show reads '?'.
inline QStringList PictureOf(const TBoard& board)
{
    QStringList rows;
    for (int row = 1; row <= BoardSize; ++row) {
        QString line;
        for (int col = 1; col <= BoardSize; ++col) {
            const TCell& cell = board.at(col, row);
            char ch = '?';
            if (cell.Decks == 0)
                ch = cell.State == 0 ? '.' : cell.State == 1 ? 'o' : cell.State == 2 ? '#' : '?';
            else if (cell.Decks <= 4)
                ch = char((cell.State == 0 ? '0' : cell.State == 1 ? 'A' - 1 : 'a' - 1) + cell.Decks);
            line += QLatin1Char(ch);
        }
        rows << line;
    }
    return rows;
}

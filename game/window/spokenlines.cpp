/*
 * Builds each spoken line from fixed Russian phrases and the values passed in, and keeps no state
 * between calls. The public functions share the phrase tables and helpers above them, so a ship's
 * cells are worded alike while it is being placed and once it stands. Lengths and counts index the
 * tables directly, without a range check.
 */
#include "game/window/spokenlines.h"

#include "game/engine/board.h"
#include "game/window/boardcontrol.h"

#include <QStringList>

namespace {

// "из одной клетки" .. "из четырёх клеток", by length.
const std::array<QString, 4> OfCells{
    QStringLiteral("из одной клетки"), QStringLiteral("из двух клеток"),
    QStringLiteral("из трёх клеток"), QStringLiteral("из четырёх клеток")};
// How many ships are left of a length, 1..4.
const std::array<QString, 4> Counts{QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три"),
                                    QStringLiteral("четыре")};

QString EnemyOutcome(TShotOutcome outcome)
{
    switch (outcome) {
    case TShotOutcome::Miss:
        return QStringLiteral("мимо");
    case TShotOutcome::Hit:
        return QStringLiteral("попадание");
    case TShotOutcome::Sunk:
        return QStringLiteral("корабль потоплен");
    case TShotOutcome::Repeated:
        break;
    }
    // A repeated shot leaves the switch and ends here.
    return QStringLiteral("сюда уже стреляли");
}

// Words the computer's shots from the player's side; here a repeated shot reads as a miss.
QString OwnOutcome(TShotOutcome outcome)
{
    switch (outcome) {
    case TShotOutcome::Hit:
        return QStringLiteral("ваш корабль подбит");
    case TShotOutcome::Sunk:
        return QStringLiteral("ваш корабль потоплен");
    case TShotOutcome::Miss:
    case TShotOutcome::Repeated:
        break;
    }
    return QStringLiteral("мимо");
}

// "А-1 — В-1"; a ship running off the board ends "за краем поля".
QString ShipCells(int length, int orientation, QPoint first)
{
    // A ship of one cell has no far end to name.
    if (length <= 1)
        return TBoardControl::CellName(first);
    // The first cell counts towards the length: three cells across from (0, 0) end at (2, 0),
    // which gives "А-1 — В-1".
    const QPoint last = first + (orientation == Horizontal ? QPoint(length - 1, 0) : QPoint(0, length - 1));
    // Only the far end is tested against the board; the first cell is named as it comes.
    const QString end = TBoard::OnBoard(last.x(), last.y()) ? TBoardControl::CellName(last)
                                                             : QStringLiteral("за краем поля");
    return TBoardControl::CellName(first) + QStringLiteral(" — ") + end;
}

QString Direction(int orientation)
{
    return orientation == Horizontal ? QStringLiteral("горизонтально") : QStringLiteral("вертикально");
}

} // namespace

QString PlayerShotLine(QPoint cell, TShotOutcome outcome)
{
    return TBoardControl::CellName(cell) + QStringLiteral(": ") + EnemyOutcome(outcome);
}

QString ComputerShotLine(QPoint cell, TShotOutcome outcome)
{
    return QStringLiteral("Противник стреляет: ") + TBoardControl::CellName(cell) + QStringLiteral(", ") +
           OwnOutcome(outcome);
}

QString YourTurnLine()
{
    return QStringLiteral("Ваш ход");
}

QString GhostShipLine(int length, int orientation, QPoint first)
{
    // Length must be 1..4: it is shifted down by one to index the table, and 0 would wrap to a
    // huge index.
    QString line = QStringLiteral("Корабль ") + OfCells[std::size_t(length - 1)] + QStringLiteral(", ");
    // One cell looks the same either way round, so no direction is spoken.
    if (length > 1)
        line += Direction(orientation) + QStringLiteral(", ");
    return line + ShipCells(length, orientation, first);
}

QString RefusedDropLine(TDropRefusal refusal)
{
    return refusal == TDropRefusal::OffBoard ? QStringLiteral("Сюда нельзя: корабль за краем поля")
                                             : QStringLiteral("Сюда нельзя: корабли касаются");
}

QString PlacedShipLine(int length, int orientation, QPoint first, const std::array<int, 4>& left)
{
    QStringList rest;
    // Longest ships come first. With left = {4, 3, 2, 0} the four-cell ships are skipped and the
    // rest reads "два из трёх клеток, три из двух клеток, четыре из одной клетки".
    for (int n = 4; n >= 1; --n) {
        const int count = left[std::size_t(n - 1)];
        // Zero counts must be skipped, as count - 1 is the index; a count above 4 would run past
        // the table.
        if (count > 0)
            rest << Counts[std::size_t(count - 1)] + QStringLiteral(" ") + OfCells[std::size_t(n - 1)];
    }
    QString line = QStringLiteral("Корабль поставлен: ") + ShipCells(length, orientation, first);
    // After the last ship the line ends with its cells, with no empty list of what remains.
    if (!rest.isEmpty())
        line += QStringLiteral(". Осталось: ") + rest.join(QStringLiteral(", "));
    return line;
}

QString FleetPlacedLine()
{
    return QStringLiteral("Флот расставлен");
}

QString PlayerScoreLine(int score)
{
    return QStringLiteral("Ваш счёт: ") + QString::number(score);
}

QString ComputerScoreLine(int score)
{
    return QStringLiteral("Счёт противника: ") + QString::number(score);
}

QString LevelLine(const QString& levelName)
{
    return QStringLiteral("Уровень: ") + levelName;
}

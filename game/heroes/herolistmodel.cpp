#include "game/heroes/herolistmodel.h"

#include "common/cp1251.h"
#include "game/heroes/herofile.h"
#include "game/heroes/herorating.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

THeroListModel::THeroListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void THeroListModel::Fill(int level)
{
    std::vector<TRow> rows;
    // Room for every record of the file at once: no copy while filling, and
    // a block this large goes back to the system when it is freed.
    rows.reserve(size_t(std::max<qint64>(QFileInfo(QString::fromLatin1(HeroFileName)).size(), 0)
                        / HeroRecordSize));
    int previous = 0; // a first row whose rating cannot be formed shows 0 %
    ForEachHeroRecord([&](qint64, const THeroRecord& record) {
        if (record.Level != level)
            return true;
        previous = HeroRating(record, previous);
        TRow row {};
        const QByteArray name = record.NameBytes();
        row.NameLength = quint8(name.size());
        std::memcpy(row.Name, name.constData(), size_t(name.size()));
        row.Rating = previous;
        row.Wins = record.Wins;
        row.Losses = record.Losses;
        rows.push_back(row);
        return true;
    });
    beginResetModel();
    Rows.swap(rows);
    endResetModel();
}

QString THeroListModel::Caption(int row) const
{
    return Cell(Rows[size_t(row)], NameColumn);
}

int THeroListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Rows.size());
}

int THeroListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString THeroListModel::Cell(const TRow& row, int column) const
{
    switch (column) {
    case RatingColumn:
        return QString::number(row.Rating) + QLatin1Char('%');
    case WinsColumn:
        return QString::number(row.Wins);
    case LossesColumn:
        return QString::number(row.Losses);
    default:
        return FromCp1251(QByteArray(row.Name, row.NameLength));
    }
}

QVariant THeroListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return Cell(Rows[size_t(index.row())], index.column());
}

QVariant THeroListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[ColumnCount] = {"Боец", "Рейтинг", "Побед", "Поражений"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

#include "game/heroes/herolistmodel.h"

#include "common/cp1251.h"
#include "game/heroes/herofile.h"
#include "game/heroes/herorating.h"

THeroListModel::THeroListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void THeroListModel::Fill(int level)
{
    auto file = std::make_unique<THeroFileReader>();
    std::vector<qint64> records;
    std::vector<qint32> ratings;
    int previous = 0; // a first row whose rating cannot be formed shows 0 %
    if (file->Open())
        file->ForEach([&](qint64 index, const THeroRecord& record) {
            if (record.Level != level)
                return true;
            previous = HeroRating(record, previous);
            records.push_back(index);
            ratings.push_back(previous);
            return true;
        });
    records.shrink_to_fit();
    ratings.shrink_to_fit();
    beginResetModel();
    File = std::move(file);
    Records.swap(records);
    Ratings.swap(ratings);
    CachedRecord = -1;
    Cached.reset();
    endResetModel();
}

QString THeroListModel::Caption(int row) const
{
    return Cell(row, NameColumn);
}

int THeroListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Records.size());
}

int THeroListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// A record that has gone from the file since the fill shows an empty row.
QString THeroListModel::Cell(int row, int column) const
{
    if (column == RatingColumn)
        return QString::number(Ratings[size_t(row)]) + QLatin1Char('%');
    const qint64 index = Records[size_t(row)];
    if (index != CachedRecord) {
        Cached = File->RecordAt(index);
        CachedRecord = index;
    }
    if (!Cached)
        return QString();
    switch (column) {
    case WinsColumn:
        return QString::number(Cached->Wins);
    case LossesColumn:
        return QString::number(Cached->Losses);
    default:
        return FromCp1251(Cached->NameBytes());
    }
}

QVariant THeroListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return Cell(index.row(), index.column());
}

QVariant THeroListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const captions[ColumnCount] = {"Боец", "Рейтинг", "Побед", "Поражений"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

#include "game/heroes/herolistmodel.h"

#include "common/cp1251.h"
#include "game/heroes/herofile.h"
#include "game/heroes/herorating.h"

#include <algorithm>
#include <limits>

namespace {

// A file whose holes the system cannot tell may claim billions of
// records; past this many, the rows grow as they come.
constexpr qint64 MaxReservedRows = qint64(1) << 24;

} // namespace

THeroListModel::THeroListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void THeroListModel::TRecordIndexes::Append(qint64 index)
{
    if (Wide.empty() && index <= qint64(std::numeric_limits<quint32>::max())) {
        Narrow.push_back(quint32(index));
        return;
    }
    if (Wide.empty()) {
        Wide.assign(Narrow.begin(), Narrow.end());
        Narrow = {};
    }
    Wide.push_back(index);
}

void THeroListModel::Fill(int level)
{
    auto file = std::make_unique<THeroFileReader>();
    TRecordIndexes records;
    std::vector<qint32> ratings;
    int previous = 0; // a first row whose rating cannot be formed shows 0 %
    if (file->Open()) {
        // Room for every record outside the holes at once: no copies while
        // filling, pages only for the rows there are, and blocks this large
        // go back to the system when they are freed.
        const size_t room = size_t(std::min<qint64>(file->RecordsInData(), MaxReservedRows));
        records.Reserve(room);
        ratings.reserve(room);
        file->ForEach([&](qint64 index, const THeroRecord& record) {
            if (record.Level != level)
                return true;
            previous = HeroRating(record, previous);
            records.Append(index);
            ratings.push_back(previous);
            return true;
        });
    }
    beginResetModel();
    File = std::move(file);
    Records = std::move(records);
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
    return parent.isValid() ? 0 : int(Records.Size());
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
    const qint64 index = Records.At(size_t(row));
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

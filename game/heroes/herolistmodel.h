#pragma once
// The rows of the hall of fame: the players of one level from the results
// file, each with a rating, wins and losses, in the order of the file. A
// row holds only where its record lies and the rating the fill gave it;
// the rest is read from the file, kept open, when the row is shown. So a
// file of a million players opens quickly in a few megabytes, and its
// memory goes when the window does.

#include "game/heroes/herofile.h"

#include <QAbstractTableModel>
#include <QByteArray>

#include <memory>
#include <vector>

class THeroListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { NameColumn, RatingColumn, WinsColumn, LossesColumn, ColumnCount };

    explicit THeroListModel(QObject* parent = nullptr);

    // Replaces the rows with the records of `level`.
    void Fill(int level);
    // The player's name on that row.
    QString Caption(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Each row's record index in four bytes, in eight only once a file of
    // more than four billion records (a sparse one) needs them.
    class TRecordIndexes {
    public:
        void Reserve(size_t rows) { Narrow.reserve(rows); }
        void Append(qint64 index);
        qint64 At(size_t row) const { return Wide.empty() ? qint64(Narrow[row]) : Wide[row]; }
        size_t Size() const { return Wide.empty() ? Narrow.size() : Wide.size(); }

    private:
        std::vector<quint32> Narrow;
        std::vector<qint64> Wide;
    };

    QString Cell(int row, int column) const;

    std::unique_ptr<THeroFileReader> File;
    TRecordIndexes Records;
    std::vector<qint32> Ratings; // each row's rating
    // The record last read, as a view asks for each cell of a row in turn.
    mutable qint64 CachedRecord = -1;
    mutable std::optional<THeroRecord> Cached;
};

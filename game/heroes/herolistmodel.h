#pragma once
// The rows of the hall of fame: the players of one level from the results
// file, each with a rating, wins and losses, in the order of the file. A
// row holds the record's few fields and nothing of the screen, so a file
// of a million players opens quickly and its memory goes when the window
// does.

#include <QAbstractTableModel>
#include <QByteArray>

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
    struct TRow {
        char Name[50];
        quint8 NameLength;
        qint32 Rating;
        qint32 Wins;
        qint32 Losses;
    };
    QString Cell(const TRow& row, int column) const;

    std::vector<TRow> Rows;
};

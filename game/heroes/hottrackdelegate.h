#pragma once
// Lights up the row under the pointer, as a list with hot tracking does.

#include <QStyledItemDelegate>

class QAbstractItemView;

class THotTrackDelegate : public QStyledItemDelegate {
public:
    // Installs itself on `view` and watches the pointer over its viewport.
    explicit THotTrackDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHotRow(int row);

    QAbstractItemView* View;
    int HoveredRow = -1;
};

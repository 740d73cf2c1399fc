/*
 * Tints the hovered row of an item view. Mouse moves and leaves caught on the viewport set the
 * row, a change of it repaints the viewport, and paint compares each cell's row with it.
 */
#include "game/heroes/hottrackdelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

THotTrackDelegate::THotTrackDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , View(view)
{
    // Without tracking, moves arrive only while a button is pressed.
    View->setMouseTracking(true);
    View->viewport()->installEventFilter(this);
    View->setItemDelegate(this);
}

void THotTrackDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    if (index.row() == HoveredRow && !(option.state & QStyle::State_Selected)) {
        QColor hot = option.palette.color(QPalette::Highlight);
        hot.setAlpha(48);
        // Filled before the base class paints, so the text lies over the tint.
        painter->fillRect(option.rect, hot);
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool THotTrackDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Over empty space indexAt gives an invalid index, whose row is -1, so no row stays lit.
    if (event->type() == QEvent::MouseMove)
        SetHotRow(View->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
    else if (event->type() == QEvent::Leave)
        SetHotRow(-1);
    return QStyledItemDelegate::eventFilter(watched, event);
}

void THotTrackDelegate::SetHotRow(int row)
{
    if (row == HoveredRow)
        return;
    HoveredRow = row;
    View->viewport()->update();
}

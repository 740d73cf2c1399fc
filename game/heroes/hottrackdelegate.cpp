#include "game/heroes/hottrackdelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

HotTrackDelegate::HotTrackDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , view(view)
{
    view->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    view->setItemDelegate(this);
}

void HotTrackDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    if (index.row() == hotRow && !(option.state & QStyle::State_Selected)) {
        QColor hot = option.palette.color(QPalette::Highlight);
        hot.setAlpha(48);
        painter->fillRect(option.rect, hot);
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool HotTrackDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        SetHotRow(view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
    else if (event->type() == QEvent::Leave)
        SetHotRow(-1);
    return QStyledItemDelegate::eventFilter(watched, event);
}

void HotTrackDelegate::SetHotRow(int row)
{
    if (row == hotRow)
        return;
    hotRow = row;
    view->viewport()->update();
}

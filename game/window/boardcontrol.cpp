#include "game/window/boardcontrol.h"

#include "game/engine/board.h"
#include "game/window/announcer.h"
#include "game/window/boardaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QPaintEvent>

#include <algorithm>

namespace {

// The letters of a paper board's columns: А to К, Й left out.
const QString ColumnLetters = QStringLiteral("АБВГДЕЖЗИК");

// Two lines inside the cell, dark outside and yellow inside: one of them
// stands out on the sea, on a ship, a flame or the rings alike.
const QColor FrameOuter(0, 0, 64);
const QColor FrameInner(255, 255, 0);

} // namespace

TBoardControl::TBoardControl(QWidget* parent)
    : TImageControl(parent)
{
    InstallBoardAccessibility();
    // Only the keyboard brings the focus here: a mouse game never shows
    // the frame.
    setFocusPolicy(Qt::TabFocus);
}

void TBoardControl::SetFocusCell(QPoint cell)
{
    cell.setX(std::clamp(cell.x(), 1, BoardSize));
    cell.setY(std::clamp(cell.y(), 1, BoardSize));
    if (cell == Focus)
        return;
    const QRect old = CellRect(Focus);
    Focus = cell;
    update(old);
    update(CellRect(Focus));
    AnnounceFocusCell();
}

QRect TBoardControl::CellRect(QPoint cell) const
{
    const int width = this->width() / BoardSize;
    const int height = this->height() / BoardSize;
    return QRect((cell.x() - 1) * width, (cell.y() - 1) * height, width, height);
}

QString TBoardControl::CellName(QPoint cell)
{
    return ColumnLetters.at(cell.x() - 1) + QStringLiteral("-") + QString::number(cell.y());
}

int TBoardControl::CellIndex(QPoint cell)
{
    return (cell.y() - 1) * BoardSize + cell.x() - 1;
}

QPoint TBoardControl::CellOfIndex(int index)
{
    return QPoint(index % BoardSize + 1, index / BoardSize + 1);
}

bool TBoardControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && ToolTipSource)
        setToolTip(ToolTipSource());
    return TImageControl::event(event);
}

void TBoardControl::paintEvent(QPaintEvent* event)
{
    TImageControl::paintEvent(event);
    if (!hasFocus())
        return;
    // Lines one logical pixel wide, each wholly inside the cell at any
    // scale, so that repainting the cell alone takes the frame away.
    QPainter painter(this);
    const QRectF cell = CellRect(Focus);
    painter.setPen(QPen(FrameOuter, 1));
    painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(FrameInner, 1));
    painter.drawRect(cell.adjusted(1.5, 1.5, -1.5, -1.5));
}

void TBoardControl::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    emit KeyDown(event);
}

void TBoardControl::focusInEvent(QFocusEvent* event)
{
    TImageControl::focusInEvent(event);
    RegainFocus = false;
    FocusTakenBack = event->reason() == Qt::OtherFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    update(CellRect(Focus));
    // Qt reports the board itself as focused after this event; the focus
    // cell follows it, so that a screen reader ends on the cell.
    if (TAnnouncer::Listening())
        QMetaObject::invokeMethod(this, &TBoardControl::AnnounceFocusCell, Qt::QueuedConnection);
}

// While it is disabled the control no longer counts as enabled, so a loss
// of focus then is the disabling's.
void TBoardControl::focusOutEvent(QFocusEvent* event)
{
    TImageControl::focusOutEvent(event);
    update(CellRect(Focus));
    if (!isEnabled()) {
        RegainFocus = true;
        FocusTakenBy = QApplication::focusWidget();
    }
}

void TBoardControl::changeEvent(QEvent* event)
{
    TImageControl::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !isEnabled() || !RegainFocus)
        return;
    RegainFocus = false;
    if (QApplication::focusWidget() == FocusTakenBy.data() && isVisible())
        setFocus(Qt::OtherFocusReason);
}

// Disabling a control with the focus hands the focus on to the next one. A
// board lets it go instead: while it waits for its turn no control has the
// keyboard, and it takes the keyboard back when enabled again.
bool TBoardControl::focusNextPrevChild(bool next)
{
    if (!isEnabled())
        return false;
    return TImageControl::focusNextPrevChild(next);
}

void TBoardControl::AnnounceFocusCell()
{
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(CellIndex(Focus));
    QAccessible::updateAccessibility(&focus);
}

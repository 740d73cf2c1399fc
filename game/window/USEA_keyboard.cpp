// The whole game from the keyboard. Each key acts through the entry the
// mouse uses: a move of the ghost puts its corner on the cell as a pointer
// move would, a turn is a right-button press, a drop is a double-click, a
// shot goes to the cell as a press on it does. So the keyboard reaches no
// state the mouse cannot.
//
// Only the keyboard moves the focus onto the game's controls (their focus
// policy is Tab alone); a game played with the mouse leaves the focus on
// the client area, and no board shows its focus cell.

#include "game/window/USEA.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

// The key of "R" on a Russian keyboard.
constexpr int CyrillicKa = 0x041A;

// Keys with these held belong to the menu's shortcuts, not to the boards.
bool IsPlainKey(const QKeyEvent* event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The cell an arrow, Home, End, PgUp or PgDn leads to; nothing for other keys.
std::optional<QPoint> MovedCell(QPoint cell, int key)
{
    switch (key) {
    case Qt::Key_Left:
        return cell + QPoint(-1, 0);
    case Qt::Key_Right:
        return cell + QPoint(1, 0);
    case Qt::Key_Up:
        return cell + QPoint(0, -1);
    case Qt::Key_Down:
        return cell + QPoint(0, 1);
    case Qt::Key_Home:
        return QPoint(1, cell.y());
    case Qt::Key_End:
        return QPoint(BoardSize, cell.y());
    case Qt::Key_PageUp:
        return QPoint(cell.x(), 1);
    case Qt::Key_PageDown:
        return QPoint(cell.x(), BoardSize);
    default:
        return std::nullopt;
    }
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Enter on a button clicks it, as Space does.
class TEnterClicks final : public QObject {
public:
    explicit TEnterClicks(QAbstractButton* button) : QObject(button), Button(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsEnter(key->key()) || !IsPlainKey(key))
            return false;
        Button->click();
        return true;
    }

private:
    QAbstractButton* Button;
};

} // namespace

void TFSEA::SetUpKeyboard()
{
    // Tab goes in the order the controls were made: the size buttons, the
    // two boards, "Новая Игра", "Начать игру".
    ClientArea->setFocus(Qt::OtherFocusReason);
    for (QPushButton* button : {Button1, Button4})
        button->setFocusPolicy(Qt::TabFocus);

    connect(Sea, &TBoardControl::KeyDown, this, &TFSEA::SeaKeyDown);
    connect(Sea2, &TBoardControl::KeyDown, this, &TFSEA::Sea2KeyDown);
    // A screen reader's "press" on an enemy cell is a shot, as a click is.
    Sea2->SetCellsPressable(true);
    connect(Sea2, &TBoardControl::CellPressed, this, &TFSEA::FireAt);
    // The focus cell of the left board is the ghost's, wherever the pointer
    // or the keyboard put it.
    const auto followGhost = [this] { Sea->SetFocusCell(DropCell()); };
    connect(Sea, &TImageControl::MouseMove, this, followGhost);
    connect(LocBot, &TImageControl::MouseMove, this, followGhost);
    // A ship taken from the keyboard starts at the board's focus cell, moved
    // up as far as it must to lie wholly on the board.
    for (int length = 1; length <= 4; ++length) {
        QToolButton* button = SizeButton(length);
        button->installEventFilter(new TEnterClicks(button));
        connect(button, &QToolButton::clicked, this, [this, button, length] {
            if (!button->hasFocus()) {
                Sea->SetFocusCell(DropCell());
                return;
            }
            const QPoint cell = Sea->FocusCell();
            MoveGhostTo(QPoint(cell.x(), std::min(cell.y(), BoardSize + 1 - length)));
            Sea->setFocus(Qt::TabFocusReason);
        });
    }
}

void TFSEA::KeepKeyboardOn(QWidget* control)
{
    const QWidget* focus = focusWidget();
    const bool onControl = focus && focus != ClientArea && ClientArea->isAncestorOf(focus);
    const bool heldForBoard = !focus && (Sea->AwaitsFocus() || Sea2->AwaitsFocus());
    if (onControl || heldForBoard)
        control->setFocus(Qt::TabFocusReason);
}

void TFSEA::SeaKeyDown(QKeyEvent* event)
{
    if (!IsPlainKey(event))
        return;
    const int key = event->key();
    if (const std::optional<QPoint> cell = MovedCell(Sea->FocusCell(), key))
        MoveGhostTo(*cell);
    else if (key == Qt::Key_Space || key == Qt::Key_R || key == CyrillicKa)
        TurnGhost();
    else if (IsEnter(key))
        DropGhost();
    else if (key == Qt::Key_Escape)
        FocusSizeButton(SelectedSize);
    else
        return;
    event->accept();
}

void TFSEA::Sea2KeyDown(QKeyEvent* event)
{
    if (!IsPlainKey(event))
        return;
    const int key = event->key();
    if (const std::optional<QPoint> cell = MovedCell(Sea2->FocusCell(), key))
        Sea2->SetFocusCell(*cell);
    else if (IsEnter(key) || key == Qt::Key_Space)
        FireAtFocusCell();
    else
        return;
    event->accept();
}

// The pointer at the cell's corner puts the ghost's first cell on it.
void TFSEA::MoveGhostTo(QPoint cell)
{
    cell.setX(std::clamp(cell.x(), 1, BoardSize));
    cell.setY(std::clamp(cell.y(), 1, BoardSize));
    SeaMouseMove(TShiftState{}, CellLeft(cell.x()), CellTop(cell.y()));
    Sea->SetFocusCell(cell);
    SpeakGhost();
}

void TFSEA::TurnGhost()
{
    const TShiftState rightAlone{Qt::RightButton, Qt::NoModifier, false};
    SeaMouseDown(Qt::RightButton, rightAlone, LocBot->x(), LocBot->y());
}

// A ship dropped sends the keyboard back to the size buttons for the next.
void TFSEA::DropGhost()
{
    const int length = SelectedSize;
    SeaDblClick();
    if (length != 0 && SelectedSize == 0)
        FocusSizeButton(length);
}

void TFSEA::FireAtFocusCell()
{
    FireAt(Sea2->FocusCell()); // the spoken line tells what the shot did
}

// The same length while it is offered, else the next shorter, then the
// longer ones: the fleet is usually placed from the longest ship down.
void TFSEA::FocusSizeButton(int length)
{
    const int from = std::clamp(length, 1, 4);
    for (const int candidate : {from, from - 1, from - 2, from - 3, from + 1, from + 2, from + 3}) {
        if (candidate < 1 || candidate > 4 || !SizeButton(candidate)->isVisibleTo(ClientArea))
            continue;
        SizeButton(candidate)->setFocus(Qt::TabFocusReason);
        return;
    }
}

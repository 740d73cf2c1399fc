// Manual placement of the player's fleet on the left board: a size button
// picks a ship, its ghost LocBot follows the pointer, a right-button press
// turns it and a left double-click drops it where the placement rule allows.

#include "game/window/USEA.h"

#include "game/engine/fleet.h"
#include "game/window/cursors.h"

#include <QToolButton>

#include <algorithm>

namespace {

// Ships of each length in the fleet, lengths 1..4.
constexpr std::array<std::int32_t, 4> ShipQuota{4, 3, 2, 1};

// The drop point lies this far inside the ghost's first cell.
constexpr QPoint DropOffset(10, 5);

// Every cell of the ship lies on the board.
bool ShipOnBoard(QPoint first, int length, int orientation)
{
    const QPoint last = first + (orientation == Horizontal ? QPoint(length - 1, 0) : QPoint(0, length - 1));
    return TBoard::OnBoard(first.x(), first.y()) && TBoard::OnBoard(last.x(), last.y());
}

// Only the right button alone turns the ghost: no key, no other button, and
// not the second press of a double-click.
bool IsTurnPress(Qt::MouseButton button, const TShiftState& shift)
{
    constexpr Qt::KeyboardModifiers turnBlockers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return button == Qt::RightButton && shift.Buttons == Qt::RightButton &&
           !(shift.Keys & turnBlockers) && !shift.Double;
}

} // namespace

void TFSEA::SpeedButton1Click()
{
    SelectShipSize(1);
}

void TFSEA::SpeedButton2Click()
{
    SelectShipSize(2);
}

void TFSEA::SpeedButton3Click()
{
    SelectShipSize(3);
}

void TFSEA::SpeedButton4Click()
{
    SelectShipSize(4);
}

// Every newly chosen ship starts vertical.
void TFSEA::SelectShipSize(int length)
{
    SelectedSize = length;
    PlaceHorizontal = Vertical;
    ShowGhostShip(length, PlaceHorizontal);
}

// The ghost keeps its place; only its picture and size change.
void TFSEA::ShowGhostShip(int length, int orientation)
{
    Sea->setCursor(ScreenCursor(HiddenCursor));
    QImage bitmap;
    BuildShipBitmap(length, orientation, bitmap);
    LocBot->SetPicture(bitmap);
    LocBot->FitToPicture();
    LocBot->show();
    LocBot->setEnabled(true);
    SpeakGhost();
}

// The pointer's place in Sea becomes the ghost's corner in the panel, also
// while no ghost is shown.
void TFSEA::SeaMouseMove(TShiftState, int x, int y)
{
    LocBot->move(x, y);
}

void TFSEA::LocBotMouseMove(TShiftState shift, int x, int y)
{
    SeaMouseMove(shift, x + LocBot->x(), y + LocBot->y());
}

// A press with no ship selected has nothing to turn.
void TFSEA::SeaMouseDown(Qt::MouseButton button, TShiftState shift, int, int)
{
    if (SelectedSize == 0 || !IsTurnPress(button, shift))
        return;
    PlaceHorizontal = PlaceHorizontal == Vertical ? Horizontal : Vertical;
    ShowGhostShip(SelectedSize, PlaceHorizontal);
}

QPoint TFSEA::DropCell() const
{
    return QPoint(ColumnAt(LocBot->x() + DropOffset.x()), RowAt(LocBot->y() + DropOffset.y()));
}

// A drop the rule refuses changes nothing: the ghost stays for another try.
void TFSEA::SeaDblClick()
{
    const QPoint drop = DropCell();
    const int col = drop.x();
    const int row = drop.y();
    if (SelectedSize == 0) {
        HideGhostShip();
        return;
    }
    if (!TBoard::OnBoard(col, row) ||
        !CanPlaceShip(col, row, SelectedSize, PlaceHorizontal, PlayerBoard)) {
        SpeakRefusedDrop(ShipOnBoard(drop, SelectedSize, PlaceHorizontal) ? TDropRefusal::Touching
                                                                          : TDropRefusal::OffBoard);
        return;
    }

    PlaceShip(col, row, SelectedSize, PlaceHorizontal, PlayerBoard);
    DrawShip(Sea, col, row, SelectedSize, PlaceHorizontal);
    HideGhostShip();
    CountPlacedShip(SelectedSize);
    SpeakPlacedShip(SelectedSize, drop, ShipsLeft());
    SelectedSize = 0;
}

std::array<int, 4> TFSEA::ShipsLeft() const
{
    std::array<int, 4> left{};
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = std::max(0, ShipQuota[i] - PlacedCount[i]);
    return left;
}

// Hidden, disabled, and the board's own pointer back.
void TFSEA::HideGhostShip()
{
    LocBot->hide();
    LocBot->setEnabled(false);
    Sea->unsetCursor();
}

// The placement wait watches the size buttons: hiding the last one ends it.
void TFSEA::CountPlacedShip(int length)
{
    const std::size_t index = std::size_t(length - 1);
    ++PlacedCount[index];
    if (PlacedCount[index] >= ShipQuota[index])
        SizeButton(length)->hide();
}

QToolButton* TFSEA::SizeButton(int length) const
{
    const std::array<QToolButton*, 4> buttons{SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4};
    return buttons[std::size_t(length - 1)];
}

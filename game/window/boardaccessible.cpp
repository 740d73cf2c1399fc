/*
 * Presents a TBoardControl to assistive technology as a table of cells with column and row
 * headers. Qt calls BoardFactory for a board and gets a TBoardAccessible, which makes cell and
 * header objects when they are first asked for, registers them with Qt and keeps their ids until
 * its destructor deletes them. The parts store only a pointer to the board and their number or
 * index; names, places and states are worked out from the control at each question. Board
 * coordinates count from 1 with the column first, while the table interface counts from 0 with the
 * row first, so the methods convert between the two.
 */
#include "game/window/boardaccessible.h"

#include "game/engine/board.h"
#include "game/window/boardcontrol.h"

#include <QAccessibleWidget>

#include <array>

namespace {

constexpr int CellCount = BoardSize * BoardSize;

// The letters of the columns, as the cells' names have them.
QString ColumnName(int col)
{
    // Row 1 serves only to form a full cell name; the part before the first hyphen is kept, so the
    // row does not matter.
    return TBoardControl::CellName(QPoint(col, 1)).section(QLatin1Char('-'), 0, 0);
}

class TBoardAccessible;

// An object of the board that has no widget of its own (a cell, a header);
// it lives as long as its board's interface.
class TBoardPartAccessible : public QAccessibleInterface {
public:
    // The pointer is not owned. It stays good because the board's destructor deletes its
    // registered parts.
    explicit TBoardPartAccessible(TBoardAccessible* board) : Board(board) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    TBoardAccessible* Board;
};

// A column's letter or a row's number.
class THeaderAccessible final : public TBoardPartAccessible {
public:
    THeaderAccessible(TBoardAccessible* board, QAccessible::Role role, int number)
        : TBoardPartAccessible(board), Role(role), Number(number)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        // The role decides how the number reads: 3 gives the third column's letter for a column
        // header and "3" for a row header.
        return Role == QAccessible::ColumnHeader ? ColumnName(Number) : QString::number(Number);
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return Role; }
    QAccessible::State state() const override { return {}; }

private:
    QAccessible::Role Role;
    int Number; // 1..10
};

// One cell: its place in the table, and on the enemy board a "press" that
// fires at it.
class TCellAccessible final : public TBoardPartAccessible,
                              public QAccessibleTableCellInterface,
                              public QAccessibleActionInterface {
public:
    TCellAccessible(TBoardAccessible* board, int index) : TBoardPartAccessible(board), Index(index) {}

    // The caller gets a void pointer and casts it back to the interface it asked for. With several
    // base classes their addresses differ, so each case must cast to exactly that base first.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

    // The table cell.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    // The table counts from 0 and the board from 1: a cell in column 3, row 5 reports column index
    // 2 and row index 4.
    int columnIndex() const override { return Cell().x() - 1; }
    int rowIndex() const override { return Cell().y() - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    // The action.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPoint Cell() const { return TBoardControl::CellOfIndex(Index); }
    TBoardControl* Control() const;

    // The cell's number in TBoardControl's order, which is also its slot in the board's Cells.
    int Index;
};

// The board: a table of ten rows (1 to 10) and ten columns (А to К), its
// cells the children, the focus cell the current one.
class TBoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TBoardAccessible(TBoardControl* board) : QAccessibleWidget(board, QAccessible::Table) {}

    ~TBoardAccessible() override
    {
        // Parts point back to this object, so they must go before it does.
        Forget(Cells);
        Forget(Headers);
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The cast relies on BoardFactory, which makes this interface for a TBoardControl and nothing
    // else.
    TBoardControl* Board() const { return static_cast<TBoardControl*>(widget()); }

    // Said when the player comes to the board, not each time it takes the
    // keyboard back after the other side's turn.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && Board()->hasFocus() && Board()->TookFocusBack())
            return {};
        return QAccessibleWidget::text(t);
    }

    // Only cells count as children. Headers name the board as their parent too, but are reached
    // through a cell's header lists, and indexOfChild gives -1 for them.
    int childCount() const override { return CellCount; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= CellCount)
            return nullptr;
        // Qt's query is const while a part keeps a non-const pointer to the board, hence the
        // const_cast.
        return Part(Cells[std::size_t(index)], [this, index] {
            return new TCellAccessible(const_cast<TBoardAccessible*>(this), index);
        });
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Slots still at 0 are skipped, so a search creates no cells.
        for (int index = 0; index < CellCount; ++index)
            if (Cells[std::size_t(index)] != 0 &&
                QAccessible::accessibleInterface(Cells[std::size_t(index)]) == child)
                return index;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = Board()->mapFromGlobal(QPoint(x, y));
        if (!Board()->rect().contains(local))
            return nullptr;
        // Whole-pixel cells leave a strip at the right and bottom edges. On a board 105 pixels
        // wide a cell is 10 wide: x = 34 gives 34 / 10 + 1 = column 4, but x = 102 gives column
        // 11, which the OnBoard test below turns away.
        const int col = local.x() / (Board()->width() / BoardSize) + 1;
        const int row = local.y() / (Board()->height() / BoardSize) + 1;
        if (!TBoard::OnBoard(col, row))
            return nullptr;
        return child(TBoardControl::CellIndex(QPoint(col, row)));
    }

    QAccessibleInterface* focusChild() const override
    {
        // Without the keyboard the board has no focused child, although it still keeps a focus
        // cell; TCellAccessible::state draws the same line.
        if (!Board()->hasFocus())
            return nullptr;
        return child(TBoardControl::CellIndex(Board()->FocusCell()));
    }

    // The header of column or row number 1..10.
    QAccessibleInterface* Header(QAccessible::Role role, int number) const
    {
        // Columns take slots 0 to 9 and rows 10 to 19: column 1 is slot 0, row 3 is 3 - 1 + 10 =
        // 12.
        const std::size_t slot = std::size_t(number - 1 + (role == QAccessible::RowHeader ? BoardSize : 0));
        return Part(Headers[slot], [this, role, number] {
            return new THeaderAccessible(const_cast<TBoardAccessible*>(this), role, number);
        });
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= BoardSize || column < 0 || column >= BoardSize)
            return nullptr;
        // The order swaps as well as the base: cellAt(2, 0) is row 3 of the first column,
        // QPoint(1, 3).
        return child(TBoardControl::CellIndex(QPoint(column + 1, row + 1)));
    }
    // The board has no selection: the counts here are 0, the lists empty, and the select and
    // unselect calls return false to say nothing was done.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return ColumnName(column + 1); }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return BoardSize; }
    int rowCount() const override { return BoardSize; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows and columns are fixed in number, so there is no change of shape to follow.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    template <std::size_t N>
    static void Forget(const std::array<QAccessible::Id, N>& ids)
    {
        for (const QAccessible::Id id : ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    // The part registered in slot id, made by make the first time.
    template <typename TMake>
    static QAccessibleInterface* Part(QAccessible::Id& id, TMake make)
    {
        // An id of 0 marks a part not yet made. Once registered, the same object answers every
        // later request for its slot, so a reader can compare and remember it.
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(make());
        return QAccessible::accessibleInterface(id);
    }

    // Mutable, because the const queries above fill the slots on demand.
    mutable std::array<QAccessible::Id, CellCount> Cells{};
    mutable std::array<QAccessible::Id, 2 * BoardSize> Headers{}; // columns, then rows
};

// The bodies from here on use members of TBoardAccessible, which is only declared, not yet
// defined, where the part classes stand.
bool TBoardPartAccessible::isValid() const
{
    return Board->isValid();
}

QWindow* TBoardPartAccessible::window() const
{
    return Board->window();
}

QAccessibleInterface* TBoardPartAccessible::parent() const
{
    return Board;
}

TBoardControl* TCellAccessible::Control() const
{
    return Board->Board();
}

QString TCellAccessible::text(QAccessible::Text t) const
{
    // The name depends on the cell's place alone. The description is asked of the control each
    // time, so nothing here needs refreshing after a shot.
    if (t == QAccessible::Name)
        return TBoardControl::CellName(Cell());
    if (t == QAccessible::Description)
        return Control()->CellDescription(Cell());
    return {};
}

QRect TCellAccessible::rect() const
{
    const QRect cell = Control()->CellRect(Cell());
    // Accessibility rectangles are in screen coordinates, and CellRect is in the control's own;
    // only the corner needs mapping, the size stays.
    return QRect(Control()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State TCellAccessible::state() const
{
    QAccessible::State state;
    const TBoardControl* board = Control();
    state.focusable = true;
    // The focus cell is active even while the board lacks the keyboard, but focused only when the
    // board has it.
    if (board->FocusCell() == Cell()) {
        state.active = true;
        state.focused = board->hasFocus();
    }
    state.disabled = !board->isEnabled();
    return state;
}

QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const
{
    return {Board->Header(QAccessible::ColumnHeader, Cell().x())};
}

QList<QAccessibleInterface*> TCellAccessible::rowHeaderCells() const
{
    return {Board->Header(QAccessible::RowHeader, Cell().y())};
}

QAccessibleInterface* TCellAccessible::table() const
{
    return Board;
}

QStringList TCellAccessible::actionNames() const
{
    if (!Control()->CellsPressable())
        return {};
    return {QAccessibleActionInterface::pressAction()};
}

void TCellAccessible::doAction(const QString& actionName)
{
    // Checked again here, since a caller may ask for the press without first reading actionNames,
    // or after the board stopped taking presses.
    if (Control()->CellsPressable() && actionName == QAccessibleActionInterface::pressAction())
        Control()->PressCell(Cell());
}

QAccessibleInterface* BoardFactory(const QString& className, QObject* object)
{
    // Qt tries the names of an object's class and then its base classes, so a class derived from
    // TBoardControl is served too. Null leaves other objects to the remaining factories.
    if (className != QLatin1String("TBoardControl"))
        return nullptr;
    return new TBoardAccessible(static_cast<TBoardControl*>(object));
}

} // namespace

void InstallBoardAccessibility()
{
    // The static's initialiser runs once, so repeated calls are harmless. The first must come
    // before Qt is asked for a board's interface, because Qt keeps the interface it made first for
    // an object.
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
}

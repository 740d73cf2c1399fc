#include "game/window/boardaccessible.h"

#include "game/engine/board.h"
#include "game/window/boardcontrol.h"

#include <QAccessibleWidget>

#include <array>

namespace {

constexpr int CellCount = BoardSize * BoardSize;

class TBoardAccessible;

// One cell: no object of its own, it lives as long as its board's interface.
class TCellAccessible final : public QAccessibleInterface {
public:
    TCellAccessible(TBoardAccessible* board, int index) : Board(board), Index(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

private:
    TBoardAccessible* Board;
    int Index;
};

class TBoardAccessible final : public QAccessibleWidget {
public:
    explicit TBoardAccessible(TBoardControl* board) : QAccessibleWidget(board, QAccessible::Table) {}

    ~TBoardAccessible() override
    {
        for (QAccessible::Id id : Cells)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    TBoardControl* Board() const { return static_cast<TBoardControl*>(widget()); }

    int childCount() const override { return CellCount; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= CellCount)
            return nullptr;
        QAccessible::Id& id = Cells[std::size_t(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new TCellAccessible(const_cast<TBoardAccessible*>(this), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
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
        const int col = local.x() / (Board()->width() / BoardSize) + 1;
        const int row = local.y() / (Board()->height() / BoardSize) + 1;
        if (!TBoard::OnBoard(col, row))
            return nullptr;
        return child(TBoardControl::CellIndex(QPoint(col, row)));
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!Board()->hasFocus())
            return nullptr;
        return child(TBoardControl::CellIndex(Board()->FocusCell()));
    }

private:
    mutable std::array<QAccessible::Id, CellCount> Cells{};
};

bool TCellAccessible::isValid() const
{
    return Board->isValid();
}

QWindow* TCellAccessible::window() const
{
    return Board->window();
}

QAccessibleInterface* TCellAccessible::parent() const
{
    return Board;
}

QString TCellAccessible::text(QAccessible::Text t) const
{
    const QPoint cell = TBoardControl::CellOfIndex(Index);
    if (t == QAccessible::Name)
        return TBoardControl::CellName(cell);
    if (t == QAccessible::Description)
        return Board->Board()->CellDescription(cell);
    return {};
}

QRect TCellAccessible::rect() const
{
    const TBoardControl* board = Board->Board();
    const QRect cell = board->CellRect(TBoardControl::CellOfIndex(Index));
    return QRect(board->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State TCellAccessible::state() const
{
    QAccessible::State state;
    const TBoardControl* board = Board->Board();
    state.focusable = true;
    state.selectable = true;
    if (board->FocusCell() == TBoardControl::CellOfIndex(Index)) {
        state.active = true;
        state.focused = board->hasFocus();
    }
    state.disabled = !board->isEnabled();
    return state;
}

QAccessibleInterface* BoardFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("TBoardControl"))
        return nullptr;
    return new TBoardAccessible(static_cast<TBoardControl*>(object));
}

} // namespace

void InstallBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
}

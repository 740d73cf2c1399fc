#pragma once
// A board: an image control of 10 x 10 cells that the keyboard can reach.
//
// While it has the keyboard focus it frames one cell, its focus cell, over
// the picture (the picture itself stays untouched), and it hands every key
// to the window through KeyDown. Its accessible interface reports the cells
// as children named as on a paper board, "Б-5", described by what they show,
// with the focus cell as the current one, so a screen reader can follow the
// game.

#include "game/window/imagecontrol.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class TBoardControl : public TImageControl {
    Q_OBJECT
public:
    explicit TBoardControl(QWidget* parent = nullptr);

    // Column and row, 1..10.
    QPoint FocusCell() const { return Focus; }
    // Held to the board; repaints the frame and tells a screen reader.
    void SetFocusCell(QPoint cell);
    // Tells a screen reader the focus cell again, after what it shows changed.
    void AnnounceFocusCell();
    // The cell's rectangle in logical pixels.
    QRect CellRect(QPoint cell) const;

    // What a cell shows, for a screen reader: "промах", "ваш корабль".
    using TCellDescriber = std::function<QString(QPoint cell)>;
    void SetCellDescriber(TCellDescriber describer) { Describer = std::move(describer); }
    QString CellDescription(QPoint cell) const { return Describer ? Describer(cell) : QString(); }

    // What a tooltip over the board says, asked at the moment it would
    // show: a board's use changes with the game. Nothing: no tooltip.
    using TToolTipSource = std::function<QString()>;
    void SetToolTipSource(TToolTipSource source) { ToolTipSource = std::move(source); }

    // It lost the keyboard by being disabled and waits to take it back.
    bool AwaitsFocus() const { return RegainFocus; }
    // It has the keyboard because it took it back by itself, after a turn
    // of the other side, not because the player came to it.
    bool TookFocusBack() const { return FocusTakenBack; }

    // A screen reader may press a cell (the enemy board's: a shot); the
    // press comes as CellPressed.
    void SetCellsPressable(bool pressable) { Pressable = pressable; }
    bool CellsPressable() const { return Pressable; }
    void PressCell(QPoint cell) { emit CellPressed(cell); }

    // "А-1" .. "К-10": the column's letter (А to К without Й), the row.
    static QString CellName(QPoint cell);
    // 0..99, row by row and, within a row, column by column from А to К:
    // the order of the accessible children.
    static int CellIndex(QPoint cell);
    static QPoint CellOfIndex(int index);

signals:
    // A key pressed while the board has the focus. A receiver that does not
    // accept the event leaves it to the board's parents.
    void KeyDown(QKeyEvent* event);
    void CellPressed(QPoint cell);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:

    QPoint Focus{1, 1};
    TCellDescriber Describer;
    TToolTipSource ToolTipSource;
    // Disabling a control takes its focus away. When the board loses the
    // keyboard that way, it takes it back once enabled again, unless the
    // keyboard has gone elsewhere meanwhile: the player who fires from the
    // keyboard keeps his place across the computer's turn.
    bool RegainFocus = false;
    bool FocusTakenBack = false;
    bool Pressable = false;
    QPointer<QWidget> FocusTakenBy;
};

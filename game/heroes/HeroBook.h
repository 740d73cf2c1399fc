#pragma once
// The hall of fame "Книга ГЕРОЕВ": the players of one level from the results
// file, each with a rating, wins and losses, in the order of the file.

#include "game/heroes/herorating.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class THeroListModel;

class TFHero : public QDialog {
    Q_OBJECT
public:
    explicit TFHero(QWidget* parent = nullptr);
    ~TFHero() override;

    // Puts item `level` into Rang (none when out of range) without running RangChange.
    void SelectLevel(int level);

    void RangChange();
    void Button1Click();

    QLabel* Label1; // caption "РАНГ" over the level box
    QComboBox* Rang; // level box; the item index is the level index
    QTableView* HeroList; // the players of the chosen level
    THeroListModel* HeroRows; // what HeroList shows
    QPushButton* Button1; // "Выход"

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RangTextChanged(const QString& text);
};

// Opens the window on level 0..3; returns when it has been closed.
void ShowHallOfFame(int level);

// Replaces the rows of `list` with the records of `level`, in file order.
void FillHeroList(THeroListModel* list, int level);

// The last row whose caption is exactly `caption`, or -1.
int FindListItem(const QString& caption, const THeroListModel* list);

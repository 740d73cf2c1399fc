// What tells a player how to play: the tooltips, the names a screen reader
// reads, the menu's mnemonics and shortcuts, and the help window.

#include "game/window/USEA.h"

#include "game/window/announcer.h"
#include "game/window/helpwindow.h"
#include "game/window/mnemonicstyle.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

const std::array<QString, 4> ShipNames{
    QStringLiteral("Корабль из одной клетки"), QStringLiteral("Корабль из двух клеток"),
    QStringLiteral("Корабль из трёх клеток"), QStringLiteral("Корабль из четырёх клеток")};
const QString PlacingHint = QStringLiteral("двойной щелчок — поставить, правая кнопка — повернуть");
// What a board is, which stays true whatever the game does with it.
const QString OwnBoardTip = QStringLiteral("Ваша база: поле ваших кораблей");
const QString EnemyBoardTip = QStringLiteral("Вражеская территория: поле кораблей противника");

// Only what the player sees: the enemy's ships show once hit.
QString EnemyCellText(const TCell& cell)
{
    if (cell.State == 0)
        return QStringLiteral("не обстреляна");
    if (cell.State == 2)
        return QStringLiteral("корабль потоплен");
    return cell.Decks > 0 ? QStringLiteral("попадание") : QStringLiteral("промах");
}

QString PlayerCellText(const TCell& cell)
{
    if (cell.State == 2)
        return QStringLiteral("ваш корабль потоплен");
    if (cell.State == 1)
        return cell.Decks > 0 ? QStringLiteral("ваш корабль подбит") : QStringLiteral("промах противника");
    return cell.Decks > 0 ? QStringLiteral("ваш корабль") : QStringLiteral("вода");
}

void Describe(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

} // namespace

void TFSEA::SetUpGuidance()
{
    Announcer = new TAnnouncer(this);
    for (int length = 1; length <= 4; ++length) {
        const QString& name = ShipNames[std::size_t(length - 1)];
        SizeButton(length)->setToolTip(name + QStringLiteral(": ") + PlacingHint);
        Describe(SizeButton(length), name,
                 QStringLiteral("Выбрать корабль для расстановки. Стрелки двигают его по вашей базе, "
                                "Пробел поворачивает, Enter ставит."));
    }

    // None over a ship being placed either: the ghost stands for the pointer.
    Sea->SetToolTipSource([this] { return LocBot->isVisibleTo(Panel2) ? QString() : BoardTip(OwnBoardTip); });
    Describe(Sea, QStringLiteral("Ваша база"),
             QStringLiteral("Поле ваших кораблей, 10 на 10 клеток. При расстановке стрелки "
                            "двигают корабль, Пробел или R поворачивает, Enter ставит."));
    Sea2->SetToolTipSource([this] { return BoardTip(EnemyBoardTip); });
    Describe(Sea2, QStringLiteral("Вражеская территория"),
             QStringLiteral("Поле кораблей противника, 10 на 10 клеток. Стрелки выбирают клетку, "
                            "Enter или Пробел — выстрел."));

    Sea->SetCellDescriber([this](QPoint cell) { return PlayerCellText(PlayerBoard.at(cell.x(), cell.y())); });
    Sea2->SetCellDescriber([this](QPoint cell) { return EnemyCellText(EnemyBoard.at(cell.x(), cell.y())); });

    Label4->setToolTip(QStringLiteral("Ваш счёт: подбитые клетки кораблей противника"));
    Describe(Label4, QStringLiteral("Ваш счёт"), QStringLiteral("Подбитые вами клетки кораблей противника"));
    Label5->setToolTip(QStringLiteral("Счёт противника: подбитые клетки ваших кораблей"));
    Describe(Label5, QStringLiteral("Счёт противника"), QStringLiteral("Подбитые противником клетки ваших кораблей"));
    Describe(Label3, QStringLiteral("Прицеливаюсь"), QStringLiteral("Компьютер выбирает, куда выстрелить"));

    Button1->setToolTip(QStringLiteral("Новая игра: назваться и расставить свои корабли"));
    Describe(Button1, QStringLiteral("Новая игра"),
             QStringLiteral("Назваться и расставить свои корабли"));
    Button4->setToolTip(QStringLiteral("Флот расставлен: начать бой, первым стреляете вы"));
    Describe(Button4, QStringLiteral("Начать игру"), QStringLiteral("Начать бой, первым стреляете вы"));

    // Mnemonics on the menu bar, underlined while Alt is held; the items
    // keep their captions.
    new TAltMnemonicStyle(menuBar());
    N1->setTitle(QStringLiteral("&Файл"));
    N3->setTitle(QStringLiteral("&Опции"));
    N5->setTitle(QStringLiteral("&Помощь"));
    N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    N15->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    N7->setShortcut(QKeySequence(Qt::Key_F1));
    connect(N7, &QAction::triggered, this, &TFSEA::N7Click);
}

// No tip over a board while a game is played: it would cover the cells the
// player aims at, or watches in the computer's turn. A game is played while
// neither "Новая Игра" nor "Начать игру" is offered.
QString TFSEA::BoardTip(const QString& tip) const
{
    const bool playing = !Button1->isVisibleTo(ClientArea) && !Button4->isVisibleTo(ClientArea);
    return playing ? QString() : tip;
}

void TFSEA::N7Click()
{
    ShowHelpWindow(this);
}

// The whole game from the keyboard: a game played with key events only, the
// keys of the boards, the focus frame and what a screen reader is told, the
// menu's shortcuts and the help window. Keys go where a real keyboard sends
// them: to the focus widget of the active window. Offscreen, scale 1.

#include "game/heroes/HeroBook.h"
#include "game/window/USEA.h"
#include "game/window/helpwindow.h"
#include "tests/gameflow/gamedriver.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QString WinText = QStringLiteral("Ты победил, морячок....");

// The widget a key pressed now would reach.
QWidget* KeyboardTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyboardTarget();
    QVERIFY2(target, "a window has the keyboard");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void PressTimes(int key, int times)
{
    for (int i = 0; i < times; ++i)
        Press(key);
}

// Tab until the keyboard is on control, as a player would.
void TabTo(QWidget* control)
{
    for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
        Press(Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() == control, qPrintable(control->accessibleName()));
}

// From wherever the focus cell is: to the corner, then along the arrows.
void GoToCell(int col, int row)
{
    Press(Qt::Key_Home);
    Press(Qt::Key_PageUp);
    PressTimes(Qt::Key_Right, col - 1);
    PressTimes(Qt::Key_Down, row - 1);
}

QString FocusChildName(QWidget* board)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(board);
    QAccessibleInterface* cell = face ? face->focusChild() : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

bool HoldsShip(const TBoard& board, const TShip& ship)
{
    for (int i = 0; i < ship.Length; ++i) {
        const int col = ship.Col + (ship.Orientation == Horizontal ? i : 0);
        const int row = ship.Row + (ship.Orientation == Horizontal ? 0 : i);
        if (board.at(col, row).Decks != ship.Length)
            return false;
    }
    return true;
}

// The window manager's part: the window that a closed dialog leaves gets
// the keyboard back. The offscreen platform has none to do it.
void Activate(QWidget* window)
{
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void ShowActive(TFSEA& w)
{
    ShowWindow(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The rest of a game once its test is done with it: stopped, its message
// and the hall of fame closed.
void StepStopAndClose(TGameDriver& driver, TFSEA& w)
{
    driver.Then(QStringLiteral("stop the game"), [&w] { return PlayersTurn(w); }, [&w] { w.N16->trigger(); });
    driver.Then(QStringLiteral("close the message"), [] { return ActiveModal<QMessageBox>() != nullptr; },
                [] { ActiveModal<QMessageBox>()->close(); });
    driver.Then(QStringLiteral("close the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; },
                [] { ActiveModal<TFHero>()->close(); });
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void wholeGameByKeys();
    void mouseGameTakesNoFocus();
    void focusCellKeys_data();
    void focusCellKeys();
    void placementKeys();
    void keysWithModifiersSkipTheEnemyBoard_data();
    void keysWithModifiersSkipTheEnemyBoard();
    void keyboardShotIsTold();
    void focusedCellFollowsTheKeyboard();
    void cellAtScreenPoint_data();
    void cellAtScreenPoint();
    void focusFrame();
    void namesAndTooltips();
    void cellDescriptions_data();
    void cellDescriptions();
    void helpWindow_data();
    void helpWindow();
    void hallOfFameShortcut();
    void leaveShortcut();

private:
    QTemporaryDir Folder; // the current folder, where the results file goes
};

void TestKeyboard::initTestCase()
{
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
    QStandardPaths::setTestModeEnabled(true);
}

void TestKeyboard::init()
{
    QFile::remove(QStringLiteral("Wavlorn.dat"));
    FakeSpeaker().OnWait = nullptr;
}

// Ctrl+N, a typed name, the fleet placed with the size buttons, the arrows,
// R or Space to turn and Enter to drop (one drop refused on the way), then
// "Начать игру" and shots with the arrows and Enter or Space, a miss among
// them, until the enemy fleet is sunk; the message and the hall of fame are
// read and closed with keys too.
void TestKeyboard::wholeGameByKeys()
{
    TTestWindow w;
    ShowActive(w);
    TGameDriver driver(w);
    driver.ThenStart(QStringLiteral("Ctrl+N"), [] { return !QApplication::activeModalWidget(); },
                     [] { Press(Qt::Key_N, Qt::ControlModifier); });
    driver.Then(QStringLiteral("type the name"), [] { return ActiveModal<QInputDialog>() != nullptr; }, [] {
        QVERIFY(qobject_cast<QLineEdit*>(KeyboardTarget()));
        TypeText(KeyboardTarget(), QStringLiteral("клава"));
        Press(Qt::Key_Return);
    });

    const std::vector<TShip>& fleet = PlayerFleet();
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        const TShip ship = fleet[i];
        const bool last = i + 1 == fleet.size();
        // The fleet goes from the longest ship down; so does the keyboard.
        QToolButton* next = last ? nullptr : SizeButton(w, fleet[i + 1].Length);
        auto place = [&w, ship, i, next] {
            Activate(&w);
            TabTo(SizeButton(w, ship.Length));
            Press(Qt::Key_Space);
            QCOMPARE(w.SelectedSize, ship.Length);
            QVERIFY2(w.Sea->hasFocus(), "the size button hands the keyboard to the board");
            if (i == 1) {
                // Right under the first ship, touching it: refused, the ghost stays.
                const TBoard before = w.PlayerBoard;
                GoToCell(1, 2);
                Press(Qt::Key_Return);
                QCOMPARE(ShipCells(w.PlayerBoard), ShipCells(before));
                QCOMPARE(w.SelectedSize, ship.Length);
                QVERIFY(Shown(w.LocBot) && w.Sea->hasFocus());
            }
            GoToCell(ship.Col, ship.Row);
            QCOMPARE(w.Sea->FocusCell(), QPoint(ship.Col, ship.Row));
            QCOMPARE(FocusChildName(w.Sea), TBoardControl::CellName(QPoint(ship.Col, ship.Row)));
            if (ship.Orientation == Horizontal)
                Press(i == 0 ? Qt::Key_Space : Qt::Key_R);
            QCOMPARE(w.PlaceHorizontal, ship.Orientation);
            Press(Qt::Key_Return);
            QVERIFY(HoldsShip(w.PlayerBoard, ship));
            QCOMPARE(w.SelectedSize, 0);
            QVERIFY(!Shown(w.LocBot));
            if (next)
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(next));
        };
        const QString what = QStringLiteral("place ship %1 by keys").arg(i + 1);
        if (last)
            driver.ThenHush(what, [&w] { return Placing(w); }, place);
        else
            driver.Then(what, [&w] { return Placing(w); }, place);
    }

    QString message;
    driver.Then(QStringLiteral("aim"), [&w] { return Ready(w); }, [&driver, &w, &message] {
        QVERIFY2(w.Button4->hasFocus(), "the keyboard goes on to \"Начать игру\"");
        // "Новая игра" is not offered now, so neither is its shortcut.
        Press(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!QApplication::activeModalWidget());
        driver.ThenStart(QStringLiteral("start by Space"), [&w] { return Ready(w); },
                         [] { Press(Qt::Key_Space); });
        QList<QPoint> targets = WaterCells(w.EnemyBoard).mid(0, 2);
        targets += ShipCells(w.EnemyBoard);
        for (qsizetype n = 0; n < targets.size(); ++n) {
            const QPoint cell = targets[n];
            driver.Then(
                QStringLiteral("fire at %1,%2 by keys").arg(cell.x()).arg(cell.y()),
                [&w] { return PlayersTurn(w) && w.Sea2->hasFocus(); },
                [&w, cell, n] {
                    const int shots = w.PlayerShots;
                    GoToCell(cell.x(), cell.y());
                    QCOMPARE(FocusChildName(w.Sea2), TBoardControl::CellName(cell));
                    Press(n % 2 == 0 ? Qt::Key_Return : Qt::Key_Space);
                    QCOMPARE(w.PlayerShots, shots + 1);
                    QVERIFY(w.EnemyBoard.at(cell.x(), cell.y()).State > 0);
                });
        }
        driver.Then(QStringLiteral("read and close the message"),
                    [] { return ActiveModal<QMessageBox>() != nullptr; }, [&message] {
                        Activate(ActiveModal<QMessageBox>());
                        message = ActiveModal<QMessageBox>()->text();
                        Press(Qt::Key_Return);
                    });
        driver.Then(QStringLiteral("read and close the hall of fame"),
                    [] { return ActiveModal<TFHero>() != nullptr; }, [&w] {
                        auto* hero = ActiveModal<TFHero>();
                        Activate(hero);
                        QCOMPARE(hero->Rang->currentIndex(), int(w.LevelIndex));
                        const int row = FindListItem(QStringLiteral("КЛАВА"), hero->HeroRows);
                        QVERIFY2(row >= 0, "the game is in the hall of fame");
                        QCOMPARE(KeyboardTarget(), static_cast<QWidget*>(hero->Button1));
                        Press(Qt::Key_Space);
                    });
    });
    DRIVE(driver);

    QCOMPARE(message, WinText);
    QVERIFY(Over(w));
    QCOMPARE(w.PlayerShots, 22);
    const QList<TStoredRecord> records = ReadResultsFile();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].Name, QStringLiteral("КЛАВА"));
    QCOMPARE(records[0].Wins, 1);
    QCOMPARE(records[0].Shots, 22);
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.Button1)); // the keyboard is back on "Новая Игра"
}

// Clicks move no focus: no board takes the keyboard or shows its frame in a
// game played with the mouse.
void TestKeyboard::mouseGameTakesNoFocus()
{
    TTestWindow w;
    ShowActive(w);
    TGameDriver driver(w);
    StepNewGame(driver, w, TNameAnswer{QStringLiteral("мышь")});
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    driver.Then(QStringLiteral("a shot"), [&w] { return PlayersTurn(w); }, [&w] {
        QCOMPARE(w.focusWidget(), w.ClientArea);
        const QPoint water = WaterCells(w.EnemyBoard).first();
        Fire(w, water.x(), water.y());
    });
    driver.Then(QStringLiteral("stop"), [&w] { return PlayersTurn(w); }, [&w] {
        QCOMPARE(w.focusWidget(), w.ClientArea);
        w.N16->trigger();
    });
    QString message;
    StepAnswerMessage(driver, &message);
    int level = -1;
    StepCloseHallOfFame(driver, &level);
    DRIVE(driver);
    QCOMPARE(w.focusWidget(), w.ClientArea);
    QVERIFY(!w.Sea->hasFocus() && !w.Sea2->hasFocus());
}

void TestKeyboard::focusCellKeys_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("name");

    QTest::newRow("right") << QPoint(1, 5) << int(Qt::Key_Right) << QPoint(2, 5) << "Б-5";
    QTest::newRow("left at the edge") << QPoint(1, 5) << int(Qt::Key_Left) << QPoint(1, 5) << "А-5";
    QTest::newRow("down") << QPoint(9, 9) << int(Qt::Key_Down) << QPoint(9, 10) << "И-10";
    QTest::newRow("down at the edge") << QPoint(9, 10) << int(Qt::Key_Down) << QPoint(9, 10) << "И-10";
    QTest::newRow("up") << QPoint(10, 2) << int(Qt::Key_Up) << QPoint(10, 1) << "К-1";
    QTest::newRow("home") << QPoint(7, 3) << int(Qt::Key_Home) << QPoint(1, 3) << "А-3";
    QTest::newRow("end") << QPoint(7, 3) << int(Qt::Key_End) << QPoint(10, 3) << "К-3";
    QTest::newRow("page up") << QPoint(7, 3) << int(Qt::Key_PageUp) << QPoint(7, 1) << "Ж-1";
    QTest::newRow("page down") << QPoint(7, 3) << int(Qt::Key_PageDown) << QPoint(7, 10) << "Ж-10";
}

// The enemy board's focus cell, and the current child a screen reader sees.
void TestKeyboard::focusCellKeys()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(QPoint, to);
    QFETCH(QString, name);

    TTestWindow w;
    ShowActive(w);
    w.Sea2->setEnabled(true);
    w.Sea2->setFocus(Qt::TabFocusReason);
    w.Sea2->SetFocusCell(from);
    Press(key);
    QCOMPARE(w.Sea2->FocusCell(), to);
    QCOMPARE(FocusChildName(w.Sea2), name);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.Sea2);
    QCOMPARE(board->text(QAccessible::Name), QStringLiteral("Вражеская территория"));
    QCOMPARE(board->childCount(), 100);
    QVERIFY(board->focusChild()->state().focused);
    QCOMPARE(board->indexOfChild(board->focusChild()), TBoardControl::CellIndex(to));
    QCOMPARE(w.PlayerShots, 0); // moving the frame fires nothing
}

// While a ship is being placed: keys with Ctrl or Alt held leave the ghost
// where it is, as it is, and drop nothing; Esc hands the keyboard back to
// the ship's size button, the ship still chosen.
void TestKeyboard::placementKeys()
{
    TTestWindow w;
    ShowActive(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    driver.Then(QStringLiteral("keys on the board"), [&w] { return Placing(w); }, [&w] {
        Activate(&w);
        TabTo(SizeButton(w, 3));
        Press(Qt::Key_Space);
        GoToCell(4, 4);
        const QPoint cell = w.Sea->FocusCell();
        const int way = w.PlaceHorizontal;
        const QList<QPair<int, Qt::KeyboardModifiers>> held{
            {Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Down, Qt::AltModifier},
            {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Return, Qt::AltModifier},
            {Qt::Key_Space, Qt::ControlModifier}, {Qt::Key_Left, Qt::AltModifier}};
        for (const auto& [key, modifiers] : held) {
            Press(key, modifiers);
            const QString pressed = QKeySequence(int(modifiers) | key).toString();
            QVERIFY2(w.Sea->FocusCell() == cell, qPrintable(pressed));
            QVERIFY2(w.PlaceHorizontal == way, qPrintable(pressed));
            QVERIFY2(w.SelectedSize == 3, qPrintable(pressed));
            QVERIFY2(ShipCells(w.PlayerBoard).isEmpty(), qPrintable(pressed));
            QVERIFY2(w.Sea->hasFocus(), qPrintable(pressed));
        }
        Press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(SizeButton(w, 3)));
        QCOMPARE(w.SelectedSize, 3);
        QVERIFY(ShipCells(w.PlayerBoard).isEmpty());
    });
    driver.Then(QStringLiteral("stop the placement"), [&w] { return Placing(w); }, [&w] { w.N16->trigger(); });
    StepStartGame(driver, w);
    StepStopAndClose(driver, w);
    DRIVE(driver);
}

void TestKeyboard::keysWithModifiersSkipTheEnemyBoard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
}

// Keys with Ctrl or Alt held belong to the menu: they move no focus cell.
void TestKeyboard::keysWithModifiersSkipTheEnemyBoard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TTestWindow w;
    ShowActive(w);
    w.Sea2->setEnabled(true);
    w.Sea2->setFocus(Qt::TabFocusReason);
    w.Sea2->SetFocusCell(QPoint(5, 5));
    Press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.Sea2->FocusCell(), QPoint(5, 5));
    QVERIFY(w.Sea2->hasFocus());
}

// A hit from the keyboard keeps the turn and the focus: a screen reader
// finds the same cell current, and reads it as hit.
void TestKeyboard::keyboardShotIsTold()
{
    TTestWindow w;
    ShowActive(w);
    TGameDriver driver(w);
    StepNewGame(driver, w);
    StepPlaceFleet(driver, w);
    StepStartGame(driver, w);
    driver.Then(QStringLiteral("a hit by keys"), [&w] { return PlayersTurn(w); }, [&w] {
        QPoint target;
        for (const QPoint cell : ShipCells(w.EnemyBoard))
            if (w.EnemyBoard.at(cell.x(), cell.y()).Decks > 1)
                target = cell;
        Activate(&w);
        w.Sea2->setFocus(Qt::TabFocusReason);
        GoToCell(target.x(), target.y());
        Press(Qt::Key_Return);
        QVERIFY(w.Sea2->hasFocus());
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.Sea2);
        QAccessibleInterface* current = board->focusChild();
        QVERIFY(current);
        QCOMPARE(board->indexOfChild(current), TBoardControl::CellIndex(target));
        QVERIFY(current->state().focused);
        QCOMPARE(current->text(QAccessible::Description), QStringLiteral("попадание"));
    });
    StepStopAndClose(driver, w);
    DRIVE(driver);
}

// The focus cell counts as focused only while its board has the keyboard.
void TestKeyboard::focusedCellFollowsTheKeyboard()
{
    TTestWindow w;
    ShowActive(w);
    w.Sea2->setEnabled(true);
    w.Sea2->SetFocusCell(QPoint(3, 8));
    QAccessibleInterface* cell =
        QAccessible::queryAccessibleInterface(w.Sea2)->child(TBoardControl::CellIndex(QPoint(3, 8)));
    w.Sea2->setFocus(Qt::TabFocusReason);
    QVERIFY(cell->state().focused);
    w.Button1->setFocus(Qt::TabFocusReason);
    QVERIFY(!w.Sea2->hasFocus());
    QVERIFY(!cell->state().focused);
    QVERIFY(cell->state().active);
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Sea2)->focusChild(), nullptr);
}

void TestKeyboard::cellAtScreenPoint_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("first") << QPoint(1, 1);
    QTest::newRow("last") << QPoint(10, 10);
    QTest::newRow("inner") << QPoint(4, 7);
    QTest::newRow("last column") << QPoint(10, 2);
}

// A screen reader's point on the screen finds the cell under it.
void TestKeyboard::cellAtScreenPoint()
{
    QFETCH(QPoint, cell);
    TTestWindow w;
    ShowActive(w);
    for (TBoardControl* picture : {w.Sea, w.Sea2}) {
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(picture);
        const QPoint centre = picture->mapToGlobal(picture->CellRect(cell).center());
        QCOMPARE(board->childAt(centre.x(), centre.y()), board->child(TBoardControl::CellIndex(cell)));
        QCOMPARE(board->child(TBoardControl::CellIndex(cell))->rect().center(), centre);
    }
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(w.Sea2);
    const QPoint beside = w.Sea2->mapToGlobal(QPoint(w.Sea2->width() + 5, 5));
    QCOMPARE(board->childAt(beside.x(), beside.y()), nullptr);
}

// The frame shows on the screen only while the board has the keyboard, goes
// with the focus cell without a trace, and never enters the board's
// picture. Run at scale 1 and 2.
void TestKeyboard::focusFrame()
{
    TTestWindow w;
    ShowActive(w);
    const qreal ratio = w.Sea->devicePixelRatioF();
    const auto device = [ratio](QPoint logical) { return (QPointF(logical) * ratio).toPoint(); };
    const auto deviceRect = [ratio](const QRect& logical) {
        return QRect((QPointF(logical.topLeft()) * ratio).toPoint(), logical.size() * ratio);
    };
    const QImage picture = w.Sea->Picture().convertToFormat(QImage::Format_RGB32);
    const QPoint cell(4, 6);
    w.Sea->SetFocusCell(cell);
    const QRect area = w.Sea->CellRect(cell);
    const QPoint inner = area.topLeft() + QPoint(1, area.height() / 2);
    const QPoint outer = area.topLeft() + QPoint(0, area.height() / 2);

    QVERIFY(w.Sea->grab().toImage().pixelColor(device(inner)) != QColor(255, 255, 0));
    TabTo(w.Sea);
    const QImage framed = w.Sea->grab().toImage();
    QCOMPARE(framed.pixelColor(device(inner)), QColor(255, 255, 0));
    QCOMPARE(framed.pixelColor(device(outer)), QColor(0, 0, 64));
    QVERIFY2(framed.pixelColor(device(area.center())) != QColor(255, 255, 0), "only a frame");

    Press(Qt::Key_Right);
    QCOMPARE(w.Sea->FocusCell(), cell + QPoint(1, 0));
    const QImage moved = w.Sea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The cell and a margin round it, but for the new focus cell on its right.
    const QRect around = deviceRect(area.adjusted(-2, -2, 0, 2));
    QVERIFY2(moved.copy(around) == picture.copy(around), "no trace of the frame");
    QCOMPARE(w.Sea->Picture().convertToFormat(QImage::Format_RGB32), picture);
}

// What a screen reader reads for each control, and the tooltips that stay
// (the boards' change with the game): a score is read with its number.
void TestKeyboard::namesAndTooltips()
{
    TTestWindow w;
    const QList<QWidget*> named{w.Sea,          w.Sea2,    w.SpeedButton1, w.SpeedButton2,
                                w.SpeedButton3, w.SpeedButton4, w.Button1, w.Button4,
                                w.Label4,       w.Label5,  w.Label3};
    for (QWidget* control : named) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), control->metaObject()->className());
        QVERIFY2(!face->text(QAccessible::Description).isEmpty(), qPrintable(face->text(QAccessible::Name)));
    }
    const QList<QWidget*> tipped{w.SpeedButton1, w.SpeedButton2, w.SpeedButton3, w.SpeedButton4,
                                 w.Label4,       w.Label5,       w.Button1,      w.Button4};
    for (QWidget* control : tipped)
        QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->accessibleName()));
    QCOMPARE(w.SpeedButton2->toolTip(),
             QStringLiteral("Корабль из двух клеток: двойной щелчок — поставить, правая кнопка — повернуть"));

    w.Label4->setText(QStringLiteral("7"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Label4)->text(QAccessible::Name),
             QStringLiteral("Ваш счёт: 7"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Label5)->text(QAccessible::Name),
             QStringLiteral("Счёт противника: 0"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Label5)->text(QAccessible::Value), QStringLiteral("0"));
}

void TestKeyboard::cellDescriptions_data()
{
    QTest::addColumn<bool>("enemy");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("decks");
    QTest::addColumn<QString>("description");

    QTest::newRow("enemy water") << true << 0 << 0 << "не обстреляна";
    QTest::newRow("enemy ship, not fired at") << true << 0 << 3 << "не обстреляна";
    QTest::newRow("enemy miss") << true << 1 << 0 << "промах";
    QTest::newRow("enemy hit") << true << 1 << 2 << "попадание";
    QTest::newRow("enemy sunk, grave drawn") << true << 2 << 0 << "корабль потоплен";
    QTest::newRow("own water") << false << 0 << 0 << "вода";
    QTest::newRow("own ship") << false << 0 << 4 << "ваш корабль";
    QTest::newRow("own miss") << false << 1 << 0 << "промах противника";
    QTest::newRow("own hit") << false << 1 << 1 << "ваш корабль подбит";
    QTest::newRow("own sunk") << false << 2 << 0 << "ваш корабль потоплен";
}

// A screen reader hears what the cell shows; the enemy's ships stay hidden
// until hit.
void TestKeyboard::cellDescriptions()
{
    QFETCH(bool, enemy);
    QFETCH(int, state);
    QFETCH(int, decks);
    QFETCH(QString, description);

    TTestWindow w;
    TBoard& board = enemy ? w.EnemyBoard : w.PlayerBoard;
    const QPoint cell(3, 7);
    board.at(cell.x(), cell.y()).State = std::uint8_t(state);
    board.at(cell.x(), cell.y()).Decks = std::uint8_t(decks);
    QWidget* picture = enemy ? static_cast<QWidget*>(w.Sea2) : static_cast<QWidget*>(w.Sea);
    QAccessibleInterface* child =
        QAccessible::queryAccessibleInterface(picture)->child(TBoardControl::CellIndex(cell));
    QCOMPARE(child->text(QAccessible::Name), QStringLiteral("В-7"));
    QCOMPARE(child->text(QAccessible::Description), description);
}

void TestKeyboard::helpWindow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("F1") << true;
    QTest::newRow("menu item") << false;
}

// A modal window "Как играть" with the help as plain text, within the
// screen, closed by its button.
void TestKeyboard::helpWindow()
{
    QFETCH(bool, byKey);
    TTestWindow w;
    ShowActive(w);
    bool seen = false;
    QTimer::singleShot(0, this, [&seen, &w] {
        auto* dialog = ActiveModal<QDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Как играть"));
        QVERIFY(dialog->isModal());
        auto* text = dialog->findChild<QPlainTextEdit*>();
        QVERIFY(text && text->isReadOnly());
        QCOMPARE(text->toPlainText(), HelpText());
        const QRect room = w.screen()->availableGeometry();
        QVERIFY2(room.contains(dialog->frameGeometry()), "the help fits the screen");
        seen = true;
        auto* close = dialog->findChild<QPushButton*>();
        QCOMPARE(close->text(), QStringLiteral("Закрыть"));
        QTest::mouseClick(close, Qt::LeftButton);
    });
    if (byKey)
        Press(Qt::Key_F1);
    else
        w.N7->trigger();
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
    const QStringList topics{QStringLiteral("ЦЕЛЬ"), QStringLiteral("РАССТАНОВКА"), QStringLiteral("БОЙ"),
                             QStringLiteral("ЗНАКИ"), QStringLiteral("УРОВНИ"), QStringLiteral("ОПЦИИ"),
                             QStringLiteral("КНИГА ГЕРОЕВ"), QStringLiteral("КЛАВИШИ")};
    const QStringList lines = HelpText().split(QLatin1Char('\n'));
    for (const QString& topic : topics)
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&topic](const QString& line) { return line.startsWith(topic); }),
                 qPrintable(topic));
}

void TestKeyboard::hallOfFameShortcut()
{
    TTestWindow w;
    ShowActive(w);
    w.N13->trigger(); // "Капитан"
    int shown = -1;
    QTimer::singleShot(0, this, [&shown] {
        auto* hero = ActiveModal<TFHero>();
        QVERIFY(hero);
        shown = hero->Rang->currentIndex();
        QTest::mouseClick(hero->Button1, Qt::LeftButton);
    });
    Press(Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(shown, 2);
}

void TestKeyboard::leaveShortcut()
{
    TTestWindow w;
    ShowActive(w);
    Press(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(w.StopRequested);
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"

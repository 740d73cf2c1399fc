// What a screen reader is told: the spoken lines of the game's events, the
// notifications that carry them, the focus that ends on the focus cell, the
// boards as tables with a press on the enemy's cells. Qt's accessibility is
// switched on through the platform and its events are caught by an update
// handler, as the bridge to a screen reader would get them. Offscreen,
// scale 1.

#include "game/engine/fleet.h"
#include "game/window/USEA.h"
#include "game/window/announcer.h"
#include "game/window/helpwindow.h"
#include "game/window/spokenlines.h"
#include "tests/gameflow/gameplay.h"
#include "tests/window/fakespeaker.h"

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The platform's side of accessibility: active as when a screen reader
// listens.
QPlatformAccessibility* Accessibility()
{
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

// One event as the screen reader's bridge would receive it.
struct TCaught {
    QAccessible::Event Type;
    QAccessible::Role Role;
    QString Name;
    QAccessible::Role ParentRole;
    QAccessibleInterface* Source;
};

QList<TCaught>& Caught()
{
    static QList<TCaught> caught;
    return caught;
}

void Catch(QAccessibleEvent* event)
{
    QAccessibleInterface* source = event->accessibleInterface();
    if (!source)
        return;
    QAccessibleInterface* parent = source->parent();
    Caught().append({event->type(), source->role(), source->text(QAccessible::Name),
                     parent ? parent->role() : QAccessible::NoRole, source});
}

// The lines spoken since the last call, once the pending ones are out.
QStringList Spoken()
{
    QCoreApplication::processEvents();
    QStringList lines;
    for (const TCaught& event : std::as_const(Caught()))
        if (event.Type == QAccessible::ObjectShow && event.Role == QAccessible::Notification)
            lines << event.Name;
    Caught().clear();
    return lines;
}

QWidget* KeyboardTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

void Press(int key)
{
    QTest::keyClick(KeyboardTarget(), Qt::Key(key));
}

void PressTimes(int key, int times)
{
    for (int i = 0; i < times; ++i)
        Press(key);
}

void ShowActive(TFSEA& w)
{
    ShowWindow(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

QAccessibleInterface* Face(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleInterface* CellOf(QWidget* board, QPoint cell)
{
    return Face(board)->child(TBoardControl::CellIndex(cell));
}

} // namespace

class TestSpeech : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void lines_data();
    void lines();
    void oneNotificationEachPass();
    void silentWithoutListener();
    void placingByKeys();
    void shotsAndScore();
    void computerShots();
    void focusEndsOnCell();
    void boardIsTable();
    void guidance();

private:
    QTemporaryDir Folder;
};

void TestSpeech::initTestCase()
{
    QVERIFY(Folder.isValid());
    QDir::setCurrent(Folder.path());
    QStandardPaths::setTestModeEnabled(true);
    if (!Accessibility())
        QSKIP("the platform has no accessibility");
    QAccessible::installUpdateHandler(Catch);
}

void TestSpeech::init()
{
    Accessibility()->setActive(true);
    Caught().clear();
}

void TestSpeech::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    const std::array<int, 4> none{};
    QTest::newRow("miss") << PlayerShotLine({5, 5}, TShotOutcome::Miss) << "Д-5: мимо";
    QTest::newRow("hit") << PlayerShotLine({5, 5}, TShotOutcome::Hit) << "Д-5: попадание";
    QTest::newRow("sunk") << PlayerShotLine({10, 10}, TShotOutcome::Sunk) << "К-10: корабль потоплен";
    QTest::newRow("again") << PlayerShotLine({1, 1}, TShotOutcome::Repeated) << "А-1: сюда уже стреляли";
    QTest::newRow("computer misses")
        << ComputerShotLine({2, 3}, TShotOutcome::Miss) << "Противник стреляет: Б-3, мимо";
    QTest::newRow("computer sinks")
        << ComputerShotLine({2, 3}, TShotOutcome::Sunk) << "Противник стреляет: Б-3, ваш корабль потоплен";
    QTest::newRow("ghost across") << GhostShipLine(3, Horizontal, {1, 1})
                                  << "Корабль из трёх клеток, горизонтально, А-1 — В-1";
    QTest::newRow("ghost down") << GhostShipLine(4, Vertical, {10, 7})
                                << "Корабль из четырёх клеток, вертикально, К-7 — К-10";
    QTest::newRow("ghost off the board") << GhostShipLine(2, Horizontal, {10, 1})
                                         << "Корабль из двух клеток, горизонтально, К-1 — за краем поля";
    QTest::newRow("ghost of one") << GhostShipLine(1, Horizontal, {9, 2}) << "Корабль из одной клетки, И-2";
    QTest::newRow("touching") << RefusedDropLine(TDropRefusal::Touching) << "Сюда нельзя: корабли касаются";
    QTest::newRow("off") << RefusedDropLine(TDropRefusal::OffBoard) << "Сюда нельзя: корабль за краем поля";
    QTest::newRow("placed")
        << PlacedShipLine(2, Vertical, {3, 4}, {4, 2, 0, 1})
        << "Корабль поставлен: В-4 — В-5. Осталось: один из четырёх клеток, два из двух клеток, четыре из одной клетки";
    QTest::newRow("placed last") << PlacedShipLine(1, Vertical, {1, 1}, none) << "Корабль поставлен: А-1";
    QTest::newRow("score") << PlayerScoreLine(7) << "Ваш счёт: 7";
    QTest::newRow("their score") << ComputerScoreLine(20) << "Счёт противника: 20";
    QTest::newRow("level") << LevelLine(QStringLiteral("Нептун")) << "Уровень: Нептун";
}

void TestSpeech::lines()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(line, expected);
}

// The lines of one pass are one notification, under a status bar, and each
// notification is an object of its own that keeps its line; a newer line
// about the ghost replaces the one not yet spoken.
void TestSpeech::oneNotificationEachPass()
{
    QWidget window;
    TAnnouncer announcer(&window);
    announcer.Say(QStringLiteral("Корабль А"), TAnnouncer::TKind::Ghost);
    announcer.Say(QStringLiteral("первая"));
    announcer.Say(QStringLiteral("Корабль Б"), TAnnouncer::TKind::Ghost);
    QCOMPARE(Caught().size(), 0); // nothing before the pass ends
    QCoreApplication::processEvents();
    QCOMPARE(Caught().size(), 1);
    const TCaught first = Caught().takeFirst();
    QCOMPARE(first.Type, QAccessible::ObjectShow);
    QCOMPARE(first.Role, QAccessible::Notification);
    QCOMPARE(first.ParentRole, QAccessible::StatusBar);
    QCOMPARE(first.Name, QStringLiteral("Корабль Б. первая"));
    QVERIFY(first.Source->rect().isEmpty());

    announcer.Say(QStringLiteral("вторая"));
    QCOMPARE(Spoken(), QStringList{QStringLiteral("вторая")});
    QCOMPARE(first.Source->text(QAccessible::Name), QStringLiteral("Корабль Б. первая"));
    QCOMPARE(announcer.Line(), QStringLiteral("вторая"));
}

void TestSpeech::silentWithoutListener()
{
    Accessibility()->setActive(false);
    TTestWindow w;
    w.ResetForNewGame();
    w.Sea2->setEnabled(true);
    w.FireAt({1, 1});
    w.N13->trigger();
    QCoreApplication::processEvents();
    QVERIFY(w.Announcer->Line().isEmpty());
    Accessibility()->setActive(true);
    QCOMPARE(Spoken(), QStringList{});
}

// Enter on a size button takes the ship at the focus cell, moved up onto
// the board; each move, turn, refused and good drop is spoken, and Space
// still turns the ship after a refused drop.
void TestSpeech::placingByKeys()
{
    TTestWindow w;
    ShowActive(w);
    w.ResetForNewGame();
    w.Sea->SetFocusCell({1, 10});
    w.SpeedButton4->setFocus(Qt::TabFocusReason);
    Spoken();

    Press(Qt::Key_Return);
    QCOMPARE(w.SelectedSize, 4);
    QVERIFY(w.Sea->hasFocus());
    QCOMPARE(w.DropCell(), QPoint(1, 7));
    const QString taken = QStringLiteral("Корабль из четырёх клеток, вертикально, А-7 — А-10");
    QCOMPARE(Spoken(), QStringList{taken});
    QCOMPARE(Face(w.LocBot)->text(QAccessible::Name), taken);

    Press(Qt::Key_Space);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Корабль из четырёх клеток, горизонтально, А-7 — Г-7")});
    PressTimes(Qt::Key_Down, 3);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Корабль из четырёх клеток, горизонтально, А-10 — Г-10")});
    Press(Qt::Key_Return);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Корабль поставлен: А-10 — Г-10. Осталось: два из трёх клеток, "
                                                  "три из двух клеток, четыре из одной клетки")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.SpeedButton3));

    Press(Qt::Key_Space);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Корабль из трёх клеток, вертикально, А-8 — А-10")});
    Press(Qt::Key_Return);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Сюда нельзя: корабли касаются")});
    QCOMPARE(w.SelectedSize, 3);
    Press(Qt::Key_Space);
    QCOMPARE(w.PlaceHorizontal, Horizontal);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Корабль из трёх клеток, горизонтально, А-8 — В-8")});
    Press(Qt::Key_End);
    Spoken();
    Press(Qt::Key_Return);
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Сюда нельзя: корабль за краем поля")});
}

// Each shot of the player, then the score when it changed.
void TestSpeech::shotsAndScore()
{
    TTestWindow w;
    ShowActive(w);
    w.ResetForNewGame();
    PlaceShip(5, 6, 2, Horizontal, w.EnemyBoard);
    PlaceShip(3, 3, 1, Vertical, w.EnemyBoard);
    w.Sea2->setEnabled(true);
    Spoken();

    w.FireAt({5, 6});
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Д-6: попадание. Ваш счёт: 1")});
    w.FireAt({6, 6});
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Е-6: корабль потоплен. Ваш счёт: 2")});
    w.FireAt({6, 6});
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Е-6: сюда уже стреляли")});
    QCOMPARE(w.PlayerShots, 2);
    w.FireAt({1, 1});
    QCOMPARE(Spoken(), QStringList{QStringLiteral("А-1: мимо")});
    QVERIFY(!w.Sea2->isEnabledTo(w.Panel3));
}

// At "Нептун" the computer sinks a ship with every shot, the one with the
// highest column first; then the score, and the player's turn.
void TestSpeech::computerShots()
{
    TTestWindow w;
    ShowActive(w);
    w.N19->trigger();
    w.ResetForNewGame();
    PlaceShip(5, 5, 2, Vertical, w.PlayerBoard);
    PlaceShip(2, 9, 1, Vertical, w.PlayerBoard);
    w.Timer1->start(); // its redraw drops each sunk ship from the computer's aim
    QCOMPARE(Spoken(), QStringList{QStringLiteral("Уровень: Нептун")});

    w.ComputerTurn();
    w.ShowScore(w.Label5, CountHitDecks(w.PlayerBoard));
    w.SpeakYourTurn();
    const QStringList spoken = Spoken().join(QStringLiteral(". ")).split(QStringLiteral(". "));
    QCOMPARE(spoken.size(), 4);
    QVERIFY2(spoken[0].startsWith(QStringLiteral("Противник стреляет: Д-")), qPrintable(spoken[0]));
    QVERIFY(spoken[0].endsWith(QStringLiteral(", ваш корабль потоплен")));
    QCOMPARE(spoken[1], QStringLiteral("Противник стреляет: Б-9, ваш корабль потоплен"));
    QCOMPARE(spoken[2], QStringLiteral("Счёт противника: 3"));
    QCOMPARE(spoken[3], QStringLiteral("Ваш ход"));
}

// Entering a board, the screen reader's focus ends on the focus cell; the
// board's long description is offered when the player comes to it, not
// when it takes the keyboard back after the computer's turn.
void TestSpeech::focusEndsOnCell()
{
    TTestWindow w;
    ShowActive(w);
    w.Sea2->setEnabled(true);
    w.Sea2->SetFocusCell({4, 2});
    w.Sea->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Caught().clear();

    w.Sea2->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QList<TCaught> focus;
    for (const TCaught& event : std::as_const(Caught()))
        if (event.Type == QAccessible::Focus)
            focus << event;
    QVERIFY(focus.size() >= 2);
    QCOMPARE(focus.first().Name, QStringLiteral("Вражеская территория"));
    QCOMPARE(focus.last().Role, QAccessible::Cell);
    QCOMPARE(focus.last().Name, QStringLiteral("Г-2"));
    QVERIFY(!Face(w.Sea2)->text(QAccessible::Description).isEmpty());

    w.Sea2->setEnabled(false);
    w.Sea2->setEnabled(true);
    QVERIFY(w.Sea2->hasFocus());
    QCOMPARE(Face(w.Sea2)->text(QAccessible::Name), QStringLiteral("Вражеская территория"));
    QVERIFY(Face(w.Sea2)->text(QAccessible::Description).isEmpty());
}

// Rows 1 to 10, columns А to К, headers for both; "press" on an enemy cell
// fires at it, and only there.
void TestSpeech::boardIsTable()
{
    TTestWindow w;
    ShowActive(w);
    w.ResetForNewGame();
    QAccessibleTableInterface* table = Face(w.Sea2)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 10);
    QCOMPARE(table->columnCount(), 10);
    QCOMPARE(table->columnDescription(9), QStringLiteral("К"));
    QCOMPARE(table->rowDescription(9), QStringLiteral("10"));
    QAccessibleInterface* cell = table->cellAt(4, 3);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Г-5"));
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    QVERIFY(place);
    QCOMPARE(place->rowIndex(), 4);
    QCOMPARE(place->columnIndex(), 3);
    QCOMPARE(place->table(), Face(w.Sea2));
    QCOMPARE(place->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("Г"));
    QCOMPARE(place->columnHeaderCells().first()->role(), QAccessible::ColumnHeader);
    QCOMPARE(place->rowHeaderCells().first()->text(QAccessible::Name), QStringLiteral("5"));
    QVERIFY(!table->cellAt(10, 0));

    QCOMPARE(cell->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.PlayerShots, 0); // not the player's turn
    w.Sea2->setEnabled(true);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.PlayerShots, 1);
    QCOMPARE(w.EnemyBoard.at(4, 5).State, std::uint8_t(1));
    QVERIFY(CellOf(w.Sea, {4, 5})->actionInterface()->actionNames().isEmpty());
}

void TestSpeech::guidance()
{
    TTestWindow w;
    QVERIFY(!w.Button1->toolTip().isEmpty());
    const QString help = HelpText();
    QVERIFY(help.contains(QStringLiteral("А–К (без Й)")));
    QVERIFY(help.contains(QStringLiteral("верхний или левый")));
    QVERIFY(help.contains(QStringLiteral("Alt, а затем стрелки")));
}

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"

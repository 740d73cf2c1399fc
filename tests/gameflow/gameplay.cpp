/*
 * Drives a game window with synthetic mouse and key events and reads back what came of it. The
 * predicates name the phases of a game by looking at widgets and boards, and the step functions
 * queue pairs of such a predicate and an input action on a TGameDriver. Nothing queued runs until
 * the driver is started, so the window and the result variables passed in by reference or pointer
 * must outlive the run. The results file is decoded here byte by byte, independently of the game's
 * own reader.
 */
#include "tests/gameflow/gameplay.h"

#include "common/cp1251.h"
#include "game/heroes/HeroBook.h"
#include "game/window/USEA.h"
#include "tests/gameflow/gamedriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtEndian>
#include <QtTest>

const std::vector<TShip>& PlayerFleet()
{
    // Decks add up to 4 + 2*3 + 3*2 + 4*1 = 20, the count the placement check and the tests rely
    // on. Being static, the list can be handed out by reference.
    static const std::vector<TShip> fleet{
        {1, 1, 4, Horizontal}, {6, 1, 3, Horizontal}, {1, 3, 3, Vertical}, {10, 1, 2, Vertical},
        {3, 3, 2, Vertical},   {5, 3, 2, Horizontal}, {8, 3, 1, Vertical}, {10, 4, 1, Vertical},
        {5, 6, 1, Vertical},   {10, 10, 1, Vertical},
    };
    return fleet;
}

namespace {

QList<QPoint> CellsWhere(const TBoard& board, bool ship)
{
    // Goes by Decks alone, so a water cell already fired at still counts as water; callers wanting
    // a fresh target must look at State too. Boards count from 1, and the column-first order makes
    // the first entry the same for equal boards.
    QList<QPoint> cells;
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row)
            if ((board.at(col, row).Decks > 0) == ship)
                cells.append(QPoint(col, row));
    return cells;
}

} // namespace

QList<QPoint> ShipCells(const TBoard& board)
{
    return CellsWhere(board, true);
}

QList<QPoint> WaterCells(const TBoard& board)
{
    return CellsWhere(board, false);
}

void ShowWindow(TFSEA& window)
{
    window.show();
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // carries on.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

bool Shown(const QWidget* control)
{
    // Asks about the control and its parents below the window, so the answer doesn't depend on the
    // window itself being on screen.
    return control->isVisibleTo(control->window());
}

bool Placing(const TFSEA& window)
{
    // The modal check holds the step back while a dialog such as the name question is up, since
    // input to the window would be blocked then.
    return !QApplication::activeModalWidget() && ShipCells(window.EnemyBoard).size() == 20 &&
           Shown(window.Button1) && !Shown(window.Button4);
}

bool Ready(const TFSEA& window)
{
    return !QApplication::activeModalWidget() && Shown(window.Button4);
}

bool PlayersTurn(const TFSEA& window)
{
    // Sea2 and Panel3 can be disabled separately. isEnabledTo() leaves Panel3's own state out,
    // hence the second test; both must be enabled for a press to reach the board.
    return !QApplication::activeModalWidget() && window.Sea2->isEnabledTo(window.Panel3) &&
           window.Panel3->isEnabled() && !Shown(window.Button4) && !Shown(window.Button1);
}

bool Over(const TFSEA& window)
{
    return !QApplication::activeModalWidget() && Shown(window.Button1) && !Shown(window.Button4) &&
           !window.Sea2->isEnabledTo(window.Panel3);
}

QToolButton* SizeButton(const TFSEA& window, int length)
{
    const std::array<QToolButton*, 4> buttons{window.SpeedButton1, window.SpeedButton2,
                                              window.SpeedButton3, window.SpeedButton4};
    // Length must be 1 to 4, as it isn't checked: length 4 takes index 3, SpeedButton4.
    return buttons[std::size_t(length - 1)];
}

// Through the window, as the platform's pointer comes, so the move reaches
// whatever lies under it: the ghost once it follows the pointer, else the
// board. Not by moving the pointer itself, which Wayland forbids. The
// pointer comes from a few pixels away: one that stays put reports no move.
void MovePointer(TFSEA& window, QPoint seaPos)
{
    const QPoint at = window.Sea->mapTo(&window, seaPos);
    QTest::mouseMove(window.windowHandle(), at + QPoint(3, 3));
    QTest::mouseMove(window.windowHandle(), at);
}

void DropShip(TFSEA& window, const TShip& ship)
{
    // The order matters: the size is chosen first, then LocBot is turned, moved, and
    // double-clicked where it has come to lie.
    QTest::mouseClick(SizeButton(window, ship.Length), Qt::LeftButton);
    if (ship.Orientation == Horizontal)
        QTest::mouseClick(window.LocBot, Qt::RightButton);
    // Five pixels inside the cell, clear of its border, so that the aim falls in the intended
    // column and row.
    MovePointer(window, QPoint(window.CellLeft(ship.Col) + 5, window.CellTop(ship.Row) + 5));
    QTest::mouseDClick(window.LocBot, Qt::LeftButton);
    // The double-click leaves the test's button held; let it go.
    QTest::mouseRelease(window.Sea, Qt::LeftButton);
    QVERIFY2(window.PlayerBoard.at(ship.Col, ship.Row).Decks == ship.Length, "the ship is dropped where aimed");
}

void TypeText(QWidget* receiver, const QString& text)
{
    // Each letter travels as the event's text with no key code, so Cyrillic gets through as well
    // as Latin.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QPoint CellPoint(const TFSEA& window, int col, int row)
{
    return QPoint(window.CellLeft(col) + window.CellWidth / 2, window.CellTop(row) + window.CellHeight / 2);
}

void Fire(TFSEA& window, int col, int row)
{
    QTest::mouseClick(window.Sea2, Qt::LeftButton, Qt::NoModifier, CellPoint(window, col, row));
}

void StepNewGame(TGameDriver& driver, TFSEA& window, TNameAnswer answer)
{
    // A starting step, because the click returns only after the placement; as an ordinary one it
    // would keep the dialog step below from ever running.
    driver.ThenStart(
        QStringLiteral("click \"Новая Игра\""), [&window] { return Shown(window.Button1); },
        [&window] { QTest::mouseClick(window.Button1, Qt::LeftButton); });
    driver.Then(
        QStringLiteral("answer the name dialog"), [] { return ActiveModal<QInputDialog>() != nullptr; },
        [answer] {
            auto* dialog = ActiveModal<QInputDialog>();
            // Runs before any typing, so it sees the text the dialog opened with.
            if (answer.Inspect)
                answer.Inspect(dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            // No value means Cancel, while an empty string is a real answer: the field is cleared
            // and confirmed with Ok.
            if (!answer.Typed) {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>();
            // Select all and delete, otherwise the new name would be added to the earlier one.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            TypeText(edit, *answer.Typed);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
}

void StepPlaceFleet(TGameDriver& driver, TFSEA& window, const std::vector<TShip>& fleet)
{
    // Each ship is copied into its step, since the fleet may be a temporary that is gone before
    // the driver runs.
    for (const TShip& ship : fleet)
        driver.Then(
            QStringLiteral("drop the ship at %1,%2").arg(ship.Col).arg(ship.Row),
            [&window] { return Placing(window); }, [&window, ship] { DropShip(window, ship); });
}

void StepStartGame(TGameDriver& driver, TFSEA& window)
{
    driver.ThenStart(
        QStringLiteral("click \"Начать игру\""), [&window] { return Ready(window); },
        [&window] { QTest::mouseClick(window.Button4, Qt::LeftButton); });
}

void StepAnswerMessage(TGameDriver& driver, QString* text, qsizetype* recordsWhileShown)
{
    driver.Then(
        QStringLiteral("close the message"), [] { return ActiveModal<QMessageBox>() != nullptr; },
        [text, recordsWhileShown] {
            auto* box = ActiveModal<QMessageBox>();
            *text = box->text();
            // Counted before the click, while the game is still held by the message, which shows
            // whether the result was written ahead of it.
            if (recordsWhileShown)
                *recordsWhileShown = ReadResultsFile().size();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
}

void StepCloseHallOfFame(TGameDriver& driver, int* level)
{
    driver.Then(
        QStringLiteral("close the hall of fame"), [] { return ActiveModal<TFHero>() != nullptr; },
        [level] {
            auto* hero = ActiveModal<TFHero>();
            *level = hero->Rang->currentIndex();
            QTest::mouseClick(hero->Button1, Qt::LeftButton);
        });
}

namespace {

qint32 Int32At(const QByteArray& record, int offset)
{
    // Reads four bytes in the file's order whatever the host's; the offset must leave four bytes
    // in the record.
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

} // namespace

QList<TStoredRecord> ReadResultsFile()
{
    QFile file(QStringLiteral("Wavlorn.dat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<TStoredRecord> records;
    // Records are 72 bytes long and an incomplete tail is ignored: 150 bytes give two records, at
    // 0 and 72, as 144 + 72 exceeds 150.
    for (qsizetype at = 0; at + 72 <= bytes.size(); at += 72) {
        const QByteArray record = bytes.mid(at, 72);
        // The first byte is the name's length, and the name follows from byte 1. Unsigned, so that
        // a length above 127 doesn't turn negative.
        const int nameLength = quint8(record[0]);
        records.append(TStoredRecord{FromCp1251(record.mid(1, nameLength)), Int32At(record, 52),
                                     Int32At(record, 56), Int32At(record, 60), Int32At(record, 64),
                                     quint8(record[68])});
    }
    return records;
}

bool ResultsFileExists()
{
    // Tells a missing file from an empty one; ReadResultsFile() returns an empty list for both.
    return QFile::exists(QStringLiteral("Wavlorn.dat"));
}

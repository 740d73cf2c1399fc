// The game flow: a new game, the game loop and the player's shot.
//
// There is no phase variable. The waits below run the event loop one pass at
// a time, and the handlers that run inside those passes tell them what
// happened through StopRequested, the enabled state of Sea2 and the
// visibility of the four size buttons.

#include "game/window/USEA.h"

#include "common/cp1251.h"
#include "common/windowplacement.h"
#include "game/bridge/apptitle.h"
#include "game/bridge/msgintface.h"
#include "game/engine/fleet.h"
#include "game/engine/random.h"
#include "game/heroes/herojournal.h"
#include "game/window/cursors.h"
#include "game/window/gamerecording.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace {

const QString DefaultPlayerName = QStringLiteral("НЕМО");
constexpr int NameInputMax = 255;
constexpr int RecordedNameMax = 50;

const QString WinText = QStringLiteral("Ты победил, морячок....");
const QString LossText = QStringLiteral("Ваша подводная лодка") + QStringLiteral("\n\r") +
                         QStringLiteral("погибла в неравном воздушном бою!");

// %1: the journal's path.
const QString NotRecordedText = QStringLiteral(
    "Игра не записана в таблицу результатов «Wavlorn.dat».\n\n"
    "Рядом с ней остался файл прерванной записи, и игре не удаётся ни удалить его, ни очистить. "
    "Пока он там, ни одна игра не записывается.\n\n"
    "Удалите этот файл или дайте игре право изменять его:\n%1");

// The text as Windows-1251 holds it, the form the name is recorded in: a
// character it has no byte for becomes '?'.
QString InCp1251(const QString& text)
{
    return FromCp1251(ToCp1251(text));
}

// Upper case by the locale's rule, within Windows-1251: a letter whose
// capital it lacks (µ) stays as it is.
QString UpperCp1251(const QString& text)
{
    const QLocale locale = QLocale::system();
    QString upper;
    for (const QChar ch : text) {
        const QString capital = locale.toUpper(QString(ch));
        upper += InCp1251(capital) == capital ? capital : QString(ch);
    }
    return upper;
}

// Like enabling a timer that may already run: a running one keeps its beat.
void EnableTimer(QTimer* timer)
{
    if (!timer->isActive())
        timer->start();
}

// One pass of the event loop that sleeps until an event arrives when none
// is waiting. Every handler that changes what a wait looks at runs inside
// such a pass, so the pass returns after it and the wait tests again.
void WaitForNextEvent()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

TFSEA::TGameRun::TGameRun(TFSEA& window)
    : Window(window)
{
    ++Window.GamesRunning;
}

TFSEA::TGameRun::~TGameRun()
{
    if (--Window.GamesRunning == 0 && Window.CloseAllowed)
        Window.close();
}

void TFSEA::Button1Click()
{
    if (ProgramEnding())
        return;
    const TGameRun running(*this);
    // A stop left from an earlier game would end this placement at once.
    StopRequested = false;
    ResetForNewGame();
    PlayerShots = 0;
    AskPlayerName();
    SetGameTitle();
    Label4->setText(QStringLiteral("0"));
    Label5->setText(QStringLiteral("0"));
    LayOutRandomFleet(EnemyBoard, [] { QCoreApplication::processEvents(); });
    ShowSizeButtons();
    KeepKeyboardOn(SpeedButton1);
    WaitForFleetPlaced();
    Button4->show();
    KeepKeyboardOn(Button4);
    Button1->hide();
    SyncMenuTwins();
    SetLevelMenuEnabled(false);
}

// A game started then would wait on a closed window, and the program would
// never end.
bool TFSEA::ProgramEnding() const
{
    return Leaving || CloseAllowed;
}

void TFSEA::ResetForNewGame()
{
    Randomize();
    Opponent.AimCounter = 0;
    PlacedCount.fill(0);
    ShowSizeButtons();
    ClearBoard(PlayerBoard);
    ClearBoard(EnemyBoard);
    SetUpBoards();
    // After SetUpBoards, which registers the pointers anew.
    LocBot->setCursor(ScreenCursor(HiddenCursor));
}

// Cancel keeps the name as it was; an empty one becomes "НЕМО". Spaces
// alone are a name. The name is taken in the form the results file holds,
// so the title, the record and the hall of fame show the same letters.
void TFSEA::AskPlayerName()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Назовитесь"));
    dialog.setLabelText(QStringLiteral("Введите Ваше  ИМЯ"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(PlayerName);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(NameInputMax);
        // The dialog takes its width from its layout, so the line edit
        // carries the width its title needs, less the layout's margins.
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(WidthForWholeTitle(dialog.windowTitle()) - margins.left() - margins.right());
    }
    dialog.adjustSize();
    TFrameCentring::Apply(dialog, screen());
    if (dialog.exec() == QDialog::Accepted)
        PlayerName = InCp1251(dialog.textValue());
    if (PlayerName.isEmpty())
        PlayerName = DefaultPlayerName;
    PlayerName = UpperCp1251(PlayerName);
}

void TFSEA::ShowSizeButtons()
{
    for (int length = 1; length <= 4; ++length)
        SizeButton(length)->show();
}

bool TFSEA::AllSizeButtonsHidden() const
{
    for (int length = 1; length <= 4; ++length)
        if (SizeButton(length)->isVisibleTo(ClientArea))
            return false;
    return true;
}

// Ends with the pass after the one that hid the last size button, or with
// the pass in which a stop was asked for. That last pass does not sleep:
// nothing may be left to wake it.
void TFSEA::WaitForFleetPlaced()
{
    for (;;) {
        const bool placed = AllSizeButtonsHidden();
        if (placed)
            QCoreApplication::processEvents();
        else
            WaitForNextEvent();
        if (placed || StopRequested)
            return;
    }
}

void TFSEA::Button4Click()
{
    if (ProgramEnding())
        return;
    const TGameRun running(*this);
    Sea2->setEnabled(true);
    EnableTimer(Situation);
    EnableTimer(Timer1);
    KeepKeyboardOn(Sea2);
    Button4->hide();
    Button1->hide();
    SyncMenuTwins();
    StopRequested = false;

    for (;;) {
        WaitForPlayerShot();
        if (StopRequested)
            break;
        if (!IsFleetSunk(PlayerBoard) && !IsFleetSunk(EnemyBoard))
            ComputerTurn();
        ShowScore(Label5, CountHitDecks(PlayerBoard));
        if (IsFleetSunk(PlayerBoard) || IsFleetSunk(EnemyBoard))
            break;
    }
    EndGame();
}

// The computer fires until it misses or the player's fleet is sunk.
void TFSEA::ComputerTurn()
{
    for (bool again = true; again;) {
        again = Opponent.ComputerShot();
        SpeakComputerShot(ComputerTarget);
    }
}

// The turn ends when a handler disables Sea2: a miss, the last enemy ship
// sunk, or "Остановить игру".
void TFSEA::WaitForPlayerShot()
{
    Sea2->setEnabled(true);
    SpeakYourTurn();
    for (;;) {
        if (StopRequested)
            return;
        WaitForNextEvent();
        if (!Sea2->isEnabledTo(Panel3))
            return;
    }
}

// A stopped game shows the loss message but is not recorded.
void TFSEA::EndGame()
{
    // Whatever ended the game, no shot may follow it.
    Sea2->setEnabled(false);
    if (PlayerName.size() > RecordedNameMax)
        PlayerName.truncate(RecordedNameMax);
    const int level = LevelIndex;
    const int shots = std::uint8_t(PlayerShots);
    const bool won = IsFleetSunk(EnemyBoard);
    const int enemyHits = won ? std::uint8_t(CountHitDecks(PlayerBoard)) : 0;
    // Recorded before the message when the lock comes at once, so that
    // nothing the message window does (a crash of its library, a player who
    // kills the game) costs the game; never later than the hall of fame.
    std::optional<TGameRecording> recording;
    if (!StopRequested) {
        recording.emplace(won ? 1 : 0, level, shots, enemyHits, PlayerName);
        recording->Begin();
    }
    if (won)
        AnnounceWin();
    else
        AnnounceLoss();
    if (recording && recording->Finish() == THeroRecordOutcome::JournalStuck)
        TellGameNotRecorded();
    Button1->show();
    KeepKeyboardOn(Button1);
    SyncMenuTwins();
    SetLevelMenuEnabled(true);
    if (N18->isChecked())
        ShowRemainingShips();
    if (N17->isChecked())
        N15->trigger();
}

// Once a run: every later game meets the same journal.
void TFSEA::TellGameNotRecorded()
{
    if (NotRecordedTold)
        return;
    NotRecordedTold = true;
    const QString journal =
        QDir::toNativeSeparators(QDir::current().absoluteFilePath(QString::fromLatin1(HeroJournalFileName)));
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), NotRecordedText.arg(journal), QMessageBox::Ok,
                    this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TFSEA::AnnounceWin()
{
    ShowGameMessage(WinText);
}

void TFSEA::AnnounceLoss()
{
    ShowGameMessage(LossText);
}

void TFSEA::Sea2MouseDown(Qt::MouseButton, TShiftState, int x, int y)
{
    FireAt(QPoint(ColumnAt(x), RowAt(y)));
}

// Panel3 takes no press while the shot is handled, as the explosion runs the
// event loop: no second press can start a shot inside this one. It is not
// disabled for that, since Qt would show the arrow of the window over a
// disabled board instead of the gun sight.
void TFSEA::FireAt(QPoint cell)
{
    const int col = cell.x();
    const int row = cell.y();
    // The outermost pixels of the board give column or row 0: no cell, no shot.
    if (!TBoard::OnBoard(col, row))
        return;
    if (HandlingShot || !Sea2->isEnabledTo(Panel3))
        return; // a shot in hand, or not the player's turn
    HandlingShot = true;

    TCell& target = EnemyBoard.at(col, row);
    const bool fired = target.State == 0;
    if (fired) {
        ++PlayerShots;
        Situation->stop();
        PlayExplosion(Sea2, col, row);
        DrawShotMarker(Sea2, col, row);
        target.State = 1;
        Situation->start();
        if (target.Decks == 0)
            Sea2->setEnabled(false);
    }
    if (target.Decks > 0)
        MarkShipSunk(col, row, EnemyBoard);
    SpeakPlayerShot(cell, fired);
    ShowScore(Label4, CountHitDecks(EnemyBoard));
    if (IsFleetSunk(EnemyBoard)) {
        Situation->stop();
        RedrawBoardState(Sea2, EnemyBoard);
        Sea2->setEnabled(false);
    }
    HandlingShot = false;
}

#pragma once
// The main window TFSEA: the two boards, the menu with the options and the
// level, the game flow, the manual placement and the board drawing.
//
// Its implementation is split by concern:
//   USEA_window.cpp     controls, layout, menu, options and level
//   USEA_drawing.cpp    board pictures, markers, sprites, explosion, timers
//   USEA_gameflow.cpp   new game, the game loop, the player's shot
//   USEA_placement.cpp  manual placement of the player's fleet
//   USEA_keyboard.cpp   the whole game from the keyboard, through the
//                       same handlers as the mouse
//   USEA_guidance.cpp   tooltips, accessible names, shortcuts, the help
//   USEA_speech.cpp     the lines a screen reader speaks at the events

#include "game/engine/board.h"
#include "game/engine/opponent.h"
#include "game/engine/opponenthost.h"
#include "game/sound/explosionsound.h"
#include "game/window/boardcontrol.h"
#include "game/window/imagecontrol.h"
#include "game/window/scorelabel.h"
#include "game/window/spokenlines.h"

#include <QEventLoopLocker>
#include <QImage>
#include <QPoint>
#include <QMainWindow>
#include <QString>

#include <array>
#include <cstdint>

class QAction;
class TAnnouncer;
class QActionGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

// What DrawMarker draws on a cell; any other value draws nothing.
enum class TMarkerKind {
    FlickerFlame, // the mirrored flame, only while "Анимация" is ticked
    Flame,        // a hit cell
    Grave,        // a cell of a sunk ship
    Rings,        // every shot, after its explosion
};

class TFSEA : public QMainWindow {
    Q_OBJECT
public:
    // The speaker plays the explosions and times the explosion's frames;
    // tests hand in one that only counts.
    explicit TFSEA(TSpeaker& speaker = PcSpeaker(), QWidget* parent = nullptr);
    ~TFSEA() override;

    // Controls, by their designer names. Public like a designer form's, so
    // the tests and the other halves of the window reach them directly.
    QWidget* ClientArea = nullptr;       // the 416 x 282 area below the menu
    TImageControl* Image2 = nullptr;     // hidden holder of the clean sea picture
    QFrame* Bevel2 = nullptr;            // raised strip behind the two board titles
    QLabel* Label1 = nullptr;            // board title "Ваша база"
    QLabel* Label2 = nullptr;            // board title "Вражеская территория"
    QToolButton* SpeedButton1 = nullptr; // size button "X1", ships of one
    QToolButton* SpeedButton2 = nullptr; // size button "X2", ships of two
    QToolButton* SpeedButton3 = nullptr; // size button "X3", ships of three
    QToolButton* SpeedButton4 = nullptr; // size button "X4", the ship of four
    TScoreLabel* Label4 = nullptr;       // the player's score, beside "Вы"
    TScoreLabel* Label5 = nullptr;       // the computer's score, beside "Оппонент"
    QLabel* Label6 = nullptr;            // caption "Вы"
    QLabel* Label7 = nullptr;            // caption "Оппонент"
    QLabel* Label3 = nullptr;            // aiming indicator "Прицеливаюсь..."
    QFrame* Panel1 = nullptr;            // raised container of both boards
    QFrame* Panel2 = nullptr;            // sunken frame of the left board
    TBoardControl* Sea = nullptr;        // left board, the player's fleet
    TImageControl* LocBot = nullptr;     // ghost ship that follows the pointer
    QFrame* Bevel1 = nullptr;            // raised divider between the boards
    QFrame* Panel3 = nullptr;            // sunken frame of the right board
    // Right board, the computer's fleet; enabled while it is the player's
    // turn. Read that with Sea2->isEnabledTo(Panel3), its own state.
    TBoardControl* Sea2 = nullptr;
    QPushButton* Button1 = nullptr;      // "Новая Игра"
    QPushButton* Button4 = nullptr;      // "Начать игру"
    QTimer* Situation = nullptr;         // 150 ms redraw of the right board
    QTimer* Timer1 = nullptr;            // 100 ms redraw of the left board
    TAnnouncer* Announcer = nullptr;     // speaks the game's events to a screen reader

    // Image lists of 20 x 20 artwork with alpha, at the screen's scale.
    std::array<QImage, 4> HBot; // horizontal ship segments
    std::array<QImage, 4> vBot; // vertical ship segments
    std::array<QImage, 4> fire; // flame, mirrored flame, grave, rings
    std::array<QImage, 6> bom;  // explosion frames

    // Main menu MainMenu1.
    QMenu* N1 = nullptr;             // menu "Файл"
    QAction* N8 = nullptr;           // "Новая игра", twin of Button1
    QAction* N9 = nullptr;           // "Начать игру", twin of Button4
    QAction* N16 = nullptr;          // "Остановить игру"
    QAction* N2 = nullptr;           // "Выход"
    QMenu* N3 = nullptr;             // menu "Опции"
    QAction* N4 = nullptr;           // option "Звук"
    QMenu* N10 = nullptr;            // level submenu "Уровень сложности"; see SetLevelMenuEnabled
    QActionGroup* LevelGroup = nullptr; // makes the four level items one radio group
    QAction* N11 = nullptr;          // level item "Юнга"
    QAction* N12 = nullptr;          // level item "Матрос"
    QAction* N13 = nullptr;          // level item "Капитан"
    QAction* N19 = nullptr;          // level item "Нептун"
    QAction* N14 = nullptr;          // option "Анимация"
    QAction* N15 = nullptr;          // "Книга героев"
    QAction* N17 = nullptr;          // option "Показывать КГ автоматически"
    QAction* N18 = nullptr;          // option "Показывать целые корабли при завершении игры"
    QMenu* N5 = nullptr;             // menu "Помощь"
    QAction* N6 = nullptr;           // "О программе"
    QAction* N7 = nullptr;           // "Справка", the help window

    TSpeaker& Speaker;

    // The game's state, alive for the whole run.
    TBoard PlayerBoard;            // the player's fleet, shown on Sea
    TBoard EnemyBoard;             // the computer's fleet, shown on Sea2
    std::uint8_t LevelIndex = 1;   // 0 Юнга, 1 Матрос, 2 Капитан, 3 Нептун
    QString LevelName;             // caption of the chosen level, for the title
    std::int32_t SpacingSlack = 5; // slack of the computer's spacing rule
    QString PlayerName;            // upper case, in Windows-1251; empty before the first game
    bool StopRequested = false;    // ends the waits of the game flow
    bool HandlingShot = false;     // a press on Sea2 is being handled; Panel3 takes no other
    std::int32_t PlayerShots = 0;  // the player's shots in this game
    std::int32_t SelectedSize = 0; // length of the ship being placed, 0 none
    std::int32_t PlaceHorizontal = 0;       // orientation of that ship
    std::array<std::int32_t, 4> PlacedCount{}; // ships placed, by length 1..4
    std::int32_t CellWidth = 0;    // pixel size of one cell, set by SetUpBoards
    std::int32_t CellHeight = 0;
    // Built once by PrepareMarkers; again only after a change of scale.
    std::array<QImage, 4> MarkerBitmaps;
    std::uint8_t BlinkPhase = 1;   // flipped by every redraw pass

    // The window as the opponent sees it.
    class THostLink final : public TOpponentHost {
    public:
        explicit THostLink(TFSEA& window) : Window(window) {}
        TLevel CheckedLevel() const override;
        int SpacingSlack() const override;
        void ProcessPendingMessages() override;
        void WaitForMoreMessages() override;
        void SetAimingLabelVisible(bool visible) override;
        void PlayExplosion(int col, int row) override;
        void DrawShotMarker(int col, int row) override;
        void RedrawPlayerBoard() override;

    private:
        TFSEA& Window;
    };
    THostLink OpponentHost{*this};
    QPoint ComputerTarget; // the cell of the computer's last shot
    TComputerOpponent Opponent{PlayerBoard, OpponentHost}; // the computer side

    // Menu handlers. The option items N14, N17 and N18 are checkable:
    // choosing one flips its own tick, and nothing else happens.
    void N2Click();  // "Выход"
    void N16Click(); // "Остановить игру"
    void N4Click();  // "Звук"
    void N11Click(); // "Юнга"
    void N12Click(); // "Матрос"
    void N13Click(); // "Капитан"
    void N19Click(); // "Нептун"
    void N15Click(); // "Книга героев"
    void N6Click();  // "О программе"
    void N7Click();  // "Справка"
    void FormCreate();

    // "Бурунец," + LevelName + " " + PlayerName.
    void SetGameTitle();
    // N8 and N9 show exactly when their buttons do; call it wherever
    // Button1 or Button4 is shown or hidden.
    void SyncMenuTwins();
    // The level submenu N10, as an item of the options menu.
    void SetLevelMenuEnabled(bool enabled);
    // The explosion sound, while "Звук" is ticked.
    void ExplosionSound();

    // Game flow.
    void Button1Click(); // "Новая Игра"
    void Button4Click(); // "Начать игру"
    void Sea2MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    // The player's shot at a cell of Sea2, from the mouse or the keyboard.
    // A cell off the board, or a press out of the player's turn, does nothing.
    void FireAt(QPoint cell);
    void ResetForNewGame();
    void WaitForPlayerShot();
    void ComputerTurn();
    void AnnounceWin();
    void AnnounceLoss();

    // Manual placement.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SeaMouseMove(TShiftState shift, int x, int y);
    void LocBotMouseMove(TShiftState shift, int x, int y);
    void SeaMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    void SeaDblClick();
    void ShowGhostShip(int length, int orientation);
    // The cell a drop would take: the ghost's first cell, 0 or 11 beyond
    // the board.
    QPoint DropCell() const;
    // The ghost's first cell onto a cell of Sea, held to the board: the
    // ghost's corner at the cell's corner, and the board's focus cell.
    void MoveGhostTo(QPoint cell);

    // Spoken lines for a screen reader; each does nothing while none listens.
    void SpeakPlayerShot(QPoint cell, bool fired);
    void SpeakComputerShot(QPoint cell);
    void SpeakYourTurn();
    void SpeakGhost(); // the ship being placed: size, direction, cells
    void SpeakRefusedDrop(TDropRefusal refusal);
    // left: ships of each length still to place, after this one.
    void SpeakPlacedShip(int length, QPoint first, const std::array<int, 4>& left);
    void SpeakLevel();
    // Sets a score box, Label4 or Label5, and speaks a change.
    void ShowScore(TScoreLabel* label, int score);

    // Keyboard play: the keys of the boards while they have the focus.
    void SeaKeyDown(QKeyEvent* event);
    void Sea2KeyDown(QKeyEvent* event);

    // Board drawing.
    void SetUpBoards();
    int CellLeft(int col) const;
    int CellTop(int row) const;
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    void PrepareMarkers();
    void DrawMarker(TImageControl* picture, int col, int row, TMarkerKind kind);
    void DrawSunkMarker(TImageControl* picture, int col, int row);
    void DrawShotMarker(TImageControl* picture, int col, int row);
    void PlayExplosion(TImageControl* picture, int col, int row);
    void RedrawBoardState(TImageControl* picture, TBoard& board);
    // Fills bitmap with the sprite of a ship of length n; transparent around it.
    void BuildShipBitmap(int n, int orientation, QImage& bitmap);
    void DrawShip(TImageControl* picture, int col, int row, int n, int orientation);
    void ShowRemainingShips();
    void SituationTimer();
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void CreateTimers();
    void WireControls();
    // Runs pass at each timeout of timer, outside the timer's own slot.
    void ConnectRedrawTimer(QTimer* timer, void (TFSEA::*pass)());
    void LoadBoardArtwork(); // the sea and the image lists, at this scale
    void ChooseLevel(QAction* item, TLevel level, std::int32_t slack);
    void SetUpKeyboard();  // focus order, the boards' keys
    void SetUpGuidance();  // tooltips, accessible names, shortcuts
    // A board's tooltip, or none while a game is played.
    QString BoardTip(const QString& tip) const;

    bool Leaving = false;      // "Выход" is running its message passes
    bool LeaveQueued = false;  // a window-manager close has asked for "Выход"
    bool CloseAllowed = false; // "Выход" has decided the close; it happens in the main loop
    int GamesRunning = 0;      // game handlers further down the stack
    bool NotRecordedTold = false; // the player knows the results file takes no games

    // Held by a game handler while it runs. It keeps the application alive,
    // and a close that "Выход" decided meanwhile happens as the last of them
    // returns to the main loop: until then the window stays on the screen
    // under the stopped game's messages.
    class TGameRun {
    public:
        explicit TGameRun(TFSEA& window);
        ~TGameRun();
        TGameRun(const TGameRun&) = delete;
        TGameRun& operator=(const TGameRun&) = delete;

    private:
        TFSEA& Window;
        QEventLoopLocker KeepRunning;
    };

    // Steps of the game flow and the placement.
    void AskPlayerName();             // the name dialog, then the name's rules
    void ShowSizeButtons();
    bool AllSizeButtonsHidden() const;
    void WaitForFleetPlaced();        // the placement wait
    void EndGame();                   // message, record, options
    // Tells the player, once a run, that the results file takes no games
    // and which file is in the way.
    void TellGameNotRecorded();
    void SelectShipSize(int length);  // a size button's click
    void HideGhostShip();
    void CountPlacedShip(int length); // hides the length's button at its quota
    std::array<int, 4> ShipsLeft() const; // still to place, by length 1..4
    QToolButton* SizeButton(int length) const; // SpeedButton1..4 by length
    // Keyboard steps: each acts through the entry the mouse uses.
    void TurnGhost();
    void DropGhost();
    void FireAtFocusCell();
    void FocusSizeButton(int length); // that length's button, or the next one offered
    // The keyboard goes on to control when it is on one of the game's
    // controls (or held for a disabled board); a game played with the mouse
    // leaves the focus on the client area.
    void KeepKeyboardOn(QWidget* control);
    // "Выход" has begun: a click that was still waiting starts no game.
    bool ProgramEnding() const;
};

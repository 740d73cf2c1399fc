// The main window: its controls and their layout, the menu, the options,
// the level and the title.

#include "game/window/USEA.h"

#include "common/windowplacement.h"
#include "game/engine/random.h"
#include "game/heroes/HeroBook.h"
#include "game/sound/Usnd.h"
#include "game/splash/ULOGO.h"
#include "game/window/iconstyle.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

const QString WindowCaption = QStringLiteral("Бурунец");
constexpr QSize ClientSize(416, 282);
// The message passes "Выход" grants the running game to see the stop.
constexpr int LeavingPasses = 25;

QFont WindowFont()
{
    QFont font;
    // The designed face first; DejaVu Sans carries the Cyrillic letters
    // where MS Sans Serif is not installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

QFont BoldFont(const QFont& base, int pixelSize)
{
    QFont font = base;
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

// A caption is as large as its text in the font at hand, which may be wider
// than the designed face.
void FitToText(QLabel* label)
{
    label->resize(label->sizeHint());
}

// The same for a caption that leads into the score box on its right: it
// grows to the left, so it never covers the score.
void FitToTextKeepingRight(QLabel* label)
{
    const int right = label->geometry().right();
    FitToText(label);
    label->move(right + 1 - label->width(), label->y());
}

QFrame* MakeFrame(QWidget* parent, QFrame::Shadow shadow, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setGeometry(place);
    return frame;
}

// A score: lime digits on black.
TScoreLabel* MakeScore(QWidget* parent, const QRect& place)
{
    auto* label = new TScoreLabel(QStringLiteral("0"), parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFixedSize(place.size());
    label->setAlignment(Qt::AlignCenter);
    label->setFont(BoldFont(parent->font(), 19));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    label->setPalette(palette);
    return label;
}

QToolButton* MakeSizeButton(QWidget* parent, const QString& caption, int left)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setFont(BoldFont(parent->font(), 0));
    button->setGeometry(left, 226, 25, 25);
    // Reached by Tab only: a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->hide();
    return button;
}

QAction* MakeCheckItem(QMenu* menu, const QString& caption, bool ticked)
{
    QAction* item = menu->addAction(caption);
    item->setCheckable(true);
    item->setChecked(ticked);
    return item;
}

} // namespace

TFSEA::TFSEA(TSpeaker& speaker, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Speaker(speaker)
    , LevelName(QStringLiteral("Матрос"))
{
    // For a host that has not put it on (the program does so at start):
    // before the controls, so that they are polished once, by this style.
    TSharedIconStyle::Install();
    setWindowTitle(WindowCaption);
    setFont(WindowFont());
    CreateControls();
    CreateMenu();
    CreateTimers();
    WireControls();
    SetUpKeyboard();
    SetUpGuidance();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
    adjustSize();
    TFrameCentring::Apply(*this, screen());
}

TFSEA::~TFSEA() = default;

void TFSEA::CreateControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setFixedSize(ClientSize);
    setCentralWidget(ClientArea);
    QWidget* w = ClientArea;

    Image2 = new TImageControl(w);
    Image2->setGeometry(326, 204, 24, 26);
    Image2->hide();

    Bevel2 = MakeFrame(w, QFrame::Raised, QRect(0, 206, 416, 18));
    Label1 = MakeLabel(w, QStringLiteral("Ваша база"), QRect(65, 208, 54, 13));
    SetTextColour(Label1, QColor(0, 0, 128));
    FitToText(Label1);
    Label2 = MakeLabel(w, QStringLiteral("Вражеская территория"), QRect(248, 208, 118, 13));
    SetTextColour(Label2, QColor(255, 0, 0));
    FitToText(Label2);

    SpeedButton1 = MakeSizeButton(w, QStringLiteral("X1"), 4);
    SpeedButton2 = MakeSizeButton(w, QStringLiteral("X2"), 30);
    SpeedButton3 = MakeSizeButton(w, QStringLiteral("X3"), 57);
    SpeedButton4 = MakeSizeButton(w, QStringLiteral("X4"), 84);

    Label4 = MakeScore(w, QRect(365, 251, 30, 24));
    Label5 = MakeScore(w, QRect(116, 251, 30, 24));
    Label6 = MakeLabel(w, QStringLiteral("Вы"), QRect(331, 252, 25, 20));
    Label6->setFont(BoldFont(font(), 16));
    FitToTextKeepingRight(Label6);
    Label7 = MakeLabel(w, QStringLiteral("Оппонент"), QRect(27, 253, 84, 20));
    Label7->setFont(BoldFont(font(), 16));
    FitToTextKeepingRight(Label7);
    Label3 = MakeLabel(w, QStringLiteral("Прицеливаюсь..."), QRect(162, 254, 142, 20));
    Label3->setFont(BoldFont(font(), 16));
    SetTextColour(Label3, QColor(255, 0, 0));
    FitToText(Label3);
    Label3->hide();

    Panel1 = MakeFrame(w, QFrame::Raised, QRect(0, 0, 416, 206));
    Panel2 = MakeFrame(Panel1, QFrame::Sunken, QRect(1, 1, 207, 204));
    Sea = new TBoardControl(Panel2);
    Sea->setGeometry(1, 1, 114, 106);
    Sea->setAttribute(Qt::WA_OpaquePaintEvent);
    LocBot = new TImageControl(Panel2);
    LocBot->setGeometry(171, 165, 24, 25);
    LocBot->hide();
    LocBot->setEnabled(false);
    Bevel1 = MakeFrame(Panel1, QFrame::Raised, QRect(208, 1, 7, 204));
    Panel3 = MakeFrame(Panel1, QFrame::Sunken, QRect(215, 1, 200, 204));
    Sea2 = new TBoardControl(Panel3);
    Sea2->setGeometry(1, 1, 105, 105);
    Sea2->setAttribute(Qt::WA_OpaquePaintEvent);
    Sea2->setEnabled(false);

    Button1 = new QPushButton(QStringLiteral("Новая Игра"), w);
    Button1->setGeometry(246, 225, 89, 24);
    Button4 = new QPushButton(QStringLiteral("Начать игру"), w);
    Button4->setGeometry(336, 225, 75, 25);
    Button4->hide();
}

void TFSEA::CreateMenu()
{
    QMenuBar* bar = menuBar();

    N1 = bar->addMenu(QStringLiteral("Файл"));
    N8 = N1->addAction(QStringLiteral("Новая игра"));
    N9 = N1->addAction(QStringLiteral("Начать игру"));
    N9->setVisible(false);
    N16 = N1->addAction(QStringLiteral("Остановить игру"));
    N2 = N1->addAction(QStringLiteral("Выход"));

    N3 = bar->addMenu(QStringLiteral("Опции"));
    N4 = MakeCheckItem(N3, QStringLiteral("Звук"), false);
    N10 = N3->addMenu(QStringLiteral("Уровень сложности"));
    LevelGroup = new QActionGroup(this);
    LevelGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    N11 = MakeCheckItem(N10, QStringLiteral("Юнга"), false);
    N12 = MakeCheckItem(N10, QStringLiteral("Матрос"), true);
    N13 = MakeCheckItem(N10, QStringLiteral("Капитан"), false);
    N19 = MakeCheckItem(N10, QStringLiteral("Нептун"), false);
    for (QAction* item : {N11, N12, N13, N19})
        LevelGroup->addAction(item);
    N14 = MakeCheckItem(N3, QStringLiteral("Анимация"), true);
    N15 = N3->addAction(QStringLiteral("Книга героев"));
    N17 = MakeCheckItem(N3, QStringLiteral("Показывать КГ автоматически"), true);
    N18 = MakeCheckItem(N3, QStringLiteral("Показывать целые корабли при завершении игры"), true);

    N5 = bar->addMenu(QStringLiteral("Помощь"));
    N6 = N5->addAction(QStringLiteral("О программе"));
    N7 = N5->addAction(QStringLiteral("Справка"));
}

void TFSEA::CreateTimers()
{
    Situation = new QTimer(this);
    Situation->setInterval(150);
    Situation->setTimerType(Qt::PreciseTimer);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer1->setTimerType(Qt::PreciseTimer);
}

// Menu items and buttons that do the same thing share one handler. The
// option items are checkable, so choosing one flips its tick by itself.
void TFSEA::WireControls()
{
    connect(Button1, &QPushButton::clicked, this, &TFSEA::Button1Click);
    connect(N8, &QAction::triggered, this, &TFSEA::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TFSEA::Button4Click);
    connect(N9, &QAction::triggered, this, &TFSEA::Button4Click);
    connect(N16, &QAction::triggered, this, &TFSEA::N16Click);
    connect(N2, &QAction::triggered, this, &TFSEA::N2Click);
    connect(N4, &QAction::triggered, this, &TFSEA::N4Click);
    connect(N11, &QAction::triggered, this, &TFSEA::N11Click);
    connect(N12, &QAction::triggered, this, &TFSEA::N12Click);
    connect(N13, &QAction::triggered, this, &TFSEA::N13Click);
    connect(N19, &QAction::triggered, this, &TFSEA::N19Click);
    connect(N15, &QAction::triggered, this, &TFSEA::N15Click);
    connect(N6, &QAction::triggered, this, &TFSEA::N6Click);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFSEA::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFSEA::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFSEA::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFSEA::SpeedButton4Click);

    connect(Sea, &TImageControl::MouseDown, this,
            [this](Qt::MouseButton button, TShiftState shift, QPoint pos) {
                SeaMouseDown(button, shift, pos.x(), pos.y());
            });
    connect(Sea, &TImageControl::MouseMove, this,
            [this](TShiftState shift, QPoint pos) { SeaMouseMove(shift, pos.x(), pos.y()); });
    connect(Sea, &TImageControl::DblClick, this, &TFSEA::SeaDblClick);
    connect(LocBot, &TImageControl::MouseDown, this,
            [this](Qt::MouseButton button, TShiftState shift, QPoint pos) {
                SeaMouseDown(button, shift, pos.x(), pos.y());
            });
    connect(LocBot, &TImageControl::MouseMove, this,
            [this](TShiftState shift, QPoint pos) { LocBotMouseMove(shift, pos.x(), pos.y()); });
    connect(LocBot, &TImageControl::DblClick, this, &TFSEA::SeaDblClick);
    connect(Sea2, &TImageControl::MouseDown, this,
            [this](Qt::MouseButton button, TShiftState shift, QPoint pos) {
                Sea2MouseDown(button, shift, pos.x(), pos.y());
            });

    ConnectRedrawTimer(Situation, &TFSEA::SituationTimer);
    ConnectRedrawTimer(Timer1, &TFSEA::Timer1Timer);
}

// A redraw pass runs the event loop at its end, so a handler that starts
// the game loop ("Начать игру") may run inside it, and the whole battle
// with it. Qt never fires a timer again while its own slot runs; a pass run
// in the slot would stop its board's redraws for the whole battle, while
// the computer's aim waits on them (a sunk ship leaves the aim only when
// the player board's pass clears it). So the timeout only posts the pass,
// which runs from the event queue, where passes nest inside one another
// and inside handlers. A pass still queued when its timer is stopped is
// dropped: a stopped timer redraws nothing.
void TFSEA::ConnectRedrawTimer(QTimer* timer, void (TFSEA::*pass)())
{
    connect(timer, &QTimer::timeout, this, [this, timer, pass] {
        QMetaObject::invokeMethod(
            this,
            [this, timer, pass] {
                if (timer->isActive())
                    (this->*pass)();
            },
            Qt::QueuedConnection);
    });
}

void TFSEA::FormCreate()
{
    SetUpBoards();
}

void TFSEA::SetGameTitle()
{
    setWindowTitle(QStringLiteral("Бурунец,") + LevelName + QLatin1Char(' ') + PlayerName);
}

void TFSEA::SyncMenuTwins()
{
    N8->setVisible(Button1->isVisibleTo(ClientArea));
    N9->setVisible(Button4->isVisibleTo(ClientArea));
}

void TFSEA::SetLevelMenuEnabled(bool enabled)
{
    N10->menuAction()->setEnabled(enabled);
}

void TFSEA::ExplosionSound()
{
    if (!N4->isChecked())
        return;
    PlayExplosionSound(Speaker, Random);
}

// "Выход": the stop flag, then a few passes of message handling so a game
// running further down the stack sees the flag and ends as a stopped game,
// then the close: at once from the main loop, else when that game returns.
void TFSEA::N2Click()
{
    if (Leaving)
        return;
    Leaving = true;
    StopRequested = true;
    for (int pass = 0; pass < LeavingPasses; ++pass)
        QCoreApplication::processEvents();
    CloseAllowed = true;
    Leaving = false;
    if (GamesRunning == 0)
        close();
}

void TFSEA::N16Click()
{
    StopRequested = true;
    Sea2->setEnabled(false);
}

// The tick has already flipped: the item is checkable.
void TFSEA::N4Click()
{
    Speaker.Off();
}

void TFSEA::ChooseLevel(QAction* item, TLevel level, std::int32_t slack)
{
    item->setChecked(true);
    SpacingSlack = slack;
    LevelIndex = std::uint8_t(level);
    LevelName = item->text();
    SetGameTitle();
    SpeakLevel();
}

void TFSEA::N11Click()
{
    ChooseLevel(N11, Yunga, 5);
}

void TFSEA::N12Click()
{
    ChooseLevel(N12, Matros, 3);
}

void TFSEA::N13Click()
{
    ChooseLevel(N13, Kapitan, 0);
}

void TFSEA::N19Click()
{
    ChooseLevel(N19, Neptun, 0);
}

void TFSEA::N15Click()
{
    ShowHallOfFame(LevelIndex);
}

void TFSEA::N6Click()
{
    ShowSplash();
}

// A close from the window manager leaves through "Выход", so a running game
// ends as a stopped one. The handler runs from the event loop, not from
// inside this close. Once "Выход" has decided, the close waits for the game.
void TFSEA::closeEvent(QCloseEvent* event)
{
    if (CloseAllowed && GamesRunning == 0) {
        event->accept();
        return;
    }
    event->ignore();
    if (Leaving || LeaveQueued || CloseAllowed)
        return;
    LeaveQueued = true;
    QMetaObject::invokeMethod(this, &TFSEA::N2Click, Qt::QueuedConnection);
}

TLevel TFSEA::THostLink::CheckedLevel() const
{
    if (Window.N11->isChecked())
        return Yunga;
    if (Window.N13->isChecked())
        return Kapitan;
    if (Window.N19->isChecked())
        return Neptun;
    return Matros;
}

int TFSEA::THostLink::SpacingSlack() const
{
    return Window.SpacingSlack;
}

void TFSEA::THostLink::ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}

void TFSEA::THostLink::WaitForMoreMessages()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TFSEA::THostLink::SetAimingLabelVisible(bool visible)
{
    Window.Label3->setVisible(visible);
}

void TFSEA::THostLink::PlayExplosion(int col, int row)
{
    Window.PlayExplosion(Window.Sea, col, row);
}

void TFSEA::THostLink::DrawShotMarker(int col, int row)
{
    Window.ComputerTarget = QPoint(col, row);
    Window.DrawShotMarker(Window.Sea, col, row);
}

void TFSEA::THostLink::RedrawPlayerBoard()
{
    Window.RedrawBoardState(Window.Sea, Window.PlayerBoard);
}

#include "library/messwnd.h"

#include "common/bgrcolor.h"
#include "common/windowplacement.h"
#include "library/bevel.h"
#include "library/compositing.h"
#include "library/hostapp.h"
#include "library/mainreg.h"
#include "library/textconv.h"
#include "library/vestel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

// The game unloads this library after every message, so no text here is a
// QStringLiteral: a literal's characters stay in the library's own memory,
// and any copy Qt kept past the call would point into a library that is
// gone. Every string is built on the heap instead.

TFVestel* FVestel = nullptr;
std::uint32_t BlinkColor = 0;

const std::array<QPoint, 134> ModernOutline = {{
    {95, 42}, {88, 39}, {79, 38}, {69, 38}, {56, 38}, {49, 43}, {41, 48}, {35, 56}, {32, 63}, {32, 72},
    {34, 82}, {35, 86}, {31, 87}, {26, 91}, {26, 99}, {32, 105}, {40, 107}, {41, 107}, {36, 110}, {30, 117},
    {30, 124}, {33, 132}, {37, 137}, {44, 142}, {52, 148}, {57, 151}, {55, 153}, {52, 164}, {54, 169}, {59, 175},
    {67, 180}, {74, 183}, {88, 184}, {98, 184}, {103, 182}, {114, 179}, {123, 177}, {127, 173}, {130, 171}, {137, 177},
    {154, 182}, {163, 182}, {169, 178}, {175, 171}, {178, 175}, {185, 181}, {193, 185}, {204, 185}, {211, 177}, {212, 176},
    {221, 186}, {229, 192}, {241, 195}, {257, 197}, {282, 193}, {288, 188}, {296, 179}, {300, 175}, {306, 181}, {318, 187},
    {330, 191}, {348, 192}, {362, 190}, {373, 186}, {383, 176}, {386, 173}, {392, 176}, {406, 184}, {423, 184}, {435, 179},
    {443, 171}, {448, 158}, {447, 152}, {454, 150}, {461, 145}, {469, 137}, {470, 128}, {470, 116}, {467, 108}, {463, 100},
    {467, 95}, {470, 87}, {470, 78}, {467, 71}, {463, 66}, {458, 62}, {450, 60}, {441, 57}, {431, 57}, {419, 58},
    {411, 61}, {412, 59}, {409, 48}, {404, 42}, {395, 35}, {389, 31}, {382, 28}, {374, 29}, {367, 29}, {360, 30},
    {358, 30}, {356, 23}, {349, 17}, {342, 11}, {335, 7}, {322, 5}, {309, 5}, {297, 6}, {289, 9}, {279, 14},
    {270, 19}, {265, 24}, {263, 21}, {256, 14}, {247, 9}, {238, 6}, {224, 5}, {210, 5}, {201, 7}, {194, 10},
    {185, 15}, {176, 21}, {168, 26}, {167, 28}, {162, 24}, {156, 19}, {148, 17}, {140, 16}, {135, 16}, {123, 19},
    {114, 23}, {106, 28}, {101, 35}, {96, 43},
}};

namespace {

constexpr int MainTextRightMargin = 8;

QFont PixelFont(const char* family, QFont::StyleHint hint, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor TextColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::ButtonText);
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QLabel* TransparentLabel(const char* caption, const QRect& place, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setGeometry(place);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFVestel::TFVestel()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , SeeThrough(ScreenComposites())
{
    // Where the windowing system composites, the pixels between the hatch
    // lines are see-through and show the live desktop.
    if (SeeThrough)
        setAttribute(Qt::WA_TranslucentBackground);
    CreateComponents();
    FormCreate();
}

void TFVestel::CreateComponents()
{
    setWindowTitle(QString::fromLatin1("***"));
    setFont(PixelFont("MS Sans Serif", QFont::SansSerif, 11, false));

    Bevel2 = new TBevel(TBevel::TShape::Frame, TBevel::TStyle::Raised, this);
    Bevel2->setObjectName(QString::fromLatin1("Bevel2"));
    SetClientSize(QSize(427, 147));

    Label1 = TransparentLabel("****", QRect(24, 6, 397, 105),
                              PixelFont("Arial", QFont::SansSerif, 11, true), this);
    Label1->setObjectName(QString::fromLatin1("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label reaches to 6 pixels of the window's edge: its lines wrap
    // this much earlier, so that no word comes near the frame, whatever
    // the font and the scale make of the line's width.
    Label1->setContentsMargins(0, 0, MainTextRightMargin, 0);
    SetTextColour(Label1, Qt::black);

    Bevel1 = new TBevel(TBevel::TShape::TopLine, TBevel::TStyle::Lowered, this);
    Bevel1->setObjectName(QString::fromLatin1("Bevel1"));
    Bevel1->setGeometry(14, 109, 405, 13);

    Label2 = TransparentLabel(" ", QRect(24, 112, 329, 33),
                              PixelFont("Arial", QFont::SansSerif, 13, false), this);
    Label2->setObjectName(QString::fromLatin1("Label2"));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QString::fromLatin1("SpeedButton1"));
    SpeedButton1->setText(QString::fromLatin1("Ok"));
    SpeedButton1->setGeometry(367, 116, 53, 25);
    SpeedButton1->setAutoRaise(true);
    // The window itself takes every key, so that only Esc and Enter close it.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    QFont caption = PixelFont("Times New Roman", QFont::Serif, 13, true);
    caption.setUnderline(true);
    SpeedButton1->setFont(caption);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFVestel::SpeedButton1Click);

    vesteltimer1 = new QTimer(this);
    vesteltimer1->setObjectName(QString::fromLatin1("vesteltimer1"));
    vesteltimer1->setTimerType(Qt::PreciseTimer);
    vesteltimer1->setInterval(500);
    connect(vesteltimer1, &QTimer::timeout, this, &TFVestel::vesteltimer1Timer);
    vesteltimer1->start();
}

void TFVestel::SetClientSize(const QSize& size)
{
    setFixedSize(size);
    Bevel2->setGeometry(QRect(QPoint(0, 0), size));
}

void TFVestel::FormCreate()
{
    // The window never erases its background: paintEvent covers every
    // pixel with the canvas, and the labels lie on it transparently.
    setAttribute(Qt::WA_OpaquePaintEvent);
    try {
        if (SameTextAsciiCase(ReadSetting(QString::fromLatin1("Modern")), u"Yes"))
            ApplyModernLook();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString::fromLatin1("vestel"), QString::fromUtf8(error.what()));
    }
}

void TFVestel::ApplyModernLook()
{
    for (QWidget* moved : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                           static_cast<QWidget*>(Bevel1)})
        moved->move(moved->pos() + QPoint(50, 20));
    SpeedButton1->move(SpeedButton1->pos() + QPoint(20, 20));
    SetClientSize(size() + QSize(50, 50));
    // Outside the outline the window is not there at all: it shows and
    // takes no clicks, so they reach the window beneath.
    const QPolygon outline(QList<QPoint>(ModernOutline.begin(), ModernOutline.end()));
    const QRegion inside(outline, Qt::OddEvenFill);
    setMask(inside);
    // A window system that takes the mask for input only (Wayland) shows
    // what is painted: the children are cut to the outline as well.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setMask(inside.translated(-child->pos()));
}

void TFVestel::TakeBackground()
{
    const qreal ratio = devicePixelRatioF();
    Canvas = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    Canvas.setDevicePixelRatio(ratio);
    if (SeeThrough)
        Canvas.fill(Qt::transparent);
    else
        DrawScreenBeneath();
}

void TFVestel::DrawScreenBeneath()
{
    Canvas.fill(Qt::black);
    QScreen* const where = screen();
    if (!where)
        return;
    // Without a compositor a see-through window shows black, so the window
    // keeps its own copy of what lies beneath it. Offscreen this is black.
    const QPoint offset = pos() - where->geometry().topLeft();
    const QPixmap beneath = where->grabWindow(0, offset.x(), offset.y(), width(), height());
    if (beneath.isNull())
        return;
    QPainter painter(&Canvas);
    painter.drawPixmap(QRect(QPoint(0, 0), size()), beneath);
}

// The hatch is laid in device pixels, the finest the screen has: every
// pixel whose coordinates add up to an even number takes the pen colour.
void TFVestel::filledimage()
{
    if (Canvas.isNull())
        return;
    const QRgb pen = PenColour.rgb();
    for (int y = 0; y < Canvas.height(); ++y) {
        auto* const line = reinterpret_cast<QRgb*>(Canvas.scanLine(y));
        for (int x = y % 2; x < Canvas.width(); x += 2)
            line[x] = pen;
    }
    if (!mask().isEmpty()) {
        // Outside the Modern outline nothing is there, not even the hatch.
        QPainter painter(&Canvas);
        painter.setClipRegion(QRegion(rect()).subtracted(mask()));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rect(), Qt::transparent);
    }
    update();
}

void TFVestel::vesteltimer1Timer()
{
    const QColor blink = ToQColor(BlinkColor);
    SetTextColour(SpeedButton1, TextColour(SpeedButton1) == blink ? Label1->palette().color(QPalette::WindowText)
                                                                  : blink);
}

void TFVestel::SpeedButton1Click()
{
    close();
}

void TFVestel::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        break;
    default:
        event->ignore();
    }
}

void TFVestel::FormClose()
{
    vesteltimer1->stop();
}

bool TFVestel::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        filledimage();
    return QDialog::event(event);
}

void TFVestel::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        AttachToHostWindow(*this);
        TakeBackground();
        // A compositor may leave a new window inactive (one with no
        // keyboard, or one that keeps the focus where it was): the hatch
        // is there from the start, and each activation lays it again.
        filledimage();
        // A modal message takes the focus, so Esc and Enter reach it at once.
        activateWindow();
    }
    QDialog::showEvent(event);
}

void TFVestel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The canvas replaces what is there, see-through pixels included.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (Canvas.isNull())
        painter.fillRect(rect(), SeeThrough ? Qt::transparent : Qt::black);
    else
        painter.drawImage(rect(), Canvas);
}

void TFVestel::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void TFVestel::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

namespace {

void CentreOnPrimaryScreen(QWidget& window)
{
    const QScreen* const primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect screen = primary->geometry();
    window.move(screen.x() + screen.width() / 2 - window.width() / 2,
                screen.y() + screen.height() / 2 - window.height() / 2);
}

// A negative size stands for its magnitude, as a negative font height does
// on Windows; 0 means no size, and the main text keeps its own.
int MainTextPoints(std::int32_t fontSize)
{
    const std::int64_t magnitude = std::abs(std::int64_t{fontSize});
    return static_cast<int>(std::min<std::int64_t>(magnitude, std::numeric_limits<int>::max()));
}

void ShowMessageWindow(const char* text, const char* secondText, std::uint32_t penColour,
                       std::uint32_t fontColour, std::int32_t fontSize)
{
    const THostApplication host;
    if (!host.CanShowWindows())
        return;

    const auto window = std::make_unique<TFVestel>();
    TFVestel* const outer = FVestel;
    FVestel = window.get();
    const auto restore = qScopeGuard([outer] { FVestel = outer; });

    CentreOnPrimaryScreen(*FVestel);

    FVestel->Label1->setText(DecodeCallerText(text));
    if (const int points = MainTextPoints(fontSize)) {
        QFont font = FVestel->Label1->font();
        font.setPointSize(points);
        FVestel->Label1->setFont(font);
    }
    SetTextColour(FVestel->Label1, ToQColor(fontColour));

    FVestel->Label2->setText(DecodeCallerText(secondText));
    SetTextColour(FVestel->Label2, ToQColor(fontColour));

    BlinkColor = fontColour != 0 ? 0x000000 : 0xFFFFFF;
    SetTextColour(FVestel->SpeedButton1, ToQColor(fontColour));
    FVestel->SetPenColour(ToQColor(penColour));

    FVestel->exec();
}

} // namespace

extern "C" VESTEL_API void VESTEL_CALL showvestel(const char* text, const char* secondText,
                                                  uint32_t penColour, uint32_t fontColour,
                                                  int32_t fontSize)
{
    // A C host cannot catch a C++ exception; a call that fails (out of
    // memory) returns as though the window had been closed.
    try {
        ShowMessageWindow(text, secondText, penColour, fontColour, fontSize);
    } catch (...) {
    }
}

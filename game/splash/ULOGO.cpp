#include "game/splash/ULOGO.h"

#include "common/bgrcolor.h"
#include "common/windowplacement.h"
#include "resources/artpixmap.h"

#include <algorithm>

#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

TFLOGO* SplashForm = nullptr;

namespace {

constexpr int ClientWidth = 231;
constexpr int ClientHeight = 184;
int ShowMilliseconds = SplashShowMilliseconds;
// How long the first paint may wait for the window system to map the window
// when no event loop runs yet; the splash goes on either way.
constexpr int FirstPaintWaitMilliseconds = 500;

// "MS Sans Serif" as the window was designed; the fallback carries Cyrillic.
QFont SplashFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* NewLabel(QWidget* parent, const QString& text, QPoint at, std::uint32_t colour, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

// The raised frame drawn over the grades along the window's edge: a light
// line and a dark line offset by one pixel, as a ridge standing out.
class TRaisedFrame : public QWidget {
public:
    explicit TRaisedFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect box = rect();
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(box.adjusted(0, 0, -2, -2));
    }
};

// Paints the window at once. Before the program's event loop runs, the
// window system may not have mapped it yet: then wait for its first paint,
// handling no input, so the splash shows during a slow start.
void PaintAtOnce(TFLOGO* form)
{
    const QWindow* window = form->windowHandle();
    if (window && window->isExposed()) {
        form->repaint();
        return;
    }
    if (QThread::currentThread()->loopLevel() > 0)
        return;  // the running loop paints it as soon as it is mapped
    QEventLoop wait;
    QObject::connect(form, &TFLOGO::painted, &wait, &QEventLoop::quit);
    QTimer::singleShot(FirstPaintWaitMilliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

TFLOGO::TFLOGO()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("FLOGO"));
    // Shown beside the main window, never in its way: no focus, and its
    // closing never ends the program.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setFont(SplashFont(11));
    setFixedSize(ClientWidth, ClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Image2 = new QLabel(this);
    Image2->setGeometry(rect());

    Bevel1 = new TRaisedFrame(this);
    Bevel1->setGeometry(rect());

    Image1 = new QLabel(this);
    Image1->setGeometry(24, 11, 74, 142);
    Image1->setScaledContents(true);
    Image1->setPixmap(LoadArtPixmap(QStringLiteral("logo"), devicePixelRatio()));

    Label1 = NewLabel(this, QStringLiteral("Бурунец"), {84, 41}, 0x008000, SplashFont(19, true));
    Label2 = NewLabel(this, QStringLiteral("Морской бой для одного игрока"), {23, 157}, 0x00FFFF,
                      SplashFont(11));
    Label3 = NewLabel(this, QStringLiteral("Версия 1.0"), {156, 92}, 0x0000FF, SplashFont(11));
    Label4 = NewLabel(this, QStringLiteral("© 2026 команда Бурунца"), {54, 168}, 0x00FFFF,
                      SplashFont(11));

    Timer1 = new QTimer(this);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(ShowMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TFLOGO::Timer1Timer);
    Timer1->start();
}

// Each row is one colour from x = 0 to the last column, so rows are filled
// as they are rather than drawn.
void TFLOGO::FormShow()
{
    QImage grades(ClientWidth, ClientHeight, QImage::Format_RGB32);
    int a = 255;
    for (int y = 0; y < grades.height(); ++y) {
        // Green wraps modulo 256 below blue 180: the grades are two ramps, not one.
        const QRgb colour = qRgb(50, (180 - a) & 0xFF, a);
        a = std::max(a - 1, 10);
        auto* row = reinterpret_cast<QRgb*>(grades.scanLine(y));
        std::fill(row, row + grades.width(), colour);
    }
    Image2->setPixmap(QPixmap::fromImage(grades));
}

void TFLOGO::Timer1Timer()
{
    close();
    Timer1->stop();
    CloseSplash();
}

void TFLOGO::showEvent(QShowEvent* event)
{
    AttachToHostWindow(*this);
    FormShow();
    QWidget::showEvent(event);
}

void TFLOGO::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    emit painted();
}

void ShowSplash()
{
    if (SplashForm)
        return;
    OpenSplash();
    PaintSplashAtOnce();
}

void OpenSplash()
{
    if (SplashForm)
        return;
    SplashForm = new TFLOGO;
    SplashForm->show();
    // At start the main window comes after the splash and would cover it.
    TShowOverHostWhenShown::Apply(*SplashForm);
}

void PaintSplashAtOnce()
{
    if (SplashForm)
        PaintAtOnce(SplashForm);
}

void SetSplashShowMilliseconds(int milliseconds)
{
    ShowMilliseconds = milliseconds;
}

void CloseSplash()
{
    if (!SplashForm)
        return;
    TFLOGO* form = SplashForm;
    SplashForm = nullptr;
    form->close();
    // Deferred: this may run inside the window's own timer event.
    form->deleteLater();
}

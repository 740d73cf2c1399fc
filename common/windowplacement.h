#pragma once
// Where the program's windows appear. On X11 a window places itself; on
// Wayland only the compositor does, and it places a dialog over or beside
// the window given as its transient parent.

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

inline bool CompositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The program's main window as the one to place a dialog over: the window
// with the focus, else the first ordinary window that is shown.
inline QWindow* HostWindow(const QWindow* except)
{
    if (QWindow* focused = QGuiApplication::focusWindow(); focused && focused != except)
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window != except && window->isVisible() && window->type() == Qt::Window)
            return window;
    return nullptr;
}

// On Wayland, makes the program's main window the transient parent of
// window, so that the compositor places it with the main window. Called
// from the window's showEvent: the native window exists, not yet mapped.
inline void AttachToHostWindow(QWidget& window)
{
    QWindow* const handle = window.windowHandle();
    if (!CompositorPlacesWindows() || !handle || handle->transientParent())
        return;
    if (QWindow* host = HostWindow(handle))
        handle->setTransientParent(host);
}

// On Wayland, a window shown before the program's main window exists has
// no transient parent: the compositor places it by its own rule, and the
// main window that comes after may cover it. This shows such a window again
// as the main window's child the moment the main window is on the screen.
// Only for windows that are not modal: hiding a modal one ends its loop.
class TShowOverHostWhenShown : public QObject {
public:
    static void Apply(QWidget& window)
    {
        const QWindow* handle = window.windowHandle();
        if (!CompositorPlacesWindows() || !handle || handle->transientParent())
            return;
        qApp->installEventFilter(new TShowOverHostWhenShown(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        auto* host = qobject_cast<QWindow*>(watched);
        if (!host || host == Window->windowHandle() || host->type() != Qt::Window || !host->isExposed())
            return false;
        qApp->removeEventFilter(this);
        // After the expose has been handled: the host has its first picture
        // then, and the compositor maps the child over a mapped parent.
        QTimer::singleShot(0, this, [this, host = QPointer<QWindow>(host)] {
            if (host && Window->isVisible()) {
                Window->hide();
                Window->windowHandle()->setTransientParent(host);
                Window->show();
            }
            deleteLater();
        });
        return false;
    }

private:
    explicit TShowOverHostWhenShown(QWidget& window) : QObject(&window), Window(&window) {}

    QWidget* Window;
};

// How wide a window must be for a title bar to show its whole title. Title
// bars centre the title between their buttons and cut it where it meets
// them, so the buttons' room counts on both sides. The title is measured in
// the platform's title font, bold as title bars draw it, and no smaller than
// Qt's own Wayland title bar draws it (14 pixels).
inline int WidthForWholeTitle(const QString& title)
{
    // Room for a close, a maximise and a minimise button with their spacing
    // and the bar's margin: 3 × 24 + 24 pixels covers Breeze, Adwaita and Qt's own.
    constexpr int ButtonsRoom = 96;
    constexpr int LeastTitlePixels = 14;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (QFontInfo(font).pixelSize() < LeastTitlePixels)
        font.setPixelSize(LeastTitlePixels);
    return QFontMetrics(font).horizontalAdvance(title) + 2 * ButtonsRoom;
}

// Centres a framed window, title bar and borders included, on the available
// area of screen. The frame is known only once the window manager has
// framed the window: until then the frame of the active window (the same
// window manager's) stands in for it, and the window is centred again the
// moment its own frame is known.
class TFrameCentring : public QObject {
public:
    static void Apply(QWidget& window, const QScreen* screen)
    {
        if (CompositorPlacesWindows() || !screen)
            return;
        auto* centring = new TFrameCentring(window, screen->availableGeometry());
        centring->Centre(FrameOfActiveWindow());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move && Window.frameGeometry() != Window.geometry()) {
            Window.removeEventFilter(this);
            Centre(FrameMargins(Window));
            deleteLater();
        }
        return false;
    }

private:
    TFrameCentring(QWidget& window, const QRect& area) : QObject(&window), Window(window), Area(area)
    {
        window.installEventFilter(this);
    }

    static QMargins FrameMargins(const QWidget& window)
    {
        const QRect frame = window.frameGeometry(), client = window.geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    }

    static QMargins FrameOfActiveWindow()
    {
        const QWidget* active = QApplication::activeWindow();
        return active ? FrameMargins(*active) : QMargins();
    }

    // Before the window is shown move() places its frame's corner; after, too.
    void Centre(const QMargins& frame)
    {
        const QSize size = Window.size().grownBy(frame);
        Window.move(Area.x() + (Area.width() - size.width()) / 2,
                    Area.y() + (Area.height() - size.height()) / 2);
    }

    QWidget& Window;
    QRect Area;
};

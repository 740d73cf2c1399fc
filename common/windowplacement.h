#pragma once
// Where the program's windows appear. On X11 a window places itself; on
// Wayland only the compositor does, and it places a dialog over or beside
// the window given as its transient parent.

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

/*
 * Judges by the name of Qt's platform, and asks the X server only on xcb in builds with X11
 * support.
 */
#include "library/compositing.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb) && defined(VESTEL_WITH_X11)
#include <X11/Xlib.h>
#endif

namespace {

#if QT_CONFIG(xcb) && defined(VESTEL_WITH_X11)
// An X11 compositing manager owns the selection _NET_WM_CM_S<screen>.
bool X11Composites()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* const display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // Screen 0 gives "_NET_WM_CM_S0".
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    // False creates a missing atom, so the selection's owner is what decides.
    const Atom atom = XInternAtom(display, selection.constData(), False);
    return atom != None && XGetSelectionOwner(display, atom) != None;
}
#endif

} // namespace

bool ScreenComposites()
{
    // Without an application object there is no platform to ask about.
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
    // The prefix also matches variants such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#if QT_CONFIG(xcb) && defined(VESTEL_WITH_X11)
    if (platform == QLatin1String("xcb"))
        return X11Composites();
#endif
    return false;
}

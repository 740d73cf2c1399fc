/*
 * Decides through environment variables how Qt gets its Wayland window frames, so the calls must
 * come in order. StartWithoutOpenGl asks the compositor, over a short connection of its own,
 * whether it draws frames, and if so sets FramesVariable to 1. DrawFramesWithoutOpenGl later reads
 * that variable: a nonzero number makes it return, otherwise it names the program's own plugin in
 * IntegrationVariable. Built without Wayland support, the compositor's answer is a plain false.
 */
#include "game/glfreestart.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#ifdef KELVORA_HAVE_WAYLAND
#include <wayland-client-protocol.h>

#include <QLibrary>

#include <cstring>

namespace {

// The Wayland client library, loaded only where a compositor's socket is
// there to ask: on X11 the program maps no more libraries than before.
struct TWaylandClient {
    wl_display* (*Connect)(const char*);
    int (*Roundtrip)(wl_display*);
    void (*Disconnect)(wl_display*);
    wl_proxy* (*MarshalFlags)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, ...);
    uint32_t (*GetVersion)(wl_proxy*);
    int (*AddListener)(wl_proxy*, void (**)(void), void*);
    void (*Destroy)(wl_proxy*);
    const wl_interface* RegistryInterface;

    bool Load()
    {
        // Version 0 picks libwayland-client.so.0. The QLibrary going out of scope does not unload
        // the library, so the resolved pointers stay good after Load returns.
        QLibrary library(QStringLiteral("wayland-client"), 0);
        return Resolve(library, "wl_display_connect", Connect) && Resolve(library, "wl_display_roundtrip", Roundtrip)
            && Resolve(library, "wl_display_disconnect", Disconnect)
            && Resolve(library, "wl_proxy_marshal_flags", MarshalFlags)
            && Resolve(library, "wl_proxy_get_version", GetVersion)
            && Resolve(library, "wl_proxy_add_listener", AddListener) && Resolve(library, "wl_proxy_destroy", Destroy)
            && Resolve(library, "wl_registry_interface", RegistryInterface);
    }

    // The registry of display, as wl_display_get_registry makes it.
    wl_proxy* Registry(wl_display* display) const
    {
        auto* proxy = reinterpret_cast<wl_proxy*>(display);
        // The nullptr stands in the argument list for the id of the new object, which the library
        // fills in itself.
        return MarshalFlags(proxy, WL_DISPLAY_GET_REGISTRY, RegistryInterface, GetVersion(proxy), 0, nullptr);
    }

private:
    template <typename T>
    static bool Resolve(QLibrary& library, const char* name, T& to)
    {
        to = reinterpret_cast<T>(library.resolve(name));
        return to != nullptr;
    }
};

// Runs once for each global the compositor announces, inside Roundtrip; found is the pointer
// handed to AddListener. It is only ever set to true, so the order of the globals does not matter.
void NoteGlobal(void* found, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool*>(found) = true;
}

// Does nothing but must exist: libwayland aborts when an event arrives whose listener entry is
// null.
void IgnoreRemoval(void*, wl_registry*, uint32_t) { }

wl_registry_listener GlobalsListener { NoteGlobal, IgnoreRemoval };

// The socket the Wayland client library would connect to, as it finds it.
QString CompositorSocket()
{
    // A relative name is taken inside the runtime folder: wayland-0 with /run/user/1000 gives
    // /run/user/1000/wayland-0. Without that folder the result is empty, which the caller takes as
    // no compositor.
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (name.startsWith(QLatin1Char('/')))
        return name;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

} // namespace

bool CompositorDrawsFrames()
{
    // Connecting would use up the inherited descriptor and leave Qt none.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    const QString socket = CompositorSocket();
    TWaylandClient client {};
    if (socket.isEmpty() || !QFileInfo::exists(socket) || !client.Load())
        return false;
    wl_display* display = client.Connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    wl_proxy* registry = client.Registry(display);
    client.AddListener(registry, reinterpret_cast<void (**)(void)>(&GlobalsListener), &found);
    // Blocks until the compositor has answered everything sent so far, so its globals have reached
    // NoteGlobal before found is read.
    client.Roundtrip(display);
    client.Destroy(registry);
    client.Disconnect(display);
    return found;
}
#else
bool CompositorDrawsFrames()
{
    return false;
}
#endif

namespace {

const char FramesVariable[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
const char IntegrationVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

} // namespace

void StartWithoutOpenGl()
{
    // Being set is enough, even to 0 or to nothing.
    if (qEnvironmentVariableIsSet(FramesVariable) || qEnvironmentVariableIsSet(IntegrationVariable))
        return;
    if (CompositorDrawsFrames())
        qputenv(FramesVariable, QByteArrayLiteral("1"));
}

void DrawFramesWithoutOpenGl([[maybe_unused]] const QStringList& folders)
{
#ifdef KELVORA_FRAMES_PLUGIN
    // Qt reads its frames setting as a number, and draws frames unless it is
    // one other than 0.
    if (QGuiApplication::platformName() != QLatin1String("wayland") || qEnvironmentVariableIsSet(IntegrationVariable)
        || qEnvironmentVariableIntValue(FramesVariable) != 0 || qstrcmp(qVersion(), QT_VERSION_STR) != 0)
        return;
    for (const QString& folder : folders) {
        // Only by an absolute path, as every library the program loads.
        if (!QDir::isAbsolutePath(folder) || !QFileInfo::exists(QDir(folder).filePath(QStringLiteral(KELVORA_FRAMES_PLUGIN))))
            continue;
        // Reached only once the plugin file is known to exist, so Qt is never pointed at an
        // integration that no folder holds.
        QCoreApplication::addLibraryPath(folder);
        // The key the plugin gives in waylandframes/framesintegration.json.
        qputenv(IntegrationVariable, QByteArrayLiteral("kelvora-frames"));
        return;
    }
#endif
}

#include "game/glfreestart.h"

#include <QByteArray>

#ifdef KELVORA_HAVE_WAYLAND
#include <wayland-client.h>

#include <cstring>

namespace {

void NoteGlobal(void* found, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool*>(found) = true;
}

void IgnoreRemoval(void*, wl_registry*, uint32_t) { }

const wl_registry_listener GlobalsListener { NoteGlobal, IgnoreRemoval };

} // namespace

bool CompositorDrawsFrames()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &GlobalsListener, &found);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
}
#else
bool CompositorDrawsFrames()
{
    return false;
}
#endif

void StartWithoutOpenGl()
{
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")
        || qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        return;
    if (CompositorDrawsFrames())
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", QByteArrayLiteral("1"));
}

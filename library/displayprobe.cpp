#include "library/displayprobe.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

// No text here is a literal that Qt could keep: the library is unloaded
// after every call (see messwnd.cpp).

namespace {

// What Qt would try, in its order: the platforms the environment names,
// or else those it tries by itself on these systems.
QStringList CandidatePlatforms()
{
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString platforms = named.isEmpty() ? QString::fromLatin1("wayland;xcb") : named;
    QStringList names;
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    return names;
}

bool PluginHasKey(const QString& file, const QString& key)
{
    const QJsonObject data = QPluginLoader(file).metaData().value(QLatin1String("MetaData")).toObject();
    for (const QJsonValue& value : data.value(QLatin1String("Keys")).toArray())
        if (value.toString().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Looks through the folders Qt loads platform plugins from, reading only
// their metadata; none is loaded.
bool HasPlatformPlugin(const QString& key)
{
    QStringList folders;
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!own.isEmpty())
        folders << own;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QLatin1String("/platforms");
    for (const QString& folder : folders)
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            if (QLibrary::isLibrary(file.fileName()) && PluginHasKey(file.filePath(), key))
                return true;
    return false;
}

bool XServerAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

QString WaylandSocketPath()
{
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QString::fromLatin1("wayland-0"));
    if (QDir::isAbsolutePath(name))
        return name;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

bool CompositorAnswers()
{
    // A socket the compositor handed over when it started this program.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    const QByteArray path = QFile::encodeName(WaylandSocketPath());
    sockaddr_un address {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking: a compositor too busy to take the call does not answer.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

bool PlatformOpens(const QString& name)
{
    const bool display = name == QLatin1String("xcb");
    const bool wayland = name.startsWith(QLatin1String("wayland"));
    const bool headless = name == QLatin1String("offscreen") || name == QLatin1String("minimal");
    // Others (a frame buffer, a VNC server, a bare GPU) cannot be asked.
    if (!display && !wayland && !headless)
        return false;
    if (!HasPlatformPlugin(name))
        return false;
    return headless || (display ? XServerAnswers() : CompositorAnswers());
}

} // namespace

bool CanOpenDisplay()
{
    const QStringList candidates = CandidatePlatforms();
    return std::any_of(candidates.begin(), candidates.end(), PlatformOpens);
}

#else

bool CanOpenDisplay()
{
    return true;
}

#endif

#include "library/displayprobe.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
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

// How long a display server may take to answer the probe. A server that
// takes the call and never answers would otherwise hold the caller for
// good, inside xcb_connect or in Qt's first round trip to a compositor.
constexpr int AnswerMilliseconds = 2000;

// Waits for `events` on the socket until the deadline.
bool WaitFor(int socket, short events, const QDeadlineTimer& deadline)
{
    pollfd wanted {socket, events, 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (wanted.revents & events);
    }
}

class TSocket {
public:
    explicit TSocket(int descriptor) : Descriptor(descriptor) {}
    ~TSocket()
    {
        if (Descriptor >= 0)
            ::close(Descriptor);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    bool IsOpen() const { return Descriptor >= 0; }

    bool Send(QByteArrayView bytes, const QDeadlineTimer& deadline) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t sent = ::send(Descriptor, bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (sent > 0)
                done += sent;
            else if (sent == 0 || (errno != EAGAIN && errno != EINTR) || !WaitFor(Descriptor, POLLOUT, deadline))
                return false;
        }
        return true;
    }
    // What arrives next, empty when nothing comes before the deadline or the peer hangs up.
    QByteArray Receive(const QDeadlineTimer& deadline) const
    {
        char bytes[512];
        for (;;) {
            const ssize_t got = ::recv(Descriptor, bytes, sizeof bytes, 0);
            if (got > 0)
                return QByteArray(bytes, got);
            if (got == 0 || (errno != EAGAIN && errno != EINTR) || !WaitFor(Descriptor, POLLIN, deadline))
                return QByteArray();
        }
    }

private:
    int Descriptor;
};

// A non-blocking stream socket connected to a local socket, the abstract
// one of that name where `abstract`; -1 when nobody takes the call at once.
int ConnectLocal(const QByteArray& path, bool abstract)
{
    sockaddr_un address {};
    const qsizetype start = abstract ? 1 : 0;
    if (path.isEmpty() || size_t(start + path.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + start, path.constData(), size_t(path.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1));
    // Non-blocking: a server too busy to take the call does not answer.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

int ConnectTcp(const QByteArray& host, int port, const QDeadlineTimer& deadline)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &addresses) != 0)
        return -1;
    int connected = -1;
    for (addrinfo* address = addresses; address && connected < 0; address = address->ai_next) {
        const int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                    address->ai_protocol);
        if (socket < 0)
            continue;
        int error = 0;
        socklen_t size = sizeof error;
        const bool done = ::connect(socket, address->ai_addr, address->ai_addrlen) == 0
            || (errno == EINPROGRESS && WaitFor(socket, POLLOUT, deadline)
                && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0);
        if (done)
            connected = socket;
        else
            ::close(socket);
    }
    ::freeaddrinfo(addresses);
    return connected;
}

// The socket of the X server that DISPLAY names, as xcb would reach it.
int ConnectXServer(const QDeadlineTimer& deadline)
{
    char* parsedHost = nullptr;
    int display = 0;
    if (!xcb_parse_display(nullptr, &parsedHost, &display, nullptr))
        return -1;
    QByteArray host(parsedHost);
    std::free(parsedHost);
    QByteArray protocol;
    if (const qsizetype slash = host.indexOf('/'); slash >= 0) {
        protocol = host.first(slash);
        host = host.sliced(slash + 1);
    }
    if (protocol.isEmpty() ? host.isEmpty() || host == "unix" : protocol == "unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(display);
        const int socket = ConnectLocal(path, true);
        return socket >= 0 ? socket : ConnectLocal(path, false);
    }
    return ConnectTcp(host, 6000 + display, deadline);
}

// The server answers a connection setup, whatever it says (a welcome, a
// refusal, a request for more authentication), before the deadline.
bool XServerGreets()
{
    const QDeadlineTimer deadline(AnswerMilliseconds);
    const TSocket server(ConnectXServer(deadline));
    // Little-endian, protocol 11.0, no authorisation.
    static const char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return server.IsOpen() && server.Send(QByteArrayView(setup, sizeof setup), deadline)
        && !server.Receive(deadline).isEmpty();
}

bool XServerAnswers()
{
    if (!XServerGreets())
        return false;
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

// Messages in Wayland's wire format, in the machine's byte order: the
// object, then the size in bytes (header included) over the opcode.
QByteArray WaylandMessage(quint32 object, quint16 opcode, quint32 argument)
{
    const quint32 words[3] = {object, quint32(sizeof words) << 16 | opcode, argument};
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words);
}

// One round trip: wl_display (object 1) is asked to sync with a new
// callback (object 2), and the compositor must say that callback is done
// (its event 0) before the deadline; an error of the display (its event 0)
// is no answer.
bool CompositorRoundTrips(const TSocket& compositor, const QDeadlineTimer& deadline)
{
    constexpr quint32 Display = 1, Callback = 2;
    if (!compositor.Send(WaylandMessage(Display, 0, Callback), deadline))
        return false;
    QByteArray pending;
    for (;;) {
        const QByteArray got = compositor.Receive(deadline);
        if (got.isEmpty())
            return false;
        pending += got;
        quint32 header[2];
        while (pending.size() >= qsizetype(sizeof header)) {
            std::memcpy(header, pending.constData(), sizeof header);
            const quint32 size = header[1] >> 16, opcode = header[1] & 0xffff;
            if (header[0] == Callback && opcode == 0)
                return true;
            if ((header[0] == Display && opcode == 0) || size < sizeof header)
                return false;
            if (pending.size() < qsizetype(size))
                break;
            pending.remove(0, size);
        }
    }
}

bool CompositorAnswers()
{
    // A socket the compositor handed over when it started this program:
    // its protocol state is Qt's to begin, so it is not asked.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    const QDeadlineTimer deadline(AnswerMilliseconds);
    const TSocket compositor(ConnectLocal(QFile::encodeName(WaylandSocketPath()), false));
    return compositor.IsOpen() && CompositorRoundTrips(compositor, deadline);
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

// The check made before the library makes an application object of its
// own: the platform Qt would pick must open, or no window is tried. Each
// row sets the environment a host might run in.

#include "library/displayprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString ProbeMode = QStringLiteral("--probe");

const QList<QByteArray> Variables = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                     "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"};

// A display number that no X server holds on this machine.
QByteArray UnusedDisplay()
{
    for (int number = 900; number < 1000; ++number)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return ":" + QByteArray::number(number);
    return ":999";
}

bool WaylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
}

// A socket that listens where a compositor would, and never says a word.
class TSilentCompositor {
public:
    bool Listen(const QString& path, int backlog = 8)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return Socket >= 0 && ::bind(Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(Socket, backlog) == 0;
    }
    // Calls until the queue of calls not yet taken is full, so that the
    // next one would wait for ever; false if it never fills.
    bool FillBacklog(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        for (int call = 0; call < 64; ++call) {
            const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (caller < 0)
                return false;
            Callers.push_back(caller);
            if (::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return errno == EAGAIN;
        }
        return false;
    }
    ~TSilentCompositor()
    {
        for (const int caller : Callers)
            ::close(caller);
        if (Socket >= 0)
            ::close(Socket);
    }

private:
    int Socket = -1;
    std::vector<int> Callers;
};

} // namespace

using TEnvironment = QMap<QByteArray, QByteArray>;
Q_DECLARE_METATYPE(TEnvironment)

class TestDisplayProbe : public QObject {
    Q_OBJECT
    QMap<QByteArray, std::optional<QByteArray>> Saved;
    QTemporaryDir Runtime;
    TSilentCompositor Compositor;

private slots:
    void initTestCase()
    {
        for (const QByteArray& name : Variables)
            Saved[name] = qEnvironmentVariableIsSet(name.constData())
                ? std::optional<QByteArray>(qgetenv(name.constData()))
                : std::nullopt;
        QVERIFY(Compositor.Listen(Runtime.filePath(QStringLiteral("wayland-test"))));
    }
    void cleanup()
    {
        for (auto saved = Saved.cbegin(); saved != Saved.cend(); ++saved)
            if (saved.value())
                qputenv(saved.key().constData(), *saved.value());
            else
                qunsetenv(saved.key().constData());
    }

    void opensOnlyWhatAnswers_data()
    {
        QTest::addColumn<TEnvironment>("environment");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("needsWayland");
        const QByteArray runtime = QFile::encodeName(Runtime.path());
        const QByteArray silent = UnusedDisplay();
        QTest::newRow("nothing at all") << TEnvironment{} << false << false;
        QTest::newRow("offscreen") << TEnvironment{{"QT_QPA_PLATFORM", "offscreen"}} << true << false;
        QTest::newRow("a platform that does not exist")
            << TEnvironment{{"QT_QPA_PLATFORM", "nonsense"}, {"DISPLAY", silent}} << false << false;
        QTest::newRow("a list whose last one opens")
            << TEnvironment{{"QT_QPA_PLATFORM", "nonsense;offscreen"}} << true << false;
        QTest::newRow("an X server that does not answer") << TEnvironment{{"DISPLAY", silent}} << false << false;
        QTest::newRow("xcb named, its server silent")
            << TEnvironment{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", silent}} << false << false;
        QTest::newRow("a bogus Wayland display")
            << TEnvironment{{"WAYLAND_DISPLAY", "bogus"}, {"XDG_RUNTIME_DIR", runtime}} << false << false;
        QTest::newRow("a bogus Wayland display in a Wayland session, a silent X server")
            << TEnvironment{{"WAYLAND_DISPLAY", "bogus"}, {"XDG_RUNTIME_DIR", runtime},
                            {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", silent}}
            << false << false;
        QTest::newRow("wayland named, no compositor")
            << TEnvironment{{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", runtime}} << false << false;
        QTest::newRow("a compositor listening")
            << TEnvironment{{"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", runtime}} << true << true;
        QTest::newRow("a socket handed over by the compositor")
            << TEnvironment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}} << true << true;
        QTest::newRow("a compositor by its absolute path")
            << TEnvironment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", runtime + "/wayland-test"}}
            << true << true;
    }
    void opensOnlyWhatAnswers()
    {
        QFETCH(TEnvironment, environment);
        QFETCH(bool, opens);
        QFETCH(bool, needsWayland);
        if (needsWayland && !WaylandPluginInstalled())
            QSKIP("Qt's Wayland platform is not installed");
        for (const QByteArray& name : Variables)
            qunsetenv(name.constData());
        for (auto variable = environment.cbegin(); variable != environment.cend(); ++variable)
            qputenv(variable.key().constData(), variable.value());
        QCOMPARE(CanOpenDisplay(), opens);
    }

    // A compositor whose queue of calls is full takes no call: the probe,
    // in a child of its own, says it does not answer, and does so in time
    // (a call that waited would wait for ever).
    void compositorThatTakesNoCallDoesNotHoldTheProbe()
    {
        if (!WaylandPluginInstalled())
            QSKIP("Qt's Wayland platform is not installed");
        const QString path = Runtime.filePath(QStringLiteral("wayland-full"));
        TSilentCompositor full;
        QVERIFY(full.Listen(path, 0));
        QVERIFY2(full.FillBacklog(path), "the queue of calls never filled");
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QByteArray& name : Variables)
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), path);
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QCoreApplication::applicationFilePath(), {ProbeMode});
        const bool ended = probe.waitForFinished(20000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        QVERIFY2(ended, "the probe still waits on the compositor");
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("no display"));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().value(1) == ProbeMode) {
        std::puts(CanOpenDisplay() ? "display" : "no display");
        return 0;
    }
    TestDisplayProbe test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_displayprobe.moc"

// The check made before the library makes an application object of its
// own: the platform Qt would pick must open, or no window is tried. Each
// row sets the environment a host might run in.

#include "library/displayprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Asks CanOpenDisplay for its answer under one chosen environment after another and compares that
// with whether a display should open there. initTestCase saves the host's variables and starts the
// servers that the rows point at; each row then clears the variables, sets its own and probes on a
// thread with a deadline, and cleanup puts the saved values back. The case with a full queue
// probes in a child process instead: main, given ProbeMode as its first argument, prints the
// answer and runs no test.
const QString ProbeMode = QStringLiteral("--probe");

// Saved once, cleared before each row and restored after it. A row that sets a variable not listed
// here would leak it into the rows that follow.
const QList<QByteArray> Variables = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                     "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"};

// A display number that no X server holds on this machine. The silent
// server's display is picked from the other end, as both must be free.
QByteArray UnusedDisplay(bool fromTheTop = false)
{
    // Goes from :900 up to :999, or from :999 down to :900 when asked from the top.
    for (int step = 0; step < 100; ++step) {
        const int number = fromTheTop ? 999 - step : 900 + step;
        // Only files are looked at. The silent server's abstract socket leaves none, so a search
        // from its own end would hand out its number a second time.
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return ":" + QByteArray::number(number);
    }
    return ":999";
}

bool WaylandPluginInstalled()
{
    // Rows that must reach a compositor are skipped without this plugin, as Qt could not open
    // their platform whatever the socket answers.
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
}

// A socket that listens where a display server would, takes every call
// into its backlog and never says a word. `abstract` puts it in the
// abstract namespace, where X servers listen too, and leaves no file.
class TSilentServer {
public:
    // Nothing here accepts: the kernel completes each connection while the backlog has room, so a
    // caller sees a server that took the call and stays mute. The name, with the leading zero of
    // an abstract one, must fit in sun_path.
    bool Listen(const QByteArray& name, bool abstract = false, int backlog = 8)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // An abstract name begins with a zero byte. The address is zero-filled, so starting the
        // copy at 1 leaves that byte in place.
        const size_t start = abstract ? 1 : 0;
        std::memcpy(address.sun_path + start, name.constData(), size_t(name.size()));
        // Counts the name and no padding, because in the abstract namespace trailing zeros would
        // be part of the name. On Linux "/tmp/.X11-unix/X999" gives 2 + 1 + 19 = 22.
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(name.size()));
        Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return Socket >= 0 && ::bind(Socket, reinterpret_cast<const sockaddr*>(&address), length) == 0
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
            // Non-blocking, so that a full queue is reported as EAGAIN at once; a blocking connect
            // would wait here as the probe must not.
            const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (caller < 0)
                return false;
            Callers.push_back(caller);
            // EAGAIN is the one failure that means the queue is full; any other error makes the
            // result false.
            if (::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return errno == EAGAIN;
        }
        return false;
    }
    ~TSilentServer()
    {
        // The callers stay connected for the server's whole life, which keeps the queue as
        // FillBacklog left it.
        for (const int caller : Callers)
            ::close(caller);
        if (Socket >= 0)
            ::close(Socket);
    }

protected:
    int Socket = -1;

private:
    std::vector<int> Callers;
};

// A compositor that answers what the probe asks, one round trip: its
// wl_display.sync gets the callback's done and the display's delete_id.
class TAnsweringCompositor : public TSilentServer {
public:
    bool Start(const QString& path)
    {
        // The socket listens before the thread starts, so a probe that calls early waits in the
        // backlog instead of being refused. If listening fails no thread is made, which is why the
        // destructor asks joinable first.
        if (!Listen(QFile::encodeName(path)))
            return false;
        Answerer = std::thread([this] { AnswerUntilStopped(); });
        return true;
    }
    ~TAnsweringCompositor()
    {
        // The thread must end here: the base destructor closes Socket afterwards, and a
        // std::thread destroyed while still joinable terminates the program. An idle loop notices
        // the flag within about 50 ms, one waiting on a mute client after up to 5 seconds.
        Stopped = true;
        if (Answerer.joinable())
            Answerer.join();
    }

private:
    void AnswerUntilStopped()
    {
        while (!Stopped) {
            pollfd listening {Socket, POLLIN, 0};
            // The short timeout is what lets the loop look at Stopped again when nobody calls.
            if (::poll(&listening, 1, 50) <= 0)
                continue;
            const int client = ::accept4(Socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // A sync request is three words: the object called, the size and opcode packed into
            // one, and the id of the new callback.
            quint32 sync[3] = {};
            pollfd asked {client, POLLIN, 0};
            // MSG_WAITALL gathers all 12 bytes even if they arrive in pieces. A client that sends
            // less is closed without an answer.
            if (::poll(&asked, 1, 5000) > 0 && ::recv(client, sync, sizeof sync, MSG_WAITALL) == sizeof sync) {
                // Two events of 12 bytes each, the size in the upper half of the second word and
                // the opcode in the lower. With callback id 2 the words are 2, 0xC0000, 1 (done,
                // serial 1) and then 1, 0xC0001, 2 (delete_id from object 1, the display, for id
                // 2).
                const quint32 answer[6] = {sync[2], 12u << 16, 1, 1, 12u << 16 | 1, sync[2]};
                ::send(client, answer, sizeof answer, MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::atomic<bool> Stopped = false;
    std::thread Answerer;
};

// The probe on a thread of its own: a probe that hangs fails the test
// instead of holding it (the thread is then left behind).
std::optional<bool> ProbeWithin(int milliseconds)
{
    // Shared with the thread, so that a probe which outlives this function still writes to live
    // memory.
    auto answer = std::make_shared<std::optional<bool>>();
    QThread* probe = QThread::create([answer] { *answer = CanOpenDisplay(); });
    probe->start();
    // On a timeout the QThread is not deleted, since destroying one that still runs aborts the
    // program. The empty result keeps "did not return" apart from the answer false.
    if (!probe->wait(QDeadlineTimer(milliseconds)))
        return std::nullopt;
    delete probe;
    return *answer;
}

} // namespace

using TEnvironment = QMap<QByteArray, QByteArray>;
// Needed for QTest to carry the map as a column of the data table.
Q_DECLARE_METATYPE(TEnvironment)

class TestDisplayProbe : public QObject {
    Q_OBJECT
    QMap<QByteArray, std::optional<QByteArray>> Saved;
    // Declared before the servers, so it is destroyed after them and the folder outlasts the
    // sockets bound in it.
    QTemporaryDir Runtime;
    TAnsweringCompositor Compositor;
    TSilentServer SilentCompositor;
    TSilentServer SilentXServer;
    QByteArray SilentXDisplay;

private slots:
    void initTestCase()
    {
        // An unset variable is kept as nullopt, distinct from one set to an empty text, so that
        // cleanup can unset it again.
        for (const QByteArray& name : Variables)
            Saved[name] = qEnvironmentVariableIsSet(name.constData())
                ? std::optional<QByteArray>(qgetenv(name.constData()))
                : std::nullopt;
        QVERIFY(Compositor.Start(Runtime.filePath(QStringLiteral("wayland-test"))));
        QVERIFY(SilentCompositor.Listen(QFile::encodeName(Runtime.filePath(QStringLiteral("wayland-silent")))));
        SilentXDisplay = UnusedDisplay(true);
        // mid(1) drops the colon: ":999" becomes the socket name "/tmp/.X11-unix/X999".
        QVERIFY(SilentXServer.Listen("/tmp/.X11-unix/X" + SilentXDisplay.mid(1), true));
    }
    void cleanup()
    {
        // Runs after every row, also after one that failed or was skipped halfway.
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
        // Set for rows that have to reach a compositor or its socket. The bogus ones expect false
        // with or without the plugin, so they run everywhere.
        QTest::addColumn<bool>("needsWayland");
        const QByteArray runtime = QFile::encodeName(Runtime.path());
        const QByteArray silent = UnusedDisplay();
        QTest::newRow("nothing at all") << TEnvironment{} << false << false;
        QTest::newRow("offscreen") << TEnvironment{{"QT_QPA_PLATFORM", "offscreen"}} << true << false;
        QTest::newRow("a platform that does not exist")
            << TEnvironment{{"QT_QPA_PLATFORM", "nonsense"}, {"DISPLAY", silent}} << false << false;
        // Qt tries the names in order: the first has no plugin, the second opens, so the list as a
        // whole does.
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
        QTest::newRow("a compositor answering")
            << TEnvironment{{"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", runtime}} << true << true;
        QTest::newRow("a compositor that takes the call and never answers")
            << TEnvironment{{"WAYLAND_DISPLAY", "wayland-silent"}, {"XDG_RUNTIME_DIR", runtime}} << false << true;
        // An absolute path in WAYLAND_DISPLAY is used as it stands, so this row can do without
        // XDG_RUNTIME_DIR.
        QTest::newRow("wayland named, its compositor silent")
            << TEnvironment{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", runtime + "/wayland-silent"}}
            << false << true;
        QTest::newRow("an X server that takes the call and never answers")
            << TEnvironment{{"DISPLAY", SilentXDisplay}} << false << false;
        QTest::newRow("xcb named, its server takes the call and never answers")
            << TEnvironment{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", SilentXDisplay}} << false << false;
        // No compositor of this suite stands behind descriptor 3, and the row still expects yes.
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
        // Cleared first, or the desktop the tests run on could answer in place of the row's
        // servers.
        for (const QByteArray& name : Variables)
            qunsetenv(name.constData());
        for (auto variable = environment.cbegin(); variable != environment.cend(); ++variable)
            qputenv(variable.key().constData(), variable.value());
        const std::optional<bool> answer = ProbeWithin(30000);
        QVERIFY2(answer, "the probe did not return");
        QCOMPARE(*answer, opens);
    }

    // A compositor whose queue of calls is full takes no call: the probe,
    // in a child of its own, says it does not answer, and does so in time
    // (a call that waited would wait for ever).
    void compositorThatTakesNoCallDoesNotHoldTheProbe()
    {
        if (!WaylandPluginInstalled())
            QSKIP("Qt's Wayland platform is not installed");
        const QString path = Runtime.filePath(QStringLiteral("wayland-full"));
        TSilentServer full;
        // A backlog of 0 makes the queue as short as the system allows, so few calls fill it.
        QVERIFY(full.Listen(QFile::encodeName(path), false, 0));
        QVERIFY2(full.FillBacklog(path), "the queue of calls never filled");
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child's copy of the environment is changed; this process keeps its own.
        for (const QByteArray& name : Variables)
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), path);
        probe.setProcessEnvironment(environment);
        // Errors go straight to the test's own output, which leaves nothing but the answer on the
        // channel read below.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QCoreApplication::applicationFilePath(), {ProbeMode});
        const bool ended = probe.waitForFinished(20000);
        if (!ended) {
            probe.kill();
            // Waits for the killed child too, so that it is gone before the QProcess is destroyed.
            probe.waitForFinished();
        }
        QVERIFY2(ended, "the probe still waits on the compositor");
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("no display"));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // value(1) is an empty string when there is no argument, so a plain start goes on to the
    // tests.
    if (QCoreApplication::arguments().value(1) == ProbeMode) {
        // The answer travels by standard output; the exit code is 0 either way.
        std::puts(CanOpenDisplay() ? "display" : "no display");
        return 0;
    }
    TestDisplayProbe test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_displayprobe.moc"

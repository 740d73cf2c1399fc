// What the program tells Qt before it connects, against compositors of its
// own: where the compositor draws the window frames, Qt is told to leave
// them to it (and so loads no OpenGL to ask whether it could draw them);
// where it draws none, or there is none, nothing changes; a player's own
// choice stands, and a connection handed over by the parent is left to Qt.

#include "game/glfreestart.h"
#include "tests/common/environmentvalue.h"

#include <wayland-server.h>

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

const char Frames[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
const char BufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
const char SocketName[] = "kelvora-test";

// Globals with the names a compositor announces; no client binds them.
const wl_interface DecorationManager {"zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface Compositor {"wl_compositor", 1, 0, nullptr, 0, nullptr};

void RefuseBind(wl_client*, void*, uint32_t, uint32_t) { }

enum class TCompositor { None, DrawsNoFrames, DrawsFrames, DrawsFramesHandedOver };

// A compositor that announces its globals and nothing more, on a thread of
// its own: on the socket in XDG_RUNTIME_DIR, and, where it is handed over,
// on a connection given to the client through WAYLAND_SOCKET.
class TFakeCompositor {
public:
    TFakeCompositor(bool drawsFrames, bool handedOver)
        : Display(wl_display_create())
    {
        wl_global_create(Display, &Compositor, 1, nullptr, RefuseBind);
        if (drawsFrames)
            wl_global_create(Display, &DecorationManager, 1, nullptr, RefuseBind);
        QVERIFY(wl_display_add_socket(Display, SocketName) == 0);
        if (handedOver) {
            int ends[2];
            QVERIFY(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
            QVERIFY(wl_client_create(Display, ends[0]));
            ClientEnd = ends[1];
            qputenv("WAYLAND_SOCKET", QByteArray::number(ClientEnd));
        }
        Server = std::thread([this] { Serve(); });
    }
    ~TFakeCompositor()
    {
        Stopping = true;
        Server.join();
        wl_display_destroy_clients(Display);
        wl_display_destroy(Display);
        if (ClientEnd >= 0)
            close(ClientEnd);
        qunsetenv("WAYLAND_SOCKET");
    }
    TFakeCompositor(const TFakeCompositor&) = delete;
    TFakeCompositor& operator=(const TFakeCompositor&) = delete;

private:
    // wl_display_run would miss a stop asked for before it starts.
    void Serve()
    {
        wl_event_loop* loop = wl_display_get_event_loop(Display);
        while (!Stopping) {
            wl_display_flush_clients(Display);
            wl_event_loop_dispatch(loop, 20);
        }
    }

    wl_display* Display;
    int ClientEnd = -1;
    std::atomic<bool> Stopping {false};
    std::thread Server;
};

} // namespace

class TestGlFreeStart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(Runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
        qputenv("WAYLAND_DISPLAY", SocketName);
        qunsetenv("WAYLAND_SOCKET");
    }

    void framesLeftToACompositorThatDrawsThem_data()
    {
        QTest::addColumn<TCompositor>("compositor");
        QTest::addColumn<QByteArray>("playerFrames");
        QTest::addColumn<QByteArray>("playerIntegration");
        QTest::addColumn<QByteArray>("frames");

        const QByteArray unset("unset");
        QTest::newRow("compositor draws frames") << TCompositor::DrawsFrames << unset << unset << QByteArray("1");
        QTest::newRow("compositor draws none") << TCompositor::DrawsNoFrames << unset << unset << unset;
        QTest::newRow("no compositor") << TCompositor::None << unset << unset << unset;
        QTest::newRow("player wants Qt's frames") << TCompositor::DrawsFrames << QByteArray("0") << unset
                                                  << QByteArray("0");
        QTest::newRow("player chose the integration") << TCompositor::DrawsFrames << unset
                                                      << QByteArray("wayland-egl") << unset;
        QTest::newRow("connection handed over") << TCompositor::DrawsFramesHandedOver << unset << unset << unset;
    }

    void framesLeftToACompositorThatDrawsThem()
    {
        QFETCH(TCompositor, compositor);
        QFETCH(QByteArray, playerFrames);
        QFETCH(QByteArray, playerIntegration);
        QFETCH(QByteArray, frames);
        SetEnvironmentValue(Frames, playerFrames);
        SetEnvironmentValue(BufferIntegration, playerIntegration);
        std::unique_ptr<TFakeCompositor> server;
        if (compositor != TCompositor::None)
            server = std::make_unique<TFakeCompositor>(compositor != TCompositor::DrawsNoFrames,
                                                       compositor == TCompositor::DrawsFramesHandedOver);
        const QByteArray handedOver = EnvironmentValue("WAYLAND_SOCKET");

        StartWithoutOpenGl();

        QCOMPARE(EnvironmentValue(Frames), frames);
        QCOMPARE(EnvironmentValue(BufferIntegration), playerIntegration);
        QCOMPARE(EnvironmentValue("WAYLAND_SOCKET"), handedOver);
        qunsetenv(Frames);
        qunsetenv(BufferIntegration);
    }

    void probeSeesWhatTheCompositorOffers()
    {
        QVERIFY(!CompositorDrawsFrames());
        {
            const TFakeCompositor plain(false, false);
            QVERIFY(!CompositorDrawsFrames());
        }
        const TFakeCompositor decorating(true, false);
        QVERIFY(CompositorDrawsFrames());
    }

private:
    QTemporaryDir Runtime;
};

QTEST_APPLESS_MAIN(TestGlFreeStart)
#include "test_glfreestart.moc"

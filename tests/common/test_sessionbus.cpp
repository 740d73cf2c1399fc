// Where the user has no session bus, none is started for the program: the
// bus address is set to one that fails at once. An address of the user's
// own, or the bus socket in the runtime folder, is left as it is.

#include "common/sessionbus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

// A listening Unix socket at path, as a bus daemon leaves it.
bool MakeSocket(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd); // the socket file stays
    return bound;
}

enum class TRuntime { None, Empty, WithBusSocket, WithPlainFileNamedBus };

} // namespace

class TestSessionBus : public QObject {
    Q_OBJECT

private slots:
    void autolaunchPrevented_data();
    void autolaunchPrevented();
};

void TestSessionBus::autolaunchPrevented_data()
{
    QTest::addColumn<std::optional<QByteArray>>("address"); // as the user set it
    QTest::addColumn<TRuntime>("runtime");
    QTest::addColumn<std::optional<QByteArray>>("after");

    const std::optional<QByteArray> unset;
    const QByteArray own = "unix:path=/run/own-bus";
    QTest::newRow("no address, no runtime folder") << unset << TRuntime::None << std::optional(QByteArray(NoSessionBus));
    QTest::newRow("no address, runtime folder without a bus")
        << unset << TRuntime::Empty << std::optional(QByteArray(NoSessionBus));
    QTest::newRow("no address, a plain file named bus")
        << unset << TRuntime::WithPlainFileNamedBus << std::optional(QByteArray(NoSessionBus));
    QTest::newRow("no address, the bus socket in the runtime folder") << unset << TRuntime::WithBusSocket << unset;
    QTest::newRow("the user's own address") << std::optional(own) << TRuntime::None << std::optional(own);
    QTest::newRow("an empty address is the user's too")
        << std::optional(QByteArray()) << TRuntime::None << std::optional(QByteArray());
}

void TestSessionBus::autolaunchPrevented()
{
    QFETCH(std::optional<QByteArray>, address);
    QFETCH(TRuntime, runtime);
    QFETCH(std::optional<QByteArray>, after);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray bus = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
    switch (runtime) {
    case TRuntime::None:
        qunsetenv("XDG_RUNTIME_DIR");
        break;
    case TRuntime::Empty:
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        break;
    case TRuntime::WithBusSocket:
        QVERIFY(MakeSocket(bus));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        break;
    case TRuntime::WithPlainFileNamedBus: {
        QFile plain(QFile::decodeName(bus));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        break;
    }
    }
    if (address)
        qputenv(SessionBusVariable, *address);
    else
        qunsetenv(SessionBusVariable);

    PreventSessionBusAutolaunch();

    QCOMPARE(qEnvironmentVariableIsSet(SessionBusVariable), after.has_value());
    if (after)
        QCOMPARE(qgetenv(SessionBusVariable), *after);
}

QTEST_GUILESS_MAIN(TestSessionBus)
#include "test_sessionbus.moc"

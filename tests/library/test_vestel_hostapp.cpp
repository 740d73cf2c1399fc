// The application object the library makes for a host without one: Qt's
// own strings in Russian and no Qt window frames (on Wayland those bring
// OpenGL) while the call lasts, nothing left after it; a host's own
// choices stand, and a host with an application of its own is left alone.

#include "library/hostapp.h"
#include "tests/common/environmentvalue.h"

#include <QApplication>
#include <QTest>

namespace {

// Checks what THostApplication does to the application object and to two environment variables
// while it lives, and what it leaves behind. The inner blocks end its life, so the checks after
// them see the state once its destructor has run. The first two tests need a process without an
// application object; the last makes its own.
const char Frames[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
const char BufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

} // namespace

class TestVestelHostApp : public QObject {
    Q_OBJECT
private slots:
    void ownApplicationSpeaksRussian()
    {
        // With an application already there, the test would exercise the other case, that of a
        // host with its own.
        QVERIFY(!QCoreApplication::instance());
        {
            const THostApplication host;
            QVERIFY(host.CanShowWindows());
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
            QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
        }
        QVERIFY(!QCoreApplication::instance());
    }

    void framesLeftOutOnlyWhereTheHostChoseNothing_data()
    {
        // The word "unset" stands for a variable that is not set at all, as opposed to an empty
        // one.
        QTest::addColumn<QByteArray>("hostFrames");
        QTest::addColumn<QByteArray>("hostIntegration");
        QTest::addColumn<QByteArray>("framesDuringCall");

        QTest::newRow("host chose nothing") << QByteArray("unset") << QByteArray("unset") << QByteArray("1");
        QTest::newRow("host wants Qt's frames") << QByteArray("0") << QByteArray("unset") << QByteArray("0");
        QTest::newRow("host leaves frames out") << QByteArray("1") << QByteArray("unset") << QByteArray("1");
        // Having chosen an integration is enough: the frames variable stays unset during the call
        // too.
        QTest::newRow("host chose its integration") << QByteArray("unset") << QByteArray("wayland-egl")
                                                    << QByteArray("unset");
    }

    void framesLeftOutOnlyWhereTheHostChoseNothing()
    {
        QFETCH(QByteArray, hostFrames);
        QFETCH(QByteArray, hostIntegration);
        QFETCH(QByteArray, framesDuringCall);
        SetEnvironmentValue(Frames, hostFrames);
        SetEnvironmentValue(BufferIntegration, hostIntegration);
        {
            const THostApplication host;
            QVERIFY(host.CanShowWindows());
            QCOMPARE(EnvironmentValue(Frames), framesDuringCall);
            QCOMPARE(EnvironmentValue(BufferIntegration), hostIntegration);
        }
        QCOMPARE(EnvironmentValue(Frames), hostFrames);
        QCOMPARE(EnvironmentValue(BufferIntegration), hostIntegration);
        // Leaves neither variable behind for the next row or test.
        SetEnvironmentValue(Frames, "unset");
        SetEnvironmentValue(BufferIntegration, "unset");
    }

    void hostWithItsOwnApplicationKeepsItsEnvironment()
    {
        // Static because QApplication keeps references to argc and argv, which must stay valid as
        // long as it lives.
        static int argc = 1;
        static char name[] = "qt-host";
        static char* argv[] = {name, nullptr};
        qunsetenv(Frames);
        // Declared before the THostApplication, so it is destroyed after it.
        const QApplication hostApplication(argc, argv);
        const THostApplication host;
        QVERIFY(host.CanShowWindows());
        QCOMPARE(EnvironmentValue(Frames), QByteArray("unset"));
    }
};

// Makes no application object, which the first two tests depend on.
QTEST_APPLESS_MAIN(TestVestelHostApp)
#include "test_vestel_hostapp.moc"

// Qt's window frames on a compositor that draws none (a weston of the
// suite's own), drawn through the program's own buffer integration: the
// windows framed, no OpenGL mapped, nothing said on the console. The
// integration is named to Qt only where it is found, where Qt is to draw
// frames and where the player named none.

#include "game/glfreestart.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

const char Frames[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
const char BufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
const QString ProgramFolder = QStringLiteral(KELVORA_BIN_DIR);

QStringList Warnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        Warnings << text;
}

// A variable of the environment set as given, or unset for nullopt.
void SetVariable(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

std::optional<QByteArray> Variable(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

// The files of this process's mappings whose paths match pattern.
QStringList Mapped(const QRegularExpression& pattern)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && pattern.match(path).hasMatch() && !found.contains(path))
            found << path;
    }
    return found;
}

} // namespace

using TVariable = std::optional<QByteArray>;
Q_DECLARE_METATYPE(TVariable)

class TestFramesOnWeston : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void namesTheIntegration_data()
    {
        QTest::addColumn<TVariable>("playersFrames");
        QTest::addColumn<TVariable>("playersIntegration");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<TVariable>("integration");

        const TVariable unset;
        const TVariable ours = QByteArrayLiteral("kelvora-frames");
        const QString relative = QDir::current().relativeFilePath(ProgramFolder);
        QTest::newRow("in the first folder") << unset << unset << QStringList{ProgramFolder} << ours;
        QTest::newRow("in a later folder") << unset << unset << QStringList{Empty.path(), ProgramFolder} << ours;
        QTest::newRow("frames asked for") << TVariable("0") << unset << QStringList{ProgramFolder} << ours;
        QTest::newRow("frames left out") << TVariable("1") << unset << QStringList{ProgramFolder} << unset;
        QTest::newRow("the player's own integration")
            << unset << TVariable("wayland-egl") << QStringList{ProgramFolder} << TVariable("wayland-egl");
        QTest::newRow("in none of the folders") << unset << unset << QStringList{Empty.path()} << unset;
        QTest::newRow("by a relative path") << unset << unset << QStringList{relative} << unset;
    }
    void namesTheIntegration()
    {
        QFETCH(TVariable, playersFrames);
        QFETCH(TVariable, playersIntegration);
        QFETCH(QStringList, folders);
        QFETCH(TVariable, integration);
        QVERIFY(Empty.isValid());
        QCoreApplication::removeLibraryPath(ProgramFolder);
        SetVariable(Frames, playersFrames);
        SetVariable(BufferIntegration, playersIntegration);

        DrawFramesWithoutOpenGl(folders);

        const TVariable named = Variable(BufferIntegration);
        const bool pathAdded = QCoreApplication::libraryPaths().contains(ProgramFolder);
        qunsetenv(Frames);
        qunsetenv(BufferIntegration);
        QCOMPARE(named, integration);
        QCOMPARE(Variable(Frames), TVariable());
        // Qt finds the integration by the library path to its folder.
        QCOMPARE(pathAdded, integration == TVariable("kelvora-frames"));
    }

    // The first windows this process shows: Qt asks the integration at the
    // first one whether it may draw frames.
    void windowsFramedWithoutOpenGl()
    {
        DrawFramesWithoutOpenGl({ProgramFolder});
        QWidget window;
        window.setWindowTitle(QStringLiteral("Бурунец"));
        window.resize(300, 200);
        window.show();
        QDialog dialog(&window);
        dialog.setWindowTitle(QStringLiteral("Назовитесь"));
        dialog.resize(200, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        for (QWidget* shown : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&dialog)}) {
            const QMargins frame = shown->windowHandle()->frameMargins();
            QVERIFY2(frame.top() > 10 && frame.left() > 0,
                     qPrintable(shown->windowTitle() + QStringLiteral(": no title bar, frame margins %1 %2 %3 %4")
                                                          .arg(frame.left()).arg(frame.top())
                                                          .arg(frame.right()).arg(frame.bottom())));
        }
        QCOMPARE(Mapped(QRegularExpression(QStringLiteral("libEGL_|libGLX_|libLLVM|/dri/|libgbm|libwayland-egl|"
                                                          "libqt-plugin-wayland-egl|EglClientHwIntegration"))),
                 QStringList());
        QCOMPARE(Mapped(QRegularExpression(QStringLiteral("/libkelvora_frames\\.so$"))).size(), 1);
        QCOMPARE(Warnings, QStringList());
    }

private:
    QTemporaryDir Empty;
};

int main(int argc, char* argv[])
{
    qInstallMessageHandler(KeepWarnings);
    QApplication app(argc, argv);
    TestFramesOnWeston suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_frames_on_weston.moc"

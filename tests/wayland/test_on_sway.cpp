// The real program at its start on sway (sway_session.sh): the splash,
// shown before the main window exists, must be seen over the main window,
// not beneath it. Sway's tree gives each window's place, grim the screen's
// pixels. This suite itself runs offscreen; the program it starts is a
// Wayland client of the sway. Scale 1.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// What a helper program printed, or nothing when it failed or ran past 10 s.
std::optional<QByteArray> Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QRect RectOf(const QJsonObject& rect)
{
    return QRect(rect[QLatin1String("x")].toInt(), rect[QLatin1String("y")].toInt(),
                 rect[QLatin1String("width")].toInt(), rect[QLatin1String("height")].toInt());
}

// The window titled `name` in sway's tree: its place on the screen, title
// bar and borders included, and the place of its own content.
struct TPlace {
    QRect Frame;
    QRect Content;
};

std::optional<TPlace> FindWindow(const QJsonObject& node, const QString& name)
{
    if (node[QLatin1String("name")].toString() == name && node.contains(QLatin1String("pid"))) {
        const QRect frame = RectOf(node[QLatin1String("rect")].toObject());
        const QRect content = RectOf(node[QLatin1String("window_rect")].toObject()).translated(frame.topLeft());
        return TPlace{frame, content};
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node[QLatin1String(children)].toArray())
            if (std::optional<TPlace> found = FindWindow(child.toObject(), name))
                return found;
    return std::nullopt;
}

// The splash's colour grades, as they must show at a few points of its
// content: row y has blue 255 - y and green (180 - blue) modulo 256. The
// columns stay clear of the frame and the logo.
QString GradesFault(const QImage& shot, const QRect& splash)
{
    for (const int y : {10, 60, 100, 170})
        for (const int x : {6, 16}) {
            const int blue = 255 - y;
            const QColor want(50, (180 - blue) & 0xFF, blue);
            const QColor got = shot.pixelColor(splash.topLeft() + QPoint(x, y));
            if (std::abs(got.red() - want.red()) > 3 || std::abs(got.green() - want.green()) > 3 ||
                std::abs(got.blue() - want.blue()) > 3)
                return QStringLiteral("the splash's pixel %1,%2 shows %3, not its grades' %4")
                    .arg(x).arg(y).arg(got.name(), want.name());
        }
    return QString();
}

// Whether the main window has drawn itself: sway lists a window before its
// first picture. Its content's corners, clear of the splash in its middle,
// show something other than the desktop.
bool MainWindowDrawn(const QImage& shot, const QRect& content)
{
    const QColor desktop(QStringLiteral("#") + QStringLiteral(SWAY_BACKGROUND));
    const QRect inside = content.adjusted(3, 3, -3, -3);
    for (const QPoint& corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
        if (!shot.rect().contains(corner) || shot.pixelColor(corner) == desktop)
            return false;
    return true;
}

} // namespace

class TestOnSway : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("SWAYSOCK"), "not run by sway_session.sh");
        QVERIFY(Folder.isValid());
    }

    // Looks while the splash is up: it must stand within the main window's
    // rectangle and show its own pixels there, above the main window.
    void splashOverMainWindowAtStart()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("none"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder.filePath(QStringLiteral("config")));
        QProcess game;
        game.setProcessEnvironment(environment);
        game.setWorkingDirectory(Folder.path());
        game.setProcessChannelMode(QProcess::ForwardedChannels);
        game.start(QStringLiteral(KELVORA_PROGRAM), {});
        QVERIFY(game.waitForStarted());

        QString fault = QStringLiteral("the drawn main window and the splash never showed together");
        bool seenOver = false;
        QImage shot;
        QDeadlineTimer bound(60000);
        while (!seenOver && !bound.hasExpired() && game.state() == QProcess::Running) {
            QTest::qWait(50);
            const std::optional<QByteArray> tree = Output(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
            if (!tree)
                continue;
            const QJsonObject root = QJsonDocument::fromJson(*tree).object();
            const std::optional<TPlace> main = FindWindow(root, QStringLiteral("Бурунец"));
            const std::optional<TPlace> splash = FindWindow(root, QStringLiteral("FLOGO"));
            if (!main || !splash)
                continue;
            const QString file = Folder.filePath(QStringLiteral("shot.png"));
            if (!Output(QStringLiteral("grim"), {file}) || !shot.load(file))
                continue;
            if (!MainWindowDrawn(shot, main->Content))
                continue;
            if (!main->Frame.contains(splash->Frame))
                fault = QStringLiteral("the splash stands beside the main window");
            else if (const QString grades = GradesFault(shot, splash->Content); !grades.isEmpty())
                fault = grades;
            else
                seenOver = true;
        }
        const QString keep = qEnvironmentVariable("SHOTS_DIR");
        if (!keep.isEmpty() && !shot.isNull() && QDir().mkpath(keep))
            shot.save(QDir(keep).filePath(QStringLiteral("splash-at-start.png")));
        game.terminate();
        if (!game.waitForFinished(5000)) {
            game.kill();
            game.waitForFinished(5000);
        }
        QVERIFY2(seenOver, qPrintable(fault));
    }

private:
    QTemporaryDir Folder; // the program's current folder and settings
};

QTEST_GUILESS_MAIN(TestOnSway)
#include "test_on_sway.moc"

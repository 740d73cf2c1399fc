// Without a usable audio device the speaker is silent and the game goes on.
// The device opens once a process, so each case runs the speaker in a child
// process of this same program.
#include "game/sound/Usnd.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ChildArgument = "--play-speaker";

// Runs in the child. Sounds seven tones, 4000 Hz down to 1600 Hz, as the next step, 1200, ends the
// loop.
int PlaySpeaker()
{
    for (int hz = 4000; hz >= 1400; hz -= 400) {
        SpeakerTone(hz);
        BusyWait(2);
    }
    SpeakerOff();
    // The second call covers silencing a speaker that is already off.
    SpeakerOff();
    // Reached only when every speaker call has returned, so the parent can tell a full run from an
    // early exit with code 0.
    std::puts("played");
    return 0;
}

} // namespace

class TestSoundCardFallback : public QObject {
    Q_OBJECT
private slots:
    void goesOnSilently_data()
    {
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<QString>("diskFile");
        QTest::newRow("unknown driver") << QByteArray("no-such-driver") << QString();
        // Nothing creates the directory "missing", so the file cannot be opened for writing.
        QTest::newRow("disk file cannot be made")
            << QByteArray("disk") << Dir.filePath(QStringLiteral("missing/speaker.raw"));
    }
    void goesOnSilently()
    {
        QFETCH(QByteArray, driver);
        QFETCH(QString, diskFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QString::fromLatin1(driver));
        if (!diskFile.isEmpty())
            environment.insert(QStringLiteral("SDL_DISKAUDIOFILE"), diskFile);

        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(ChildArgument) });
        // False if the child fails to start or still runs after a minute, so a hang fails the case
        // too.
        QVERIFY(child.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("played"));
    }

private:
    QTemporaryDir Dir;
};

int main(int argc, char* argv[])
{
    // Decided before QTest sees the arguments: it would reject this one as an unknown option, and
    // a child that ran the tests would start children of its own.
    if (argc == 2 && std::strcmp(argv[1], ChildArgument) == 0)
        return PlaySpeaker();
    QCoreApplication app(argc, argv);
    TestSoundCardFallback test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_soundcard_fallback.moc"

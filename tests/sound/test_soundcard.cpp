// Plays the speaker into SDL's disk audio driver, which writes in real time
// what a sound card would have played, and reads the samples back.
#include "game/sound/Usnd.h"
#include "game/sound/explosionsound.h"
#include "game/sound/soundcard.h"
#include "game/sound/sysver.h"
#include "tests/sound/pitchtrack.h"
#include "tests/sound/stampedwhistle.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 SampleBytes = sizeof(std::int16_t);
// What the file may lag behind the tone state: the file's write buffer and a
// couple of device buffers.
constexpr qint64 LagBytes = SoundCardRate / 6 * SampleBytes;
constexpr double Amplitude = 5000;

// Whether the SDL library is in this process, from the system's list of
// what is mapped; false where there is no such list.
bool SdlIsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libSDL2");
}

} // namespace

class TestSoundCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (IsNtPlatform())
            QSKIP("the NT family beeps through the system, not the sound card");
        QVERIFY(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("speaker.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(Path));
    }
    void cleanupTestCase() { SpeakerOff(); }
    void init()
    {
        // Long enough that no case here sees the device close unless it asks.
        SetSoundCardIdleClose(60000);
    }

    // Runs first. The program starts without SDL; silencing the speaker (the
    // click on "Звук") does not load it either, the first tone does. A game
    // played without sound never loads it.
    void loadsSdlWithTheFirstTone()
    {
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("no list of the mapped libraries on this system");
        QVERIFY(!SdlIsLoaded());
        SpeakerOff();
        QVERIFY(!SdlIsLoaded());
        SpeakerTone(1000);
        QVERIFY(SdlIsLoaded());
        QVERIFY(SoundCardIsOpen());
        SpeakerOff();
    }

    // The whistle changes its pitch every 2 ms, more than twice within one
    // of the device's buffers: each of its 131 tones still sounds, in order,
    // from its call to the next. The calls are stamped as they are made, so
    // a wait that a busy machine stretches stretches the tone with it.
    void whistleSoundsEveryStep()
    {
        SpeakerTone(1000); // the device is open before the recording starts
        SpeakerOff();
        const qint64 from = FileSize() - FileSize() % SampleBytes;
        TStampingSpeaker speaker;
        PlayExplosionSound(speaker, [](int) { return 0; });
        // The whole whistle, and as much again for what the file lags behind.
        const auto played = speaker.Calls.back().After - speaker.Calls.front().Before;
        const int count = int(2 * std::chrono::duration<double>(played).count() * SoundCardRate) + SoundCardRate / 2;
        std::vector<std::int16_t> samples;
        QVERIFY(SamplesFrom(from, count, samples));

        const std::vector<TTrackedTone> tones = TrackTones(samples, SoundCardRate, Amplitude, WhistlePitches());
        const QString fault = StampedWhistleFault(tones, speaker.Calls, SoundCardRate);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The tone is the interval timer's, from the rounded divisor: 4000 Hz
    // sounds at 1190000 / 298 Hz.
    void playsTheTimersTone_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<double>("soundingHz");
        QTest::newRow("whistle top") << 4000 << 3993.289;
        QTest::newRow("2720 Hz") << 2720 << 2716.895;
        QTest::newRow("whistle bottom") << 1400 << 1400.0;
        QTest::newRow("rumble") << 100 << 100.0;
    }
    void playsTheTimersTone()
    {
        QFETCH(int, hz);
        QFETCH(double, soundingHz);
        SpeakerTone(hz);
        std::vector<std::int16_t> samples;
        QVERIFY(NextSamples(SoundCardRate / 2, samples));

        // A square wave crosses zero twice a cycle.
        const double expected = 2 * soundingHz * samples.size() / SoundCardRate;
        const int crossings = ZeroCrossings(samples);
        QVERIFY2(std::abs(crossings - expected) <= 2.0,
            qPrintable(QStringLiteral("%1 crossings, %2 expected").arg(crossings).arg(expected)));
        const int peak = Peak(samples);
        QVERIFY2(peak > 1000 && peak < 16384, qPrintable(QString::number(peak)));
    }

    void fallsSilentAfterSpeakerOff()
    {
        SpeakerTone(1000);
        std::vector<std::int16_t> samples;
        QVERIFY(NextSamples(SoundCardRate / 20, samples));
        QVERIFY(Peak(samples) > 0);
        SpeakerOff();
        QVERIFY(NextSamples(SoundCardRate / 5, samples));
        QCOMPARE(Peak(samples), 0);
    }

    void nextToneReplacesTheLast()
    {
        SpeakerTone(2000);
        SpeakerTone(500);
        std::vector<std::int16_t> samples;
        QVERIFY(NextSamples(SoundCardRate / 2, samples));
        QVERIFY(std::abs(ZeroCrossings(samples) - 500.0) <= 2.0);
    }

    // The device is closed after a stretch of silence, so a waiting game
    // keeps no audio thread busy, and the next tone opens it again.
    void closesWhenSilentAndOpensForTheNextTone()
    {
        SetSoundCardIdleClose(100);
        SpeakerTone(1000);
        QVERIFY(SoundCardIsOpen());
        SpeakerOff();
        QTRY_VERIFY_WITH_TIMEOUT(!SoundCardIsOpen(), 10000);

        SpeakerTone(1400);
        QVERIFY(SoundCardIsOpen());
        std::vector<std::int16_t> samples;
        QVERIFY(NextSamples(SoundCardRate / 2, samples));
        QVERIFY(std::abs(ZeroCrossings(samples) - 1400.0) <= 2.0);
        SpeakerOff();
    }

    void staysOpenWhileAToneSounds()
    {
        SetSoundCardIdleClose(50);
        SpeakerTone(1000);
        // Ten times the idle time and more: a closed device would stop the file.
        std::vector<std::int16_t> samples;
        QVERIFY(NextSamples(SoundCardRate / 2, samples));
        QVERIFY(SoundCardIsOpen());
        QVERIFY(std::abs(ZeroCrossings(samples) - 1000.0) <= 2.0);
        SpeakerOff();
    }

private:
    qint64 FileSize() const { return QFileInfo(Path).size(); }

    // The count samples from the byte offset from on, once they are written.
    bool SamplesFrom(qint64 from, int count, std::vector<std::int16_t>& samples) const
    {
        const qint64 bytes = count * SampleBytes;
        if (!QTest::qWaitFor([&] { return FileSize() >= from + bytes; }, 20000))
            return false;
        QFile file(Path);
        samples.resize(count);
        return file.open(QIODevice::ReadOnly) && file.seek(from)
            && file.read(reinterpret_cast<char*>(samples.data()), bytes) == bytes;
    }

    // Reads the count samples that follow in the file, past whatever was
    // still under way when this was called; false if they never come.
    bool NextSamples(int count, std::vector<std::int16_t>& samples) const
    {
        qint64 from = FileSize() + LagBytes;
        from -= from % SampleBytes;
        return SamplesFrom(from, count, samples);
    }

    static int ZeroCrossings(const std::vector<std::int16_t>& samples)
    {
        int crossings = 0;
        int sign = 0;
        for (std::int16_t s : samples) {
            const int now = (s > 0) - (s < 0);
            if (now != 0 && sign != 0 && now != sign)
                ++crossings;
            if (now != 0)
                sign = now;
        }
        return crossings;
    }

    static int Peak(const std::vector<std::int16_t>& samples)
    {
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    }

    QTemporaryDir Dir;
    QString Path;
};

QTEST_GUILESS_MAIN(TestSoundCard)
#include "test_soundcard.moc"

// Plays the speaker into SDL's disk audio driver, which writes in real time
// what a sound card would have played, and reads the samples back.
#include "Usnd.h"
#include "soundcard.h"
#include "sysver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 kSampleBytes = sizeof(std::int16_t);
// What the file may lag behind the tone state: the file's write buffer and a
// couple of device buffers.
constexpr qint64 kLagBytes = kSoundCardRate / 6 * kSampleBytes;

} // namespace

class TestSoundCard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (IsNtPlatform())
            QSKIP("the NT family beeps through the system, not the sound card");
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("speaker.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path_));
    }
    void cleanupTestCase() { SpeakerOff(); }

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
        const std::vector<std::int16_t> samples = NextSamples(kSoundCardRate / 2);

        // A square wave crosses zero twice a cycle.
        const double expected = 2 * soundingHz * samples.size() / kSoundCardRate;
        const int crossings = ZeroCrossings(samples);
        QVERIFY2(std::abs(crossings - expected) <= 2.0,
            qPrintable(QStringLiteral("%1 crossings, %2 expected").arg(crossings).arg(expected)));
        const int peak = Peak(samples);
        QVERIFY2(peak > 1000 && peak < 16384, qPrintable(QString::number(peak)));
    }

    void fallsSilentAfterSpeakerOff()
    {
        SpeakerTone(1000);
        QVERIFY(Peak(NextSamples(kSoundCardRate / 20)) > 0);
        SpeakerOff();
        const std::vector<std::int16_t> after = NextSamples(kSoundCardRate / 5);
        QCOMPARE(Peak(after), 0);
    }

    void nextToneReplacesTheLast()
    {
        SpeakerTone(2000);
        SpeakerTone(500);
        const std::vector<std::int16_t> samples = NextSamples(kSoundCardRate / 2);
        QVERIFY(std::abs(ZeroCrossings(samples) - 500.0) <= 2.0);
    }

private:
    qint64 FileSize() const { return QFileInfo(path_).size(); }

    // The count samples that follow, in the file, whatever was still under
    // way when this was called.
    std::vector<std::int16_t> NextSamples(int count)
    {
        qint64 from = FileSize() + kLagBytes;
        from -= from % kSampleBytes;
        const qint64 bytes = count * kSampleBytes;
        [&] { QTRY_VERIFY_WITH_TIMEOUT(FileSize() >= from + bytes, 20000); }();
        if (QTest::currentTestFailed())
            return {};
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
            return {};
        std::vector<std::int16_t> samples(count);
        file.read(reinterpret_cast<char*>(samples.data()), bytes);
        return samples;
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

    QTemporaryDir dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(TestSoundCard)
#include "test_soundcard.moc"

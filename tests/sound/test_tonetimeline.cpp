// The speaker's tone changes rendered into the sound card's buffers: each
// change sounds from its own sample, whatever the size of the buffers, so
// the whistle's 2 ms steps all sound for their 2 ms.
#include "game/sound/timerdivisor.h"
#include "game/sound/tonetimeline.h"
#include "tests/sound/pitchtrack.h"

#include <QTest>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = TToneTimeline::TClock;

constexpr int Rate = 48000;
constexpr std::int16_t Amplitude = 5000;
constexpr int StepSamples = Rate * 2 / 1000;

} // namespace

class TestToneTimeline : public QObject {
    Q_OBJECT
private slots:
    void everyStepSoundsItsTwoMilliseconds_data()
    {
        QTest::addColumn<int>("bufferSamples");
        QTest::newRow("64 samples, 1.3 ms") << 64;
        QTest::newRow("256 samples, 5.3 ms") << 256;
        QTest::newRow("1024 samples, 21 ms") << 1024;
        QTest::newRow("4096 samples, 85 ms") << 4096;
    }
    void everyStepSoundsItsTwoMilliseconds()
    {
        QFETCH(int, bufferSamples);
        TToneTimeline timeline(Rate, Amplitude);
        const TClock::time_point start = TClock::time_point {} + 1h;
        for (int n = 200; n >= 70; --n)
            timeline.Change(TimerDivisor(n * 20), start + (200 - n) * 2ms);
        timeline.Change(0, start + 262ms);

        // The device asks for one buffer after the other, in time.
        const auto length = std::chrono::duration_cast<TClock::duration>(
            std::chrono::duration<double>(double(bufferSamples) / Rate));
        std::vector<std::int16_t> played;
        std::vector<std::int16_t> buffer(bufferSamples);
        for (TClock::time_point now = start; now < start + 262ms + TToneTimeline::Delay + length; now += length) {
            timeline.Render(buffer.data(), bufferSamples, now);
            played.insert(played.end(), buffer.begin(), buffer.end());
        }

        const std::vector<TTrackedTone> tones = TrackTones(played, Rate, Amplitude, WhistlePitches());
        const QString fault = WhistleFault(tones);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // A tone is first heard within a cycle of its change (at 1400 Hz,
        // 34 samples).
        for (int k = 0; k + 1 < 131; ++k) {
            const double step = tones[k + 1].FirstEdge - tones[k].FirstEdge;
            QVERIFY2(std::abs(step - StepSamples) <= 35,
                qPrintable(QStringLiteral("tone %1 lasts %2 samples").arg(k).arg(step)));
        }
    }
};

QTEST_APPLESS_MAIN(TestToneTimeline)
#include "test_tonetimeline.moc"

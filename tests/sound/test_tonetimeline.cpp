// The speaker's tone changes rendered into the sound card's buffers: each
// change sounds from its own sample, whatever the size of the buffers, so
// the whistle's 2 ms steps all sound for their 2 ms.
#include "game/sound/timerdivisor.h"
#include "game/sound/tonetimeline.h"
#include "tests/sound/pitchtrack.h"

#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = TToneTimeline::TClock;

constexpr int Rate = 48000;
constexpr std::int16_t Amplitude = 5000;
constexpr int StepSamples = Rate * 2 / 1000;
const std::uint16_t ToneDivisor = TimerDivisor(1000);

TClock::duration SamplesLong(int count)
{
    return std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(double(count) / Rate));
}

// The index of the first sample that sounds, or -1 for silence.
int FirstSounding(const std::vector<std::int16_t>& samples)
{
    for (int i = 0; i < int(samples.size()); ++i)
        if (samples[i] != 0)
            return i;
    return -1;
}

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

    // A buffer follows the last without a gap while the audio thread lags
    // behind by no more than the bound; further behind, it ends the delay
    // before its moment, and what fell between is skipped.
    void stalledAudioThreadStartsAfreshPastTheBound_data()
    {
        QTest::addColumn<int>("lagMs");
        QTest::newRow("within the bound") << 30;
        QTest::newRow("past the bound") << 80;
    }
    void stalledAudioThreadStartsAfreshPastTheBound()
    {
        QFETCH(int, lagMs);
        const int count = Rate / 100;
        const TClock::duration length = SamplesLong(count);
        TToneTimeline timeline(Rate, Amplitude);
        const TClock::time_point start = TClock::time_point {} + 1h;
        std::vector<std::int16_t> buffer(count);
        timeline.Render(buffer.data(), count, start);
        const TClock::time_point following = start - TToneTimeline::Delay + length;

        const TClock::time_point now = following + TToneTimeline::Delay + std::chrono::milliseconds(lagMs);
        const TClock::time_point end
            = std::chrono::milliseconds(lagMs) > TToneTimeline::MaxLag ? now - TToneTimeline::Delay : following;
        timeline.Change(ToneDivisor, end - length / 2);
        timeline.Render(buffer.data(), count, now);
        QVERIFY2(std::abs(FirstSounding(buffer) - count / 2) <= 1, qPrintable(QString::number(FirstSounding(buffer))));
    }

    // Asked twice at one moment, the second buffer goes on from the first
    // where that still lies in the past, and covers it again otherwise:
    // either way a change sounds once, at its moment, and stays.
    void twoBuffersAtOneMoment_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("changeInSecond");
        QTest::newRow("shorter than the delay") << Rate / 200 << true;
        QTest::newRow("longer than the delay") << Rate / 50 << false;
    }
    void twoBuffersAtOneMoment()
    {
        QFETCH(int, count);
        QFETCH(bool, changeInSecond);
        const TClock::duration length = SamplesLong(count);
        TToneTimeline timeline(Rate, Amplitude);
        const TClock::time_point now = TClock::time_point {} + 1h;
        const TClock::time_point firstEnd = now - TToneTimeline::Delay;
        timeline.Change(ToneDivisor, (changeInSecond ? firstEnd + length : firstEnd) - length / 2);

        std::vector<std::int16_t> first(count);
        std::vector<std::int16_t> second(count);
        timeline.Render(first.data(), count, now);
        timeline.Render(second.data(), count, now);
        if (changeInSecond) {
            QCOMPARE(FirstSounding(first), -1);
            QVERIFY(std::abs(FirstSounding(second) - count / 2) <= 1);
        } else {
            QVERIFY(std::abs(FirstSounding(first) - count / 2) <= 1);
            QVERIFY(FirstSounding(second) >= 0 && FirstSounding(second) <= 1);
        }
    }

    // Reset drops the tone that sounds and every change still to come.
    void resetThenRenderIsSilent()
    {
        const int count = Rate / 100;
        TToneTimeline timeline(Rate, Amplitude);
        const TClock::time_point now = TClock::time_point {} + 1h;
        timeline.Change(ToneDivisor, now - 1s);
        timeline.Change(TimerDivisor(2000), now + 10ms);
        std::vector<std::int16_t> buffer(count);
        timeline.Render(buffer.data(), count, now);
        QVERIFY(FirstSounding(buffer) >= 0 && FirstSounding(buffer) <= 1);

        timeline.Reset();
        timeline.Render(buffer.data(), count, now + 100ms);
        QCOMPARE(FirstSounding(buffer), -1);
    }
};

QTEST_APPLESS_MAIN(TestToneTimeline)
#include "test_tonetimeline.moc"

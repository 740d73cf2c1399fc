#include "game/sound/squarewave.h"

#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr std::int16_t Amplitude = 5000;

int Sign(std::int16_t sample)
{
    return (sample > 0) - (sample < 0);
}

int LastSign(const std::vector<std::int16_t>& samples)
{
    for (auto it = samples.rbegin(); it != samples.rend(); ++it)
        if (Sign(*it) != 0)
            return Sign(*it);
    return 0;
}

// Index of the first sample whose sign is the opposite of sign.
int FirstFlip(const std::vector<std::int16_t>& samples, int sign)
{
    for (int i = 0; i < int(samples.size()); ++i)
        if (Sign(samples[i]) == -sign)
            return i;
    return -1;
}

} // namespace

class TestSquareWave : public QObject {
    Q_OBJECT
private slots:
    // A change of pitch goes on from where the cycle stood; a wave that
    // restarted its cycle would hold its level for a whole half cycle of the
    // new tone and click.
    void keepsPhaseAcrossPitchChange_data()
    {
        QTest::addColumn<double>("firstHz");
        QTest::addColumn<int>("firstSamples");
        QTest::addColumn<double>("secondHz");
        QTest::addColumn<double>("samplesToFlip");
        // 1000 Hz is 48 samples a cycle: 12 samples leave a quarter cycle of
        // the high half, 36 a quarter of the low half.
        QTest::newRow("up, in the high half") << 1000.0 << 12 << 2000.0 << 6.0;
        QTest::newRow("down, in the low half") << 1000.0 << 36 << 500.0 << 24.0;
        // 100 samples of 4000 Hz are 8 1/3 cycles: 1/6 cycle of the high half
        // is left, 2 samples at 3980 Hz.
        QTest::newRow("whistle step") << 4000.0 << 100 << 3980.0 << 2.0;
        // 1000 samples of 149 Hz are 3.104 cycles: 0.396 cycle of the high
        // half is left, 380 samples at 50 Hz.
        QTest::newRow("rumble jump") << 149.0 << 1000 << 50.0 << 380.0;
    }
    void keepsPhaseAcrossPitchChange()
    {
        QFETCH(double, firstHz);
        QFETCH(int, firstSamples);
        QFETCH(double, secondHz);
        QFETCH(double, samplesToFlip);
        TSquareWave wave(Rate, Amplitude);
        std::vector<std::int16_t> first(firstSamples);
        wave.Fill(first.data(), firstSamples, firstHz);
        std::vector<std::int16_t> second(2 * Rate / int(secondHz));
        wave.Fill(second.data(), int(second.size()), secondHz);

        const int flip = FirstFlip(second, LastSign(first));
        QVERIFY2(std::abs(flip - samplesToFlip) <= 1.5,
            qPrintable(QStringLiteral("flips after %1 samples, not %2").arg(flip).arg(samplesToFlip)));
    }

    void staysWithinItsAmplitude_data()
    {
        QTest::addColumn<double>("hz");
        QTest::newRow("rumble") << 50.0;
        QTest::newRow("whistle bottom") << 1400.0;
        QTest::newRow("whistle top") << 3993.3;
        QTest::newRow("near half the sample rate") << 20000.0;
    }
    void staysWithinItsAmplitude()
    {
        QFETCH(double, hz);
        TSquareWave wave(Rate, Amplitude);
        std::vector<std::int16_t> samples(Rate / 10);
        wave.Fill(samples.data(), int(samples.size()), hz);
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        QVERIFY2(peak <= Amplitude, qPrintable(QString::number(peak)));
        QVERIFY(peak >= Amplitude / 2);
    }

    void silenceRestartsTheCycle_data()
    {
        QTest::addColumn<double>("silentHz");
        QTest::newRow("off") << 0.0;
        QTest::newRow("too high to sample") << 30000.0;
    }
    void silenceRestartsTheCycle()
    {
        QFETCH(double, silentHz);
        TSquareWave wave(Rate, Amplitude);
        std::vector<std::int16_t> samples(12);
        wave.Fill(samples.data(), 12, 1000.0); // a quarter cycle into the high half
        std::vector<std::int16_t> silence(100, 1);
        wave.Fill(silence.data(), 100, silentHz);
        QCOMPARE(silence, std::vector<std::int16_t>(100, 0));

        // The next tone starts a fresh cycle: a whole high half of 24 samples.
        std::vector<std::int16_t> tone(48);
        wave.Fill(tone.data(), 48, 1000.0);
        QVERIFY(std::abs(FirstFlip(tone, +1) - 24) <= 1);
    }
};

QTEST_APPLESS_MAIN(TestSquareWave)
#include "test_squarewave.moc"

#include "game/sound/explosionsound.h"

#include <QTest>

#include <vector>

namespace {

// One tone and what the sequence did after it, up to the next tone.
struct TPhrase {
    int hz = 0;
    QStringList then; // "wait N" and "off", in order
};

class TRecordingSpeaker final : public TSpeaker {
public:
    void Tone(int hz) override { phrases.push_back({ hz, {} }); }
    void Off() override { Note(QStringLiteral("off")); }
    void Wait(int ms) override { Note(QStringLiteral("wait %1").arg(ms)); }

    std::vector<TPhrase> phrases;
    QStringList beforeFirstTone;

private:
    void Note(const QString& call)
    {
        if (phrases.empty())
            beforeFirstTone << call;
        else
            phrases.back().then << call;
    }
};

// Hands out the given values in turn and notes the range it was asked for.
class TScriptedRandom {
public:
    explicit TScriptedRandom(QList<int> values)
        : values_(std::move(values))
    {
    }
    int operator()(int n)
    {
        ranges.push_back(n);
        return values_[(ranges.size() - 1) % values_.size()];
    }
    QList<int> ranges;

private:
    QList<int> values_;
};

constexpr int kWhistleTones = 131;
constexpr int kRumbleTones = 50;

} // namespace

class TestExplosionSound : public QObject {
    Q_OBJECT
private slots:
    void whistleFallsWithoutBreak()
    {
        TRecordingSpeaker speaker;
        TScriptedRandom random({ 0 });
        PlayExplosionSound(speaker, std::ref(random));

        QCOMPARE(speaker.beforeFirstTone, QStringList());
        QVERIFY(speaker.phrases.size() >= size_t(kWhistleTones));
        for (int i = 0; i < kWhistleTones; ++i) {
            const TPhrase& phrase = speaker.phrases[i];
            QCOMPARE(phrase.hz, 4000 - 20 * i);
            QCOMPARE(phrase.then, QStringList { QStringLiteral("wait 2") });
        }
        QCOMPARE(speaker.phrases[kWhistleTones - 1].hz, 1400);
    }

    void rumbleDrawsEachTone_data()
    {
        QTest::addColumn<QList<int>>("draws");
        QTest::newRow("lowest") << QList<int> { 0 };
        QTest::newRow("highest") << QList<int> { 99 };
        QTest::newRow("mixed") << QList<int> { 0, 99, 37, 1, 98, 50, 63 };
    }
    void rumbleDrawsEachTone()
    {
        QFETCH(QList<int>, draws);
        TRecordingSpeaker speaker;
        TScriptedRandom random(draws);
        PlayExplosionSound(speaker, std::ref(random));

        QCOMPARE(int(speaker.phrases.size()), kWhistleTones + kRumbleTones);
        QCOMPARE(random.ranges, QList<int>(kRumbleTones, 100));
        for (int i = 0; i < kRumbleTones; ++i) {
            const TPhrase& phrase = speaker.phrases[kWhistleTones + i];
            QCOMPARE(phrase.hz, 50 + draws[i % draws.size()]);
            QCOMPARE(phrase.then, (QStringList { QStringLiteral("wait 5"), QStringLiteral("off") }));
        }
    }
};

QTEST_APPLESS_MAIN(TestExplosionSound)
#include "test_explosionsound.moc"

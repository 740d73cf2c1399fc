/*
 * Plays the explosion into a speaker that only records its calls, with a scripted source in place
 * of random numbers, and compares the record with the expected sequence. Each tone opens a phrase
 * and the calls after it join that phrase, so a missing, extra or misplaced wait shows up at the
 * tone it follows. The recorder's waits return at once.
 */
#include "game/sound/explosionsound.h"

#include <QTest>

#include <vector>

namespace {

// One tone and what the sequence did after it, up to the next tone.
struct TPhrase {
    int Hz = 0;
    QStringList Then; // "wait N" and "off", in order
};

class TRecordingSpeaker final : public TSpeaker {
public:
    void Tone(int hz) override { Phrases.push_back({ hz, {} }); }
    void Off() override { Note(QStringLiteral("off")); }
    void Wait(int ms) override { Note(QStringLiteral("wait %1").arg(ms)); }

    std::vector<TPhrase> Phrases;
    QStringList BeforeFirstTone;

private:
    // Until a tone has opened a phrase there is none to append to, and back() on an empty vector
    // is undefined, so earlier calls are kept apart.
    void Note(const QString& call)
    {
        if (Phrases.empty())
            BeforeFirstTone << call;
        else
            Phrases.back().Then << call;
    }
};

// Hands out the given values in turn and notes the range it was asked for.
class TScriptedRandom {
public:
    explicit TScriptedRandom(QList<int> values)
        : Values(std::move(values))
    {
    }
    int operator()(int n)
    {
        // Noting the range first makes size() - 1 the index of this draw. The values repeat: with
        // seven of them, the eighth draw gives the first again. The list must not be empty, or the
        // remainder divides by zero.
        Ranges.push_back(n);
        return Values[(Ranges.size() - 1) % Values.size()];
    }
    QList<int> Ranges;

private:
    QList<int> Values;
};

constexpr int WhistleTones = 131;
constexpr int RumbleTones = 50;

} // namespace

class TestExplosionSound : public QObject {
    Q_OBJECT
private slots:
    void whistleFallsWithoutBreak()
    {
        TRecordingSpeaker speaker;
        TScriptedRandom random({ 0 });
        PlayExplosionSound(speaker, std::ref(random));

        QCOMPARE(speaker.BeforeFirstTone, QStringList());
        // Ends the test here if tones are missing, before the loop indexes past the end.
        QVERIFY(speaker.Phrases.size() >= size_t(WhistleTones));
        for (int i = 0; i < WhistleTones; ++i) {
            const TPhrase& phrase = speaker.Phrases[i];
            QCOMPARE(phrase.Hz, 4000 - 20 * i);
            QCOMPARE(phrase.Then, QStringList { QStringLiteral("wait 2") });
        }
        QCOMPARE(speaker.Phrases[WhistleTones - 1].Hz, 1400);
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
        // Passed by reference so that the draws are noted in this object; a copy would keep its
        // Ranges to itself.
        PlayExplosionSound(speaker, std::ref(random));

        QCOMPARE(int(speaker.Phrases.size()), WhistleTones + RumbleTones);
        // Fifty entries of 100: one draw for each rumble tone and none for the whistle.
        QCOMPARE(random.Ranges, QList<int>(RumbleTones, 100));
        for (int i = 0; i < RumbleTones; ++i) {
            const TPhrase& phrase = speaker.Phrases[WhistleTones + i];
            // Draws of 0 and 99 give 50 Hz and 149 Hz, the ends of the range.
            QCOMPARE(phrase.Hz, 50 + draws[i % draws.size()]);
            QCOMPARE(phrase.Then, (QStringList { QStringLiteral("wait 5"), QStringLiteral("off") }));
        }
    }
};

QTEST_APPLESS_MAIN(TestExplosionSound)
#include "test_explosionsound.moc"

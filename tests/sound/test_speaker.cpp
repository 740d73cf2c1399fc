/*
 * Checks the timer arithmetic behind the speaker's tones and the waits between them. TimerDivisor
 * is compared with worked values, while BusyWait runs first on scripted tick sources and then on
 * the real counter. SetTickSource swaps the source for the whole process, so a test installs its
 * fake, waits once and puts the default back before it compares anything. The remaining tests
 * leave the default in place and check that a wait delivers no Qt events and lasts long enough.
 */
#include "game/sound/Usnd.h"
#include "game/sound/explosionsound.h"
#include "game/sound/tickcounter.h"
#include "game/sound/timerdivisor.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace {

// A tick counter that advances by a fixed step at every reading and counts
// the readings, so a wait can be followed tick by tick.
struct TFakeCounter {
    // Static, because SetTickSource takes plain function addresses and a reading has no object to
    // work on. The values outlive a data row, so each row sets all three before it waits.
    static inline std::uint32_t Now = 0;
    static inline std::uint32_t Step = 1;
    static inline int Reads = 0;

    static std::uint32_t Read()
    {
        // A wait that misses its deadline would hang the run; qFatal turns that into a failure.
        if (++Reads > 1000000)
            qFatal("BusyWait does not return");
        const std::uint32_t value = Now;
        Now += Step;
        return value;
    }
};

// A tick counter that stands still while it is read and moves only while
// the thread sleeps: a wait that polls it never ends, one that sleeps ends
// at the tick it slept to.
struct TSleepingCounter {
    static inline std::uint32_t Now = 0;
    static inline int Reads = 0;
    static inline std::vector<std::uint32_t> SleptTo;

    static std::uint32_t Read()
    {
        // The limit can be low: a correct wait reads at most three times here.
        if (++Reads > 1000)
            qFatal("BusyWait polls the counter instead of sleeping");
        return Now;
    }
    static void Sleep(std::uint32_t tick)
    {
        SleptTo.push_back(tick);
        Now = tick;
    }
};

// The machine's waits, without its tones.
class TSilentSpeaker final : public TSpeaker {
public:
    void Tone(int) override { }
    void Off() override { }
    void Wait(int ms) override { BusyWait(ms); }
};

// Counts the posted events it handles.
class TEventCounter : public QObject {
public:
    int Handled = 0;

protected:
    bool event(QEvent* event) override
    {
        // Other events go to QObject, so only the posted User event changes the count.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++Handled;
        return true;
    }
};

} // namespace

class TestSpeaker : public QObject {
    Q_OBJECT
private slots:
    void divisor_data()
    {
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("divisor");
        // The expected values are 1190000 / hz. An exact half goes to the even neighbour: 297.5
        // gives 298, but 212.5 gives 212.
        QTest::newRow("whistle top, 297.5 up to even") << 4000 << 298;
        QTest::newRow("2720 Hz, 437.5 up to even") << 2720 << 438;
        QTest::newRow("whistle bottom") << 1400 << 850;
        QTest::newRow("5600 Hz, 212.5 down to even") << 5600 << 212;
        QTest::newRow("1120 Hz, 1062.5 down to even") << 1120 << 1062;
        QTest::newRow("rumble top, 7986.6 to nearest") << 149 << 7987;
        QTest::newRow("rumble bottom") << 50 << 23800;
        QTest::newRow("lowest tone in 16 bits") << 19 << 62632;
        // 1190000 / 18 is about 66111, more than 16 bits hold, so the result stops at 65535. At
        // the other end 0.238 would round to 0 and is raised to 1.
        QTest::newRow("below 16 bits gets the largest count") << 18 << 65535;
        QTest::newRow("above the clock gets the smallest count") << 5000000 << 1;
    }
    void divisor()
    {
        QFETCH(int, hz);
        QFETCH(int, divisor);
        QCOMPARE(int(TimerDivisor(hz)), divisor);
    }

    void busyWaitReadsTheCounterUntilDue_data()
    {
        QTest::addColumn<std::uint32_t>("start");
        QTest::addColumn<std::uint32_t>("step");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("reads");
        // One reading takes the start and at least one more checks it, so even a wait of nothing
        // reads twice.
        QTest::newRow("zero: two readings") << 1000u << 1u << 0 << 2;
        QTest::newRow("negative: two readings") << 1000u << 1u << -7 << 2;
        QTest::newRow("one tick") << 1000u << 1u << 1 << 2;
        QTest::newRow("ten ticks") << 1000u << 1u << 10 << 11;
        // The deadline 0xFFFFFFFB + 10 wraps to 5. Comparing raw tick values would end this wait
        // at once; the elapsed difference has to be used.
        QTest::newRow("across the wrap") << 0xFFFFFFFBu << 1u << 10 << 11;
        QTest::newRow("due exactly at the wrap") << 0xFFFFFFF6u << 1u << 10 << 11;
        QTest::newRow("from the largest count") << 0xFFFFFFFFu << 1u << 2 << 3;
        // Readings are 0xFFFFFFF0, 0 and 16, which is 0, 16 and 32 ticks elapsed. The third is the
        // first to reach 20.
        QTest::newRow("coarse counter across the wrap") << 0xFFFFFFF0u << 16u << 20 << 3;
        QTest::newRow("start in the upper half") << 0x7FFFFFFEu << 1u << 5 << 6;
    }
    void busyWaitReadsTheCounterUntilDue()
    {
        QFETCH(std::uint32_t, start);
        QFETCH(std::uint32_t, step);
        QFETCH(int, ms);
        QFETCH(int, reads);
        TFakeCounter::Now = start;
        TFakeCounter::Step = step;
        TFakeCounter::Reads = 0;
        SetTickSource(&TFakeCounter::Read);
        BusyWait(ms);
        // Restored before the comparison, since a failing QCOMPARE leaves the function at once and
        // would leave the fake installed for later tests.
        SetTickSource(nullptr);
        QCOMPARE(TFakeCounter::Reads, reads);
    }

    void busyWaitSleepsToItsDeadline_data()
    {
        QTest::addColumn<std::uint32_t>("start");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("sleeps");
        QTest::newRow("zero: no sleep") << 1000u << 0 << 0;
        QTest::newRow("negative: no sleep") << 1000u << -7 << 0;
        QTest::newRow("whistle step") << 1000u << 2 << 1;
        QTest::newRow("rumble step") << 1000u << 5 << 1;
        QTest::newRow("animation frame") << 1000u << 50 << 1;
        // 0xFFFFFFE0 is 32 ticks short of the wrap, so the sleep must aim at tick 18.
        QTest::newRow("across the wrap") << 0xFFFFFFE0u << 50 << 1;
        QTest::newRow("due exactly at the wrap") << 0xFFFFFFCEu << 50 << 1;
    }
    void busyWaitSleepsToItsDeadline()
    {
        QFETCH(std::uint32_t, start);
        QFETCH(int, ms);
        QFETCH(int, sleeps);
        TSleepingCounter::Now = start;
        TSleepingCounter::Reads = 0;
        TSleepingCounter::SleptTo.clear();
        SetTickSource(&TSleepingCounter::Read, &TSleepingCounter::Sleep);
        BusyWait(ms);
        SetTickSource(nullptr);
        // One sleep, to the very tick the wait is due, and nothing beyond it.
        QCOMPARE(int(TSleepingCounter::SleptTo.size()), sleeps);
        for (const std::uint32_t tick : TSleepingCounter::SleptTo)
            QCOMPARE(tick, start + std::uint32_t(ms));
        QCOMPARE(TSleepingCounter::Now, sleeps > 0 ? start + std::uint32_t(ms) : start);
        // One reading for the start, one check before any sleep, and one more after the sleep.
        QCOMPARE(TSleepingCounter::Reads, 2 + sleeps);
    }

    // Asleep or not, the thread handles nothing while it waits: neither a
    // posted event nor a due timer, during one wait or the whole explosion.
    void waitsHandleNoMessage_data()
    {
        QTest::addColumn<bool>("wholeExplosion");
        QTest::newRow("one frame of the animation") << false;
        QTest::newRow("the explosion's 181 waits") << true;
    }
    void waitsHandleNoMessage()
    {
        QFETCH(bool, wholeExplosion);
        TSilentSpeaker silent;
        TEventCounter receiver;
        bool timerFired = false;
        // Due after 1 ms, well inside either wait, so a wait that ran the event loop would let it
        // fire.
        QTimer::singleShot(1, &receiver, [&timerFired] { timerFired = true; });
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        if (wholeExplosion)
            PlayExplosionSound(silent, [](int n) { return n / 2; });
        else
            BusyWait(50);
        QCOMPARE(receiver.Handled, 0);
        QVERIFY(!timerFired);
        // QTRY_COMPARE runs the event loop. Both deliveries now arrive, which proves they were
        // pending during the wait and not lost.
        QTRY_COMPARE(receiver.Handled, 1);
        QTRY_VERIFY(timerFired);
    }

    void busyWaitLastsOnTheClock_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("whistle step") << 2;
        QTest::newRow("rumble step") << 5;
        QTest::newRow("animation frame") << 40;
    }
    void busyWaitLastsOnTheClock()
    {
        QFETCH(int, ms);
        QElapsedTimer clock;
        clock.start();
        const std::uint32_t before = TickCount();
        BusyWait(ms);
        // The unsigned subtraction stays right if the counter wraps between the two readings.
        QVERIFY(static_cast<std::int32_t>(TickCount() - before) >= ms);
        // The counter counts real milliseconds; its reading may start up to
        // one tick late.
        QVERIFY(clock.elapsed() >= ms - 1);
    }
};

// Posted events and timers need a QCoreApplication, but no window is opened.
QTEST_GUILESS_MAIN(TestSpeaker)
#include "test_speaker.moc"

// The hall-of-fame rating: 100·D·W over S·L (S alone when L <= 0), half to
// even, capped at 100, the previous row's rating when it cannot be formed.

#include "game/heroes/herorating.h"

#include <QTest>

#include <limits>

namespace {
constexpr qint32 Max32 = std::numeric_limits<qint32>::max();
constexpr qint32 Min32 = std::numeric_limits<qint32>::min();
} // namespace

// Table-driven: Qt Test calls rates() once for each row of rates_data(), and each row puts four
// counts into a record in memory and compares the rating with the expected one.
class TestHeroRating : public QObject {
    Q_OBJECT
private slots:
    void rates_data()
    {
        QTest::addColumn<qint32>("wins");
        QTest::addColumn<qint32>("losses");
        QTest::addColumn<qint32>("enemyHits");
        QTest::addColumn<qint32>("shots");
        // Rows whose rating can be formed pass 77, which none of them expects, so a wrong fall
        // back to the previous row would show.
        QTest::addColumn<int>("previous");
        // The values streamed into a row must follow the order and types of these columns.
        QTest::addColumn<int>("rating");
        // wins, losses, enemy hits, shots, previous row, rating
        QTest::newRow("500/40 = 12.5 goes to the even 12") << 1 << 0 << 5 << 40 << 77 << 12;
        QTest::newRow("1400/50 = 28") << 2 << 1 << 7 << 50 << 77 << 28;
        // A zero numerator is still a rating: the result is 0, not the previous 77.
        QTest::newRow("no decks lost: 0") << 5 << 2 << 0 << 100 << 77 << 0;
        QTest::newRow("no wins: 0") << 0 << 3 << 7 << 60 << 77 << 0;
        QTest::newRow("300 is capped at 100") << 3 << 0 << 30 << 30 << 77 << 100;
        QTest::newRow("2700/200 = 13.5 goes to the even 14") << 3 << 1 << 9 << 200 << 77 << 14;
        QTest::newRow("500/40 with losses = 12.5 -> 12") << 1 << 2 << 5 << 20 << 77 << 12;
        QTest::newRow("0.5 -> 0") << 1 << 0 << 1 << 200 << 77 << 0;
        QTest::newRow("3.5 -> 4") << 7 << 0 << 1 << 200 << 77 << 4;
        // 19900/200 reaches 100 by rounding to the even neighbour, not by the cap.
        QTest::newRow("99.5 -> 100") << 199 << 0 << 1 << 200 << 77 << 100;
        QTest::newRow("12.4 -> 12") << 31 << 0 << 1 << 250 << 77 << 12;
        QTest::newRow("12.6 -> 13") << 63 << 0 << 1 << 500 << 77 << 13;
        QTest::newRow("exactly 100") << 1 << 0 << 10 << 10 << 77 << 100;
        // The divisor is S alone, 500/40; multiplying by -3 would give about -4.
        QTest::newRow("negative losses count as none") << 1 << -3 << 5 << 40 << 77 << 12;
        QTest::newRow("no shots: the previous row's") << 1 << 0 << 5 << 0 << 42 << 42;
        // Here S·L is 0 through the shots, although the losses are positive.
        QTest::newRow("no shots with losses: the previous row's") << 1 << 3 << 5 << 0 << 17 << 17;
        QTest::newRow("no shots, previous 0") << 1 << 0 << 5 << 0 << 0 << 0;
        // Counts whose products leave the 32-bit range give the true rating.
        QTest::newRow("numerator beyond 32 bits") << 1000000 << 1000000 << 15000000 << 60000000 << 77 << 25;
        QTest::newRow("denominator beyond 32 bits") << 1 << 2 << 20 << 2000000000 << 77 << 0;
        // The products are 100·2^30 and 8·2^30, both multiples of 2^32, so 32-bit arithmetic would
        // be left with 0/0.
        QTest::newRow("both beyond, 12.5 -> 12") << (1 << 30) << (1 << 30) << 1 << 8 << 77 << 12;
        QTest::newRow("both beyond, 13.5 -> 14") << 270000000 << 2000000000 << 1 << 1 << 77 << 14;
        // 100·D·W is about 4.6e20 here, more than 64 bits hold, yet the quotient is exactly 100.
        QTest::newRow("every count at the limit") << Max32 << Max32 << Max32 << Max32 << 77 << 100;
        QTest::newRow("quotient far beyond 32 bits is capped") << 100000 << 0 << 2000000 << 1 << 77 << 100;
        QTest::newRow("a hair below 100 rounds to 100")
            << Max32 << Max32 << Max32 - 1 << Max32 << 77 << 100;
        // 12.5 + 25 / (2·S·L): a double sees exactly 12.5 and would give 12.
        QTest::newRow("a hair above 12.5 -> 13")
            << 1253269367 << 1190013053 << 169689672 << 1429677547 << 77 << 13;
        // A damaged file may hold negative counts.
        QTest::newRow("negative wins: -12.5 -> -12") << -1 << 0 << 5 << 40 << 77 << -12;
        // The signs cancel: -500/-40 = 12.5, which goes to the even 12.
        QTest::newRow("negative wins and shots") << -1 << 0 << 5 << -40 << 77 << 12;
        // -9000/30 = -300: the limit of 100 has no counterpart at -100.
        QTest::newRow("negative shots, no cap below") << 3 << 0 << 30 << -30 << 77 << -300;
        // -100·2^29/25 = -2^31, the last value that still fits; one hit lower in the next row
        // gives -2^31 - 4.
        QTest::newRow("the lowest 32-bit value itself") << 1 << 0 << -(1 << 29) << 25 << 77 << Min32;
        QTest::newRow("just below the 32-bit range: the previous row's")
            << 1 << 0 << -(1 << 29) - 1 << 25 << 77 << 77;
        QTest::newRow("far below the 32-bit range: the previous row's") << Min32 << 0 << Max32 << 1 << 33 << 33;
    }
    void rates()
    {
        QFETCH(qint32, wins);
        QFETCH(qint32, losses);
        QFETCH(qint32, enemyHits);
        QFETCH(qint32, shots);
        QFETCH(int, previous);
        QFETCH(int, rating);
        // Only the four counts that enter the formula are set.
        THeroRecord record;
        record.Wins = wins;
        record.Losses = losses;
        record.EnemyHits = enemyHits;
        record.Shots = shots;
        QCOMPARE(HeroRating(record, previous), rating);
    }
};

// No application object is created, as the rows need neither an event loop nor program arguments.
QTEST_APPLESS_MAIN(TestHeroRating)
#include "test_herorating.moc"

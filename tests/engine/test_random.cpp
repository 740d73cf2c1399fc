// The program's shared generator.

#include "game/engine/random.h"

#include <QTest>

#include <vector>

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    // Each value's share of the draws lies within a wide band around 1/n.
    void uniformOverTheRange_data()
    {
        QTest::addColumn<int>("n");
        for (int n : { 1, 2, 3, 7, 10, 100 })
            QTest::addRow("n = %d", n) << n;
    }

    void uniformOverTheRange()
    {
        QFETCH(int, n);
        RandSeed(2024);
        const int draws = 2000 * n;
        std::vector<int> counts(n);
        for (int i = 0; i < draws; ++i) {
            const int x = Random(n);
            QVERIFY2(x >= 0 && x < n, qPrintable(QString::number(x)));
            ++counts[x];
        }
        for (int value = 0; value < n; ++value)
            QVERIFY2(counts[value] > 1700 && counts[value] < 2300,
                qPrintable(QStringLiteral("%1 drawn %2 times").arg(value).arg(counts[value])));
    }

    // With n = 3 * 2^29, a 32-bit draw reduced modulo n lands below 2^30
    // three times in four; a uniform draw does so two times in three.
    void noModuloBias()
    {
        constexpr int n = 3 << 29;
        RandSeed(99);
        const int draws = 30000;
        int low = 0;
        for (int i = 0; i < draws; ++i)
            if (Random(n) < (1 << 30))
                ++low;
        const double share = double(low) / draws;
        QVERIFY2(share > 0.65 && share < 0.685, qPrintable(QString::number(share)));
    }

    void fixedSeedRepeatsTheSequence()
    {
        std::vector<int> first;
        RandSeed(7);
        for (int i = 0; i < 50; ++i)
            first.push_back(Random(1000));
        RandSeed(8);
        QVERIFY(Random(1000) != first[0] || Random(1000) != first[1]);
        RandSeed(7);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(Random(1000), first[i]);
    }

    void clockSeedsDiffer()
    {
        Randomize();
        const int a = Random(1 << 30);
        Randomize();
        const int b = Random(1 << 30);
        QVERIFY(a != b);
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "test_random.moc"

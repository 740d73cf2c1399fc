// The hall of fame's column captions keep clear of their columns' edges at
// the scale the suite runs at (CMake runs it at every 25 % from 100 to
// 200 %): the last one would otherwise sit on the list's edge.

#include "game/heroes/HeroBook.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace {

// The rightmost column, in device pixels, of the picture's block from x
// to x + width (logical) that holds a dark pixel, away from the top and
// bottom edge lines; -1 when none does.
int RightmostDarkColumn(const QImage& picture, int x, int width)
{
    const qreal ratio = picture.devicePixelRatio();
    const int from = qCeil(x * ratio), to = qFloor((x + width) * ratio);
    const int margin = qCeil(2 * ratio);
    int rightmost = -1;
    for (int y = margin; y < picture.height() - margin; ++y)
        for (int column = from + margin; column < to - margin; ++column)
            if (qGray(picture.pixel(column, y)) < 90)
                rightmost = std::max(rightmost, column);
    return rightmost;
}

} // namespace

class TestHeroCaptions : public QObject {
    Q_OBJECT
private slots:
    void captionsKeepClearOfTheColumnEdges()
    {
        constexpr int Clearance = 3;
        TFHero hero;
        hero.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hero));
        QHeaderView* header = hero.HeroList->horizontalHeader();
        const QImage picture = header->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        for (int column = 0; column < header->count(); ++column) {
            const int left = header->sectionPosition(column), width = header->sectionSize(column);
            const int rightmost = RightmostDarkColumn(picture, left, width);
            QVERIFY2(rightmost >= 0, qPrintable(QStringLiteral("column %1 shows no caption").arg(column)));
            const qreal clearance = left + width - (rightmost + 1) / ratio;
            QVERIFY2(clearance >= Clearance,
                     qPrintable(QStringLiteral("at %1 the caption of column %2 ends %3 pixels from its edge")
                                    .arg(ratio).arg(column).arg(clearance)));
        }
    }
};

QTEST_MAIN(TestHeroCaptions)
#include "test_herocaptions.moc"

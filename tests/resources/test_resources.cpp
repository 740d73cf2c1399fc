// The pictures compiled into the program: every one loads by name at its
// size, with its @2x twin, and keeps the promises the boards rely on
// (transparency, no visible pure white, sections that join, images that are
// turns or mirrors of each other). Runs at scale 1 and, as a second test,
// with QT_SCALE_FACTOR=2.

#include "resources/artpixmap.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTransform>

namespace {

QImage Load(const QString& file)
{
    return QImage(QStringLiteral(":/art/") + file).convertToFormat(QImage::Format_ARGB32);
}

QString Twin(const QString& name)
{
    return name + QStringLiteral("@2x.png");
}

bool SameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// The pixels that show: alpha above zero.
QRect VisibleBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void readOnceWithoutImagePlugins();
    void pictures_data();
    void pictures();
    void pixmapFollowsTheScreen();
    void hullSectionsJoin_data();
    void hullSectionsJoin();
    void relatedImages_data();
    void relatedImages();
    void seaLooksLikeWater();
    void sightPointer();
};

// Runs first, before anything else here reads a picture. Each picture is
// decoded once, by Qt's own PNG reader, whether ahead on a thread of its own
// (here the @2x files) or when first asked for: a second load shares the
// pixels of the first, and no image format plugin is loaded for them.
void TestResources::readOnceWithoutImagePlugins()
{
    DecodeArtAhead(2.0);
    const QStringList files = QDir(QStringLiteral(":/art")).entryList();
    QVERIFY(!files.isEmpty());
    for (const QString& file : files) {
        if (file.endsWith(QStringLiteral("@2x.png")))
            continue;
        const QString name = file.chopped(4);
        for (qreal ratio : {1.0, 2.0}) {
            const QImage first = LoadArtImage(name, ratio);
            QVERIFY2(!first.isNull(), qPrintable(file));
            QCOMPARE(first.devicePixelRatio(), ratio);
            QCOMPARE(LoadArtImage(name, ratio).constBits(), first.constBits());
        }
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("no list of the mapped libraries on this system");
    QVERIFY(!maps.readAll().contains("/imageformats/"));
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sprite");  // has alpha, and no pure white may show
    QTest::newRow("sea") << "sea" << QSize(200, 200) << false;
    for (const char* list : {"hbot", "vbot", "fire"})
        for (int k = 0; k < 4; ++k)
            QTest::addRow("%s%d", list, k) << QStringLiteral("%1%2").arg(QLatin1String(list)).arg(k)
                                           << QSize(20, 20) << true;
    for (int k = 0; k < 6; ++k)
        QTest::addRow("bom%d", k) << QStringLiteral("bom%1").arg(k) << QSize(20, 20) << true;
    QTest::newRow("optic") << "optic" << QSize(32, 32) << true;
    QTest::newRow("none") << "none" << QSize(32, 32) << true;
    QTest::newRow("logo") << "logo" << QSize(74, 142) << true;
    QTest::newRow("icon") << "icon" << QSize(64, 64) << true;
}

void TestResources::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, sprite);
    for (int scale : {1, 2}) {
        const QString file = scale == 1 ? name + QStringLiteral(".png") : Twin(name);
        const QImage image(QStringLiteral(":/art/") + file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), size * scale);
        QCOMPARE(image.hasAlphaChannel(), sprite);
        if (!sprite)
            continue;
        const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb pixel = plain.pixel(x, y);
                if (qAlpha(pixel) > 0 && (pixel & 0xFFFFFFu) == 0xFFFFFFu)
                    QFAIL(qPrintable(QStringLiteral("pure white at %1,%2 of %3").arg(x).arg(y).arg(file)));
            }
    }
}

void TestResources::pixmapFollowsTheScreen()
{
    const qreal ratio = qApp->devicePixelRatio();
    QVERIFY(ratio == 1.0 || ratio == 2.0);
    for (const char* name : {"sea", "hbot0", "optic", "logo"}) {
        const QString art = QLatin1String(name);
        const QSize logical = Load(art + QStringLiteral(".png")).size();
        // The application's own screen, and each kind of screen asked for by name.
        for (qreal asked : {0.0, 1.0, 2.0}) {
            const qreal expected = asked > 0 ? asked : ratio;
            const QPixmap pixmap = LoadArtPixmap(art, asked);
            QCOMPARE(pixmap.devicePixelRatio(), expected);
            QCOMPARE(pixmap.size(), logical * expected);
            QCOMPARE(pixmap.deviceIndependentSize().toSize(), logical);
            QCOMPARE(LoadArtImage(art, asked).devicePixelRatio(), expected);
        }
        // QIcon finds the @2x twin by itself as well.
        const QPixmap viaIcon = QIcon(QStringLiteral(":/art/%1.png").arg(art)).pixmap(logical, ratio);
        QCOMPARE(viaIcon.devicePixelRatio(), ratio);
        QCOMPARE(viaIcon.size(), logical * ratio);
    }
}

void TestResources::hullSectionsJoin_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("bow to middle") << "hbot0" << "hbot1";
    QTest::newRow("middle to middle") << "hbot1" << "hbot1";
    QTest::newRow("middle to stern") << "hbot1" << "hbot2";
    QTest::newRow("bow to stern") << "hbot0" << "hbot2";
}

void TestResources::hullSectionsJoin()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
        const QImage left = Load(first + suffix);
        const QImage right = Load(second + suffix);
        const int last = left.width() - 1;
        int hull = 0;
        for (int y = 0; y < left.height(); ++y) {
            // The edge columns match, so the hull runs on without a seam or a step.
            QCOMPARE(left.pixel(last, y), right.pixel(0, y));
            const QColor colour = left.pixelColor(last, y);
            hull += colour == QColor(128, 128, 0);
            if (colour.alpha() > 0)
                QVERIFY(colour == QColor(128, 128, 0) || colour == QColor(0, 0, 0));
        }
        QVERIFY2(hull >= left.height() / 3, "the hull crosses the join in olive");
    }
}

void TestResources::relatedImages_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QTransform>("how");
    const QTransform same;
    const QTransform quarterTurnLeft = QTransform().rotate(-90);
    const QTransform mirror = QTransform().scale(-1, 1);
    QTest::newRow("vbot0 is hbot0 turned") << "vbot0" << "hbot0" << quarterTurnLeft;
    QTest::newRow("vbot1 is hbot1 turned") << "vbot1" << "hbot1" << quarterTurnLeft;
    QTest::newRow("vbot2 is hbot2 turned") << "vbot2" << "hbot2" << quarterTurnLeft;
    QTest::newRow("vbot3 is hbot3") << "vbot3" << "hbot3" << same;
    QTest::newRow("fire1 mirrors fire0") << "fire1" << "fire0" << mirror;
    QTest::newRow("bom5 is bom0") << "bom5" << "bom0" << same;
    QTest::newRow("bom4 is bom1") << "bom4" << "bom1" << same;
    QTest::newRow("bom3 is bom2") << "bom3" << "bom2" << same;
}

void TestResources::relatedImages()
{
    QFETCH(QString, image);
    QFETCH(QString, source);
    QFETCH(QTransform, how);
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")})
        QVERIFY(SameImage(Load(image + suffix), Load(source + suffix).transformed(how)));
    // The stages of the water column differ, and it grows from the bottom.
    if (source.startsWith(QStringLiteral("bom"))) {
        const QRect low = VisibleBounds(Load(QStringLiteral("bom0.png")));
        const QRect higher = VisibleBounds(Load(QStringLiteral("bom1.png")));
        const QRect full = VisibleBounds(Load(QStringLiteral("bom2.png")));
        QCOMPARE(low.bottom(), 19);
        QCOMPARE(higher.bottom(), 19);
        QCOMPARE(full.bottom(), 19);
        QVERIFY(low.top() > higher.top());
        QVERIFY(higher.top() > full.top());
        QVERIFY(full.top() <= 1);
    }
}

void TestResources::seaLooksLikeWater()
{
    for (const QString& file : {QStringLiteral("sea.png"), Twin(QStringLiteral("sea"))}) {
        const QImage sea = Load(file);
        double sum[3] = {0, 0, 0};
        int lowest = 255;
        int highest = 0;
        for (int y = 0; y < sea.height(); ++y)
            for (int x = 0; x < sea.width(); ++x) {
                const QRgb pixel = sea.pixel(x, y);
                sum[0] += qRed(pixel);
                sum[1] += qGreen(pixel);
                sum[2] += qBlue(pixel);
                lowest = std::min(lowest, qGreen(pixel));
                highest = std::max(highest, qGreen(pixel));
            }
        const double pixels = double(sea.width()) * sea.height();
        QVERIFY(qAbs(sum[0] / pixels - 38) < 2);
        QVERIFY(qAbs(sum[1] / pixels - 159) < 2);
        QVERIFY(qAbs(sum[2] / pixels - 160) < 2);
        // Caustics and depth make it water, not a flat fill.
        QVERIFY(highest - lowest > 40);
    }
}

void TestResources::sightPointer()
{
    const QImage sight = Load(QStringLiteral("optic.png"));
    // About 21 pixels across, centred on the hot spot (10, 10), open in the middle.
    QCOMPARE(VisibleBounds(sight), QRect(0, 0, 21, 21));
    QCOMPARE(qAlpha(sight.pixel(10, 10)), 0);
    QCOMPARE(sight.pixelColor(10, 5), QColor(254, 254, 254));
    QCOMPARE(sight.pixelColor(15, 10), QColor(254, 254, 254));
    QCOMPARE(VisibleBounds(Load(QStringLiteral("none.png"))), QRect());
    QCOMPARE(VisibleBounds(Load(Twin(QStringLiteral("none")))), QRect());
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"

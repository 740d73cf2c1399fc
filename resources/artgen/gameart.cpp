// The full set of pictures in the order and under the names the game loads.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"

QList<TPicture> DrawGameArt(int scale)
{
    QList<TPicture> set;
    auto add = [&set](const QString& name, const QImage& image, bool opaque = false) {
        set.append({name, opaque ? image : Settle(image), opaque});
    };
    const QTransform quarterTurnLeft = QTransform().rotate(-90);

    add(QStringLiteral("sea"), DrawSea(scale), true);

    const QImage hull[] = {DrawHullBow(scale), DrawHullMiddle(scale), DrawHullStern(scale)};
    const QImage vessel = DrawOneCellVessel(scale);
    for (int k = 0; k < 3; ++k)
        add(QStringLiteral("hbot%1").arg(k), hull[k]);
    add(QStringLiteral("hbot3"), vessel);
    // Turned a quarter turn counter-clockwise the bow points down and the stern up.
    for (int k = 0; k < 3; ++k)
        add(QStringLiteral("vbot%1").arg(k), hull[k].transformed(quarterTurnLeft));
    add(QStringLiteral("vbot3"), vessel);

    const QImage flame = DrawFlame(scale);
    add(QStringLiteral("fire0"), flame);
    add(QStringLiteral("fire1"), flame.mirrored(true, false));
    add(QStringLiteral("fire2"), DrawGrave(scale));
    add(QStringLiteral("fire3"), DrawShotRings(scale));

    // The column rises and falls back through the same three stages.
    const int stages[] = {0, 1, 2, 2, 1, 0};
    for (int k = 0; k < 6; ++k)
        add(QStringLiteral("bom%1").arg(k), DrawWaterColumn(scale, stages[k]));

    add(QStringLiteral("optic"), DrawSightPointer(scale));
    add(QStringLiteral("none"), DrawEmptyPointer(scale));
    add(QStringLiteral("logo"), DrawLogo(scale));
    add(QStringLiteral("icon"), DrawIcon(64 * scale));
    return set;
}

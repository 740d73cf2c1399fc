/*
 * Loads a picture, falling back to the 1x file when the twin cannot be decoded.
 */
#include "artwork.h"

#include <QFile>

QImage LoadArtwork(const QString& path, qreal ratio)
{
    if (ratio > 1.0) {
        QString twin = path;
        twin.insert(twin.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        if (QFile::exists(twin)) {
            QImage image(twin);
            if (!image.isNull()) {
                image.setDevicePixelRatio(2.0);
                return image;
            }
        }
    }
    return QImage(path);
}

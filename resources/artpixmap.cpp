#include "resources/artpixmap.h"

#include <QGuiApplication>
#include <QHash>
#include <QImageReader>

namespace {

// Our pictures are all PNG: Qt's built-in reader takes them, and no image
// format plugin is asked, so none is loaded.
QImage ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Each file is decoded once for the run, marked with the pixel ratio it is
// drawn for; copies share its pixels until one of them is drawn on.
QImage Decoded(const QString& file, qreal ratio)
{
    static QHash<QString, QImage> decoded;
    auto found = decoded.constFind(file);
    if (found == decoded.constEnd()) {
        QImage image = ReadPng(QStringLiteral(":/art/") + file);
        image.setDevicePixelRatio(ratio);
        found = decoded.insert(file, image);
    }
    return *found;
}

} // namespace

QImage LoadArtImage(const QString& name, qreal ratio)
{
    if (ratio <= 0)
        ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
        const QImage sharp = Decoded(name + QStringLiteral("@2x.png"), 2.0);
        if (!sharp.isNull())
            return sharp;
    }
    return Decoded(name + QStringLiteral(".png"), 1.0);
}

QPixmap LoadArtPixmap(const QString& name, qreal ratio)
{
    return QPixmap::fromImage(LoadArtImage(name, ratio));
}

#include "resources/artpixmap.h"

#include <QGuiApplication>

QImage LoadArtImage(const QString& name, qreal ratio)
{
    if (ratio <= 0)
        ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
        QImage sharp(QStringLiteral(":/art/%1@2x.png").arg(name));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return QImage(QStringLiteral(":/art/%1.png").arg(name));
}

QPixmap LoadArtPixmap(const QString& name, qreal ratio)
{
    return QPixmap::fromImage(LoadArtImage(name, ratio));
}

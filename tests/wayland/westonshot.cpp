#include "tests/wayland/westonshot.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

QColor DesktopColour()
{
    return QColor(QStringLiteral("#") + QStringLiteral(WESTON_BACKGROUND));
}

QImage WestonScreenshot()
{
    // weston-screenshooter writes a file of its own naming into the
    // current folder.
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return QImage();
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    if (files.isEmpty())
        return QImage();
    return QImage(QDir(folder.path()).filePath(files.constFirst())).convertToFormat(QImage::Format_RGB32);
}

void KeepScreenshot(const QImage& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("SHOTS_DIR");
    if (folder.isEmpty() || shot.isNull())
        return;
    QDir().mkpath(folder);
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QRect Occupied(const QImage& shot)
{
    const QRgb desktop = DesktopColour().rgb();
    QRect occupied;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != desktop)
                occupied |= QRect(x, y, 1, 1);
    return occupied;
}

QString HatchFault(const QImage& shot, const QImage& beneath, const QPoint& windowCorner,
                   const QRect& block, const QColor& pen)
{
    const QRgb desktop = DesktopColour().rgb();
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) {
            const QPoint at = windowCorner + QPoint(x, y);
            if (!shot.rect().contains(at))
                return QStringLiteral("(%1, %2) is off the screen").arg(at.x()).arg(at.y());
            const QColor got = shot.pixelColor(at);
            const bool onLine = (x + y) % 2 == 0;
            if (onLine && got != pen)
                return QStringLiteral("pen pixel (%1, %2) is %3").arg(x).arg(y).arg(got.name());
            if (!onLine && got == pen)
                return QStringLiteral("pixel (%1, %2) between the lines is the pen's").arg(x).arg(y);
            if (!onLine && beneath.pixel(at) == desktop && got.rgb() != desktop)
                return QStringLiteral("pixel (%1, %2) between the lines is %3, not the desktop")
                    .arg(x).arg(y).arg(got.name());
        }
    return QString();
}

QString DesktopFault(const QImage& shot, const QRect& block)
{
    const QRgb desktop = DesktopColour().rgb();
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            if (!shot.rect().contains(x, y) || shot.pixel(x, y) != desktop)
                return QStringLiteral("(%1, %2) is not the desktop").arg(x).arg(y);
    return QString();
}

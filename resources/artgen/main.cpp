// kelvora_artgen: draws the game's pictures and writes them as PNG files.
//
//   kelvora_artgen ART_DIR [ICON_DIR]
//   kelvora_artgen --preview DIR
//
// ART_DIR receives every picture at 1x and its @2x twin; ICON_DIR (ART_DIR
// when left out) receives the desktop icons kelvora-<N>.png. --preview writes
// a sample board and contact sheets for judging the pictures by eye.

#include "resources/artgen/artwork.h"
#include "resources/artgen/canvas.h"
#include "resources/artgen/preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Pure white is the colour the board leaves out when it stamps a sprite, so
// a visible white pixel would turn into a hole.
bool HasVisibleWhite(const QImage& image)
{
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        for (int x = 0; x < plain.width(); ++x)
            if (qAlpha(line[x]) > 0 && (line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                return true;
    }
    return false;
}

bool Write(const QImage& image, bool opaque, const QString& path)
{
    if (HasVisibleWhite(image)) {
        Err() << "pure white pixel in " << path << Qt::endl;
        return false;
    }
    const QImage stored = image.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    if (!stored.save(path, "PNG")) {
        Err() << "cannot write " << path << Qt::endl;
        return false;
    }
    return true;
}

bool WriteGameArt(const QDir& dir)
{
    const QList<TPicture> plain = DrawGameArt(1);
    const QList<TPicture> doubled = DrawGameArt(2);
    bool ok = true;
    for (qsizetype k = 0; k < plain.size(); ++k) {
        const TPicture& one = plain[k];
        const TPicture& two = doubled[k];
        if (two.Image.size() != one.Image.size() * 2) {
            Err() << one.Name << "@2x is not twice the size of " << one.Name << Qt::endl;
            ok = false;
            continue;
        }
        ok &= Write(one.Image, one.Opaque, dir.filePath(one.Name + QStringLiteral(".png")));
        ok &= Write(two.Image, two.Opaque, dir.filePath(two.Name + QStringLiteral("@2x.png")));
    }
    return ok;
}

bool WriteIcons(const QDir& dir)
{
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= Write(Settle(DrawIcon(size)), false, dir.filePath(QStringLiteral("kelvora-%1.png").arg(size)));
    return ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        Err() << "usage: kelvora_artgen ART_DIR [ICON_DIR]\n"
                 "       kelvora_artgen --preview DIR" << Qt::endl;
        return 2;
    }
    if (args[1] == QStringLiteral("--preview")) {
        if (args.size() != 3 || !QDir().mkpath(args[2]))
            return 2;
        return WritePreview(QDir(args[2])) ? 0 : 1;
    }
    const QString artPath = args[1];
    const QString iconPath = args.size() > 2 ? args[2] : artPath;
    if (!QDir().mkpath(artPath) || !QDir().mkpath(iconPath)) {
        Err() << "cannot create the output folders" << Qt::endl;
        return 1;
    }
    const bool ok = WriteGameArt(QDir(artPath)) & WriteIcons(QDir(iconPath));
    return ok ? 0 : 1;
}

/*
 * Takes screenshots with an external program and judges them pixel by pixel, so a test sees what
 * the compositor really shows. Screenshots come back in one 32-bit opaque format, which lets the
 * checks compare raw pixel values with the known desktop colour. The checks return a text or a
 * rectangle that is empty when all is well. Finding a window's place comes first where its title
 * bar is to be measured, since the caller derives the bar from that place.
 */
#include "tests/wayland/westonshot.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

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
    // RGB32 makes each pixel's alpha 0xFF, as in QColor::rgb(), so plain comparison works. A file
    // that does not load gives a null image here too.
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
    // Starts null and grows by union, so a bare desktop gives a rectangle equal to QRect().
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
            // Parity is taken in window coordinates, not screen ones, so the pattern moves with
            // the window: (30, 116) adds up to 146 and must be pen, (31, 116) must not.
            const bool onLine = (x + y) % 2 == 0;
            if (onLine && got != pen)
                return QStringLiteral("pen pixel (%1, %2) is %3").arg(x).arg(y).arg(got.name());
            if (!onLine && got == pen)
                return QStringLiteral("pixel (%1, %2) between the lines is the pen's").arg(x).arg(y);
            // Only where the desktop lay beneath is the colour between the lines known; over
            // another window, whose picture may have changed, just the pen is ruled out.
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

namespace {

// Both images must be RGB32 and the row must lie wholly inside the screenshot, as the pointers are
// not checked; FindOnScreen sees to both.
bool RowShownAt(const QImage& shot, const QImage& picture, int row, const QPoint& corner)
{
    const auto* shown = reinterpret_cast<const QRgb*>(shot.constScanLine(corner.y() + row)) + corner.x();
    const auto* drawn = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    return std::equal(drawn, drawn + picture.width(), shown);
}

qsizetype PixelsShownAt(const QImage& shot, const QImage& picture, const QPoint& corner)
{
    qsizetype same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            same += shot.pixel(corner + QPoint(x, y)) == picture.pixel(x, y);
    return same;
}

// The row with the most changes from one pixel to the next: the one least
// likely to be shown anywhere else.
int BusiestRow(const QImage& picture)
{
    // Starting at -1 lets row 0 win even in a picture of one colour; on a tie the upper row stays.
    int busiest = 0, mostChanges = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int changes = 0;
        for (int x = 1; x < picture.width(); ++x)
            changes += row[x] != row[x - 1];
        if (changes > mostChanges) {
            busiest = y;
            mostChanges = changes;
        }
    }
    return busiest;
}

bool Drawn(QRgb pixel, QRgb background)
{
    // A channel must differ by more than this, so faint shading and the palest edges of letters
    // count as background.
    constexpr int Contrast = 24;
    return std::abs(qRed(pixel) - qRed(background)) > Contrast ||
           std::abs(qGreen(pixel) - qGreen(background)) > Contrast ||
           std::abs(qBlue(pixel) - qBlue(background)) > Contrast;
}

} // namespace

std::optional<QPoint> FindOnScreen(const QImage& shot, const QImage& picture)
{
    const QImage drawn = picture.convertToFormat(QImage::Format_RGB32);
    const int keyRow = BusiestRow(drawn);
    const QImage screen = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + drawn.height() <= screen.height(); ++y)
        for (int x = 0; x + drawn.width() <= screen.width(); ++x) {
            const QPoint corner(x, y);
            // The one-row comparison rejects most places cheaply before the full count. The count
            // is kept in integers: a 200 by 100 picture needs 18000 equal pixels of 20000. The
            // tenth left over allows for parts that changed since the grab.
            if (RowShownAt(screen, drawn, keyRow, corner) &&
                PixelsShownAt(screen, drawn, corner) * 10 >= qsizetype(drawn.width()) * drawn.height() * 9)
                return corner;
        }
    return std::nullopt;
}

int TitleInkWidth(const QImage& shot, const QRect& bar)
{
    constexpr int LetterGap = 3;
    std::vector<bool> inked(bar.width(), false);
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        const QRgb background = shot.pixel(bar.left(), y);
        for (int x = 0; x < bar.width(); ++x)
            inked[x] = inked[x] || Drawn(shot.pixel(bar.left() + x, y), background);
    }
    // Ink must be near the middle for the walk to find it. Three blank columns are crossed, a
    // fourth ends the walk, so buttons farther off stay out.
    const int middle = bar.width() / 2;
    int left = middle, right = middle;
    for (int gap = 0; left > 0 && gap <= LetterGap; --left)
        gap = inked[left - 1] ? 0 : gap + 1;
    for (int gap = 0; right < bar.width() - 1 && gap <= LetterGap; ++right)
        gap = inked[right + 1] ? 0 : gap + 1;
    // Takes back the blank columns walked over at the ends. With ink in columns 40 to 60 and the
    // middle at 50, left stops at 36 and returns to 40, giving a width of 21.
    while (left < middle && !inked[left])
        ++left;
    while (right > middle && !inked[right])
        --right;
    return right - left + 1;
}

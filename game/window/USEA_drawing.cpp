// The board pictures: the sea with its grid, cells and pixels, markers,
// ship sprites, the explosion and the redraw passes of the two timers.

#include "game/window/USEA.h"

#include "game/sound/Usnd.h"
#include "game/window/cursors.h"
#include "resources/artpixmap.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Width of the sunken frame around each board.
constexpr int FrameWidth = 1;

template <std::size_t N>
void LoadList(std::array<QImage, N>& list, const QString& name, qreal ratio)
{
    for (std::size_t i = 0; i < N; ++i)
        list[i] = LoadArtImage(name + QString::number(i), ratio);
}

// The device-pixel rectangle of a logical rectangle of image.
QRect DeviceRect(const QImage& image, const QRect& logical)
{
    const qreal r = image.devicePixelRatio();
    return QRect(qRound(logical.x() * r), qRound(logical.y() * r), qRound(logical.width() * r),
                 qRound(logical.height() * r));
}

// Writes patch into image at the device pixel topLeft, pixel for pixel,
// clipped to the image.
void PutPixels(QImage& image, QPoint topLeft, const QImage& patch)
{
    const QRect target = QRect(topLeft, patch.size()).intersected(image.rect());
    if (target.isEmpty())
        return;
    const QImage source = patch.convertToFormat(image.format());
    const std::ptrdiff_t pixelBytes = image.depth() / 8;
    const std::size_t bytes = std::size_t(target.width() * pixelBytes);
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const uchar* from = source.constScanLine(y - topLeft.y()) + (target.left() - topLeft.x()) * pixelBytes;
        std::memcpy(image.scanLine(y) + target.left() * pixelBytes, from, bytes);
    }
}

// One grid line: every other device pixel along it turns white, the rest
// keep the sea. One device pixel wide, so it stays fine at any scale.
void DrawGridLine(QImage& image, bool horizontal, int at)
{
    const QRgb white = qRgb(255, 255, 255);
    const int length = horizontal ? image.width() : image.height();
    for (int i = 1; i < length; i += 2) {
        if (horizontal)
            image.setPixel(i, at, white);
        else
            image.setPixel(at, i, white);
    }
}

} // namespace

void TFSEA::LoadBoardArtwork()
{
    const qreal ratio = devicePixelRatioF();
    Image2->SetPicture(LoadArtImage(QStringLiteral("sea"), ratio));
    LoadList(HBot, QStringLiteral("hbot"), ratio);
    LoadList(vBot, QStringLiteral("vbot"), ratio);
    LoadList(fire, QStringLiteral("fire"), ratio);
    LoadList(bom, QStringLiteral("bom"), ratio);
}

void TFSEA::SetUpBoards()
{
    const qreal ratio = devicePixelRatioF();
    // The window may have moved to a screen of another scale since the
    // artwork was loaded: a new game then starts crisp there.
    if (Image2->Picture().isNull() || Image2->Picture().devicePixelRatio() != ratio) {
        LoadBoardArtwork();
        MarkerBitmaps = {};
    }
    RegisterCursor(SightCursor, ArtCursor(QStringLiteral("optic"), ratio));
    Sea2->setCursor(ScreenCursor(SightCursor));
    RegisterCursor(HiddenCursor, ArtCursor(QStringLiteral("none"), ratio));

    Sea->SetPicture(Image2->Picture());
    Sea->FitToPicture();
    // Panel2, Bevel1 and Panel3 stand side by side in Panel1.
    const int panelWidth = Sea->width() + 2 * FrameWidth;
    Panel2->resize(panelWidth, Panel2->height());
    Bevel1->move(Panel2->geometry().right() + 1, Bevel1->y());
    Panel3->setGeometry(Bevel1->geometry().right() + 1, Panel3->y(), panelWidth, Panel3->height());
    Sea2->move(FrameWidth, FrameWidth);
    Sea2->resize(Sea->PictureSize());

    CellWidth = Sea->width() / 10;
    CellHeight = Sea->height() / 10;

    QImage& picture = Sea->Picture();
    const qreal r = picture.devicePixelRatio();
    for (int i = 1; i <= 9; ++i) {
        DrawGridLine(picture, true, qRound(i * CellHeight * r));
        DrawGridLine(picture, false, qRound(i * CellWidth * r));
    }
    Sea2->SetPicture(picture);
    Sea->update();
    Sea2->update();
}

int TFSEA::CellLeft(int col) const
{
    return (col - 1) * CellWidth;
}

int TFSEA::CellTop(int row) const
{
    return (row - 1) * CellHeight;
}

// The ceiling of x / CellWidth: the first pixel of a cell belongs to the
// cell before it, as the drop offsets of the placement expect.
int TFSEA::ColumnAt(int x) const
{
    return x / CellWidth + (x % CellWidth > 0 ? 1 : 0);
}

int TFSEA::RowAt(int y) const
{
    return y / CellHeight + (y % CellHeight > 0 ? 1 : 0);
}

void TFSEA::PrepareMarkers()
{
    const qreal ratio = Sea->Picture().devicePixelRatio();
    for (std::size_t k = 0; k < MarkerBitmaps.size(); ++k) {
        if (!MarkerBitmaps[k].isNull())
            continue;
        QImage marker(QSize(CellWidth, CellHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
        marker.setDevicePixelRatio(ratio);
        marker.fill(Qt::transparent);
        QPainter painter(&marker);
        painter.drawImage(QPoint(0, 0), fire[k]);
        painter.end();
        MarkerBitmaps[k] = marker;
    }
}

void TFSEA::DrawMarker(TImageControl* picture, int col, int row, TMarkerKind kind)
{
    const QRect cell(CellLeft(col), CellTop(row), CellWidth, CellHeight);
    PrepareMarkers();
    const QImage* marker = nullptr;
    switch (kind) {
    case TMarkerKind::FlickerFlame:
        if (N14->isChecked())
            marker = &MarkerBitmaps[1];
        break;
    case TMarkerKind::Flame:
        marker = &MarkerBitmaps[0];
        break;
    case TMarkerKind::Grave:
        marker = &MarkerBitmaps[2];
        break;
    case TMarkerKind::Rings:
        marker = &MarkerBitmaps[3];
        break;
    }
    if (marker) {
        QPainter painter(&picture->Picture());
        painter.drawImage(cell.topLeft(), *marker);
    }
    picture->RepaintNow(cell);
}

void TFSEA::DrawSunkMarker(TImageControl* picture, int col, int row)
{
    DrawMarker(picture, col, row, TMarkerKind::Grave);
}

void TFSEA::DrawShotMarker(TImageControl* picture, int col, int row)
{
    DrawMarker(picture, col, row, TMarkerKind::Rings);
}

// Six frames, each drawn over the clean cell; the cell ends exactly as it
// began, and the caller then puts the shot mark on it.
void TFSEA::PlayExplosion(TImageControl* picture, int col, int row)
{
    ExplosionSound();
    const QRect cell(CellLeft(col), CellTop(row), CellWidth, CellHeight);
    QImage& image = picture->Picture();
    const QRect device = DeviceRect(image, cell);
    const QImage saved = image.copy(device);
    for (const QImage& frame : bom) {
        PutPixels(image, device.topLeft(), saved);
        {
            QPainter painter(&image);
            painter.drawImage(cell.topLeft(), frame);
        }
        Speaker.Wait(50);
        picture->RepaintNow(cell);
        QCoreApplication::processEvents();
    }
    PutPixels(image, device.topLeft(), saved);
    picture->RepaintNow(cell);
}

// Hit cells burn, sunk cells get their grave once and count as water from
// then on.
void TFSEA::RedrawBoardState(TImageControl* picture, TBoard& board)
{
    for (int col = 1; col <= BoardSize; ++col) {
        for (int row = 1; row <= BoardSize; ++row) {
            TCell& cell = board.at(col, row);
            if (cell.Decks == 0)
                continue;
            if (cell.State > 0)
                DrawMarker(picture, col, row, BlinkPhase != 0 ? TMarkerKind::FlickerFlame : TMarkerKind::Flame);
            if (cell.State == 2) {
                DrawSunkMarker(picture, col, row);
                cell.Decks = 0;
            }
        }
    }
    BlinkPhase ^= 1;
    QCoreApplication::processEvents();
}

void TFSEA::BuildShipBitmap(int n, int orientation, QImage& bitmap)
{
    const bool horizontal = orientation != Vertical;
    const QSize size = horizontal ? QSize(n * CellWidth, CellHeight) : QSize(CellWidth, n * CellHeight);
    const qreal ratio = Sea->Picture().devicePixelRatio();
    bitmap = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(Qt::transparent);
    if (n < 1)
        return;

    const std::array<QImage, 4>& list = horizontal ? HBot : vBot;
    const int first = n == 1 ? 3 : (horizontal ? 0 : 2);
    const int last = horizontal ? 2 : 0;
    auto cellAt = [&](int c) {
        return horizontal ? QPoint((c - 1) * CellWidth, 0) : QPoint(0, (c - 1) * CellHeight);
    };
    QPainter painter(&bitmap);
    painter.drawImage(cellAt(1), list[std::size_t(first)]);
    if (n > 1)
        painter.drawImage(cellAt(n), list[std::size_t(last)]);
    for (int c = 2; c <= n - 1; ++c)
        painter.drawImage(cellAt(c), list[1]);
}

void TFSEA::DrawShip(TImageControl* picture, int col, int row, int n, int orientation)
{
    QImage sprite;
    BuildShipBitmap(n, orientation, sprite);
    const QPoint at(CellLeft(col), CellTop(row));
    {
        QPainter painter(&picture->Picture());
        painter.drawImage(at, sprite);
    }
    picture->update(QRect(at, sprite.deviceIndependentSize().toSize()));
}

void TFSEA::ShowRemainingShips()
{
    for (int col = 1; col <= BoardSize; ++col)
        for (int row = 1; row <= BoardSize; ++row)
            if (EnemyBoard.at(col, row).Decks > 0)
                DrawShip(Sea2, col, row, 1, Horizontal);
}

void TFSEA::SituationTimer()
{
    RedrawBoardState(Sea2, EnemyBoard);
}

void TFSEA::Timer1Timer()
{
    RedrawBoardState(Sea, PlayerBoard);
}

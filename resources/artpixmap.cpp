#include "resources/artpixmap.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QThread>

#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Our pictures are all PNG: Qt's built-in reader takes them, and no image
// format plugin is asked, so none is loaded. An opaque picture (the sea) is
// kept in the format the boards draw in, which holds the same pixels: the
// boards' pictures then share it until drawn on, instead of each converting
// a copy of their own.
QImage ReadPng(const QString& file, qreal ratio)
{
    QImageReader reader(QStringLiteral(":/art/") + file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.format() == QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

QString FileFor(const QString& name, bool sharp)
{
    return name + (sharp ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

// Each file is decoded once for the run, marked with the pixel ratio it is
// drawn for; copies share its pixels until one of them is drawn on. A file
// may be decoded ahead on a thread of its own; asking for it then waits for
// that decoding. That thread is Qt's own: Qt's image code keeps data of
// its own for each thread it runs on, which a thread Qt did not start
// leaves behind (on Windows the thread's exit then faults).
class TDecodedArt {
public:
    static TDecodedArt& Instance()
    {
        static TDecodedArt art;
        return art;
    }

    QImage Get(const QString& file, qreal ratio)
    {
        std::unique_lock lock(Mutex);
        if (const auto found = Images.constFind(file); found != Images.constEnd()) {
            const std::shared_future<QImage> image = *found;
            lock.unlock();
            return image.get();
        }
        std::promise<QImage> decoding;
        Images.insert(file, decoding.get_future().share());
        lock.unlock();
        const QImage image = ReadPng(file, ratio);
        decoding.set_value(image);
        return image;
    }

    void DecodeAhead(const QStringList& files, qreal ratio)
    {
        std::vector<std::pair<QString, std::promise<QImage>>> pending;
        {
            std::lock_guard lock(Mutex);
            WaitForDecoder(); // it touches none of this
            for (const QString& file : files) {
                if (Images.contains(file))
                    continue;
                std::promise<QImage> decoding;
                Images.insert(file, decoding.get_future().share());
                pending.emplace_back(file, std::move(decoding));
            }
            Decoder.reset(QThread::create([pending = std::move(pending), ratio]() mutable {
                for (auto& [file, decoding] : pending)
                    decoding.set_value(ReadPng(file, ratio));
            }));
            Decoder->start();
        }
    }

    TDecodedArt(const TDecodedArt&) = delete;
    TDecodedArt& operator=(const TDecodedArt&) = delete;

private:
    TDecodedArt() = default;
    ~TDecodedArt() { WaitForDecoder(); }

    void WaitForDecoder()
    {
        if (Decoder)
            Decoder->wait();
    }

    std::mutex Mutex; // guards Images and Decoder
    QHash<QString, std::shared_future<QImage>> Images;
    std::unique_ptr<QThread> Decoder;
};

} // namespace

QImage LoadArtImage(const QString& name, qreal ratio)
{
    if (ratio <= 0)
        ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (ratio > 1.0) {
        const QImage sharp = TDecodedArt::Instance().Get(FileFor(name, true), 2.0);
        if (!sharp.isNull())
            return sharp;
    }
    return TDecodedArt::Instance().Get(FileFor(name, false), 1.0);
}

QPixmap LoadArtPixmap(const QString& name, qreal ratio)
{
    return QPixmap::fromImage(LoadArtImage(name, ratio));
}

void DecodeArtAhead(qreal ratio)
{
    const bool sharp = ratio > 1.0;
    QStringList files;
    // Every file there is a picture (a name filter would cost a regular
    // expression engine).
    for (const QString& file : QDir(QStringLiteral(":/art")).entryList(QDir::Files))
        if (file.endsWith(QStringLiteral("@2x.png")) == sharp)
            files << file;
    // The splash's picture first: the splash is built at once and waits for
    // it, while the rest are wanted only once the main window is built.
    const QString splashPicture = FileFor(QStringLiteral("logo"), sharp);
    if (files.removeOne(splashPicture))
        files.prepend(splashPicture);
    TDecodedArt::Instance().DecodeAhead(files, sharp ? 2.0 : 1.0);
}

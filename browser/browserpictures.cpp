#include "browserpictures.h"

#include "rawpicture.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <array>
#include <string>

namespace dunvari {

namespace {

struct PictureSource
{
    const char *themeName;
    const char *fallback;
};

constexpr std::array<PictureSource, 8> kSources{{
    {"drive-removable-media", "floppy"},
    {"drive-harddisk", "hard"},
    {"folder-remote", "network"},
    {"drive-optical", "cdrom"},
    {"media-flash", "ram"},
    {"folder-open", "openfolder"},
    {"folder-visiting", "currentfolder"},
    {"folder", "closedfolder"},
}};

QPixmap BuiltInPixmap(const std::string &name)
{
    for (const RawPicture &picture : BrowserPictureData()) {
        if (name == picture.name) {
            return QPixmap::fromImage(QImage(picture.rgba, picture.width, picture.height,
                                             picture.width * 4, QImage::Format_RGBA8888));
        }
    }
    return {};
}

} // namespace

QIcon IconFromPngFiles(const QStringList &files)
{
    QIcon icon;
    for (const QString &file : files) {
        // Told the format and forbidden to guess, the reader loads no image format plugin, which
        // it would otherwise do, every one, to learn whether one of them reads PNG itself.
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon PictureFor(BrowserPicture picture)
{
    const PictureSource &source = kSources[static_cast<std::size_t>(picture)];
    QIcon fallback(BuiltInPixmap(source.fallback));
    // The twice-as-large picture only where a screen would use it.
    if (qApp->devicePixelRatio() > 1)
        fallback.addPixmap(BuiltInPixmap(source.fallback + std::string("@2x")));
    // Without a theme of the user's own, Qt falls back to hicolor, which holds programs' icons and
    // none of these; asking it would parse its whole index on every start for nothing.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return fallback;
    return QIcon::fromTheme(QString::fromLatin1(source.themeName), fallback);
}

} // namespace dunvari

#include "browserpictures.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <array>

// Resources of a static library must be registered by hand, and outside any namespace.
static void InitBrowserResources()
{
    Q_INIT_RESOURCE(browserpictures);
}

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

} // namespace

QIcon IconFromPngFiles(const QStringList &files)
{
    QIcon icon;
    for (const QString &file : files) {
        // Told the format and forbidden to guess, the reader asks no image format plugin, which
        // it would otherwise load, every one, to learn whether one of them reads PNG itself.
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
    static const bool registered = (InitBrowserResources(), true);
    Q_UNUSED(registered);
    const PictureSource &source = kSources[static_cast<std::size_t>(picture)];
    const QString file = QStringLiteral(":/icons/%1").arg(QLatin1String(source.fallback));
    QStringList files{file + QStringLiteral(".png")};
    // The twice-as-large picture only where a screen would use it.
    if (qApp->devicePixelRatio() > 1)
        files.append(file + QStringLiteral("@2x.png"));
    const QIcon fallback = IconFromPngFiles(files);
    // Without a theme of the user's own, Qt falls back to hicolor, which holds programs' icons and
    // none of these; asking it would parse its whole index on every start for nothing.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return fallback;
    return QIcon::fromTheme(QString::fromLatin1(source.themeName), fallback);
}

} // namespace dunvari

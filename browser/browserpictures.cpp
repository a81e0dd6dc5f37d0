#include "browserpictures.h"

#include <array>

namespace {

struct PictureSource
{
    const char *themeName;
    const char *fallback;
};

constexpr std::array<PictureSource, 8> kSources{{
    {"drive-removable-media", ":/icons/floppy.svg"},
    {"drive-harddisk", ":/icons/hard.svg"},
    {"folder-remote", ":/icons/network.svg"},
    {"drive-optical", ":/icons/cdrom.svg"},
    {"media-flash", ":/icons/ram.svg"},
    {"folder-open", ":/icons/openfolder.svg"},
    {"folder-visiting", ":/icons/currentfolder.svg"},
    {"folder", ":/icons/closedfolder.svg"},
}};

} // namespace

// Resources of a static library must be registered by hand, and outside any namespace.
static void InitBrowserResources()
{
    Q_INIT_RESOURCE(browser);
}

QIcon PictureFor(BrowserPicture picture)
{
    static const bool registered = (InitBrowserResources(), true);
    Q_UNUSED(registered);
    const PictureSource &source = kSources[static_cast<std::size_t>(picture)];
    QIcon fallback(QString::fromLatin1(source.fallback));
    // Without a theme of the user's own, Qt falls back to hicolor, which holds programs' icons and
    // none of these; asking it would parse its whole index on every start for nothing.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return fallback;
    return QIcon::fromTheme(QString::fromLatin1(source.themeName), fallback);
}

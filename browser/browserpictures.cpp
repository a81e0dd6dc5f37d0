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
    return QIcon::fromTheme(QString::fromLatin1(source.themeName),
                            QIcon(QString::fromLatin1(source.fallback)));
}

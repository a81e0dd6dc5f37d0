// The pictures of the drive chooser and the folder list.
#include "browserpictures.h"
#include "rawpicture.h"
#include "temporaryfolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPixmap>
#include <QTest>

using namespace dunvari;

class BrowserPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesHaveFallbacks();
    void builtInPicturesComeInPairs();
    void picturesComeFromTheUsersTheme();
};

void BrowserPicturesTest::picturesHaveFallbacks()
{
    // No theme is set up here, so a picture must come out whether or not the desktop's theme has
    // one.
    for (const BrowserPicture picture :
         {BrowserPicture::Floppy, BrowserPicture::Hard, BrowserPicture::Network,
          BrowserPicture::Cdrom, BrowserPicture::Ram}) {
        QVERIFY(!PictureFor(picture).pixmap(kDrivePictureSize).isNull());
    }
    for (const BrowserPicture picture : {BrowserPicture::OpenFolder, BrowserPicture::CurrentFolder,
                                         BrowserPicture::ClosedFolder}) {
        QVERIFY(!PictureFor(picture).pixmap(kFolderPictureSize).isNull());
    }
}

// Each built-in picture has its twice-as-large twin, and none is blank.
void BrowserPicturesTest::builtInPicturesComeInPairs()
{
    QMap<QString, QSize> sizes;
    for (const RawPicture &picture : BrowserPictureData()) {
        // QImage uses these bytes in place without copying them. A row is width * 4 bytes, one
        // byte each for red, green, blue and alpha.
        const QImage image(picture.rgba, picture.width, picture.height, picture.width * 4,
                           QImage::Format_RGBA8888);
        // One fully opaque pixel is enough to count as drawn, and both loops stop at it.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y).alpha() == 255;
        }
        QVERIFY2(drawn, picture.name);
        sizes.insert(QString::fromLatin1(picture.name), image.size());
    }
    // The map is keyed by name, so a repeated name would lower the count. 16 is the five drive and
    // three folder pictures, each in two sizes.
    QCOMPARE(sizes.size(), 16);
    for (const QString &name : sizes.keys()) {
        // A missing twin yields QMap's default, an invalid QSize, which cannot equal twice a real
        // size, so the comparison fails.
        if (!name.endsWith(QLatin1String("@2x")))
            QCOMPARE(sizes.value(name + QLatin1String("@2x")), sizes.value(name) * 2);
    }
    QCOMPARE(sizes.value(QStringLiteral("hard")), kDrivePictureSize);
    QCOMPARE(sizes.value(QStringLiteral("currentfolder")), kFolderPictureSize);
}

void BrowserPicturesTest::picturesComeFromTheUsersTheme()
{
    const TemporaryFolder themes;
    QVERIFY(themes.valid());
    const QString themesPath = QDir::fromNativeSeparators(QString::fromStdString(themes.path()));
    QDir root(themesPath);
    // The theme holds a single icon, so it can answer for the hard drive but not for the floppy.
    QVERIFY(root.mkpath("mine/16x16/devices"));
    QFile index(root.filePath("mine/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // Qt looks for icons only in the folders that index.theme lists, so this entry must match the
    // path made above.
    index.write("[Icon Theme]\nName=Mine\nDirectories=16x16/devices\n\n"
                "[16x16/devices]\nSize=16\nType=Fixed\n");
    index.close();
    // Drawn at the size the theme declares and the test asks for, so no scaling alters the colour.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QVERIFY(red.save(root.filePath("mine/16x16/devices/drive-harddisk.png")));

    // The icon theme is shared by the whole process. It is saved here and put back before the
    // first comparison, since a failing check returns at once and would leave the changed theme to
    // later tests.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themesPath});
    QIcon::setThemeName("mine");
    // Turned into an image at once, while this theme is in force.
    const QImage hard = PictureFor(BrowserPicture::Hard).pixmap(16, 16).toImage();
    const QImage floppy = PictureFor(BrowserPicture::Floppy).pixmap(16, 16).toImage();
    // The search path still holds only "mine", so no theme folder there can supply the icon under
    // this name.
    QIcon::setThemeName("hicolor");
    const QImage hardWithoutTheme = PictureFor(BrowserPicture::Hard).pixmap(16, 16).toImage();
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);

    QCOMPARE(hard.pixelColor(8, 8), QColor(Qt::red));
    // Names the theme lacks keep the program's own pictures.
    QVERIFY(!floppy.isNull());
    QVERIFY(floppy.pixelColor(8, 8) != QColor(Qt::red));
    QVERIFY(hardWithoutTheme.pixelColor(8, 8) != QColor(Qt::red));
}

QTEST_MAIN(BrowserPicturesTest)
#include "browserpictures_test.moc"

// The drives of Linux: the mount table read into the drive chooser's entries; the running
// system's own drives are the contract suite's.
#include "browsertest.h"
#include "mounts.h"
#include "pathcodec.h"
#include "temporaryfolder.h"

#include <QDir>
#include <QFile>

using namespace dunvari;

namespace {

// A machine's mounts below root, whose folders exist.
class FakeMounts final : public dunvari::MountSources
{
public:
    // Makes the folders the table names below root, then the table itself, so root has to exist
    // and be writable.
    explicit FakeMounts(const QString &root);

    std::string MountTable() override { return m_table; }
    // The stick /dev/sdb1 has no label here, and its expected entry is the bare path without
    // brackets.
    std::map<std::string, std::string> LabelsByDevice() override
    {
        return {{"/dev/sda1", "rootfs"}, {"/dev/sda2", "Data"}, {"/dev/sr0", "Ubuntu 24"}};
    }
    bool IsRemovable(const std::string &device) override { return device == "/dev/sdb1"; }

private:
    std::string m_table;
};

FakeMounts::FakeMounts(const QString &root)
{
    // The folder "gone", which the table mounts twice, is left out on purpose, so those lines
    // point at nothing.
    for (const char *folder :
         {"media/usb", "mnt/share", "media/cdrom", "ram", "data disk", "nfs", "work"})
        QDir(root).mkpath(folder);
    // One line of the table mounts a single file, and this makes its target a real file and not a
    // folder.
    QFile hosts(root + "/hosts");
    hosts.open(QIODevice::WriteOnly);
    // Lines in the form of Linux's mountinfo: the mount point is the fifth field, and the file
    // system type and the source follow the lone dash. A blank in a path is written as \040, so
    // "data disk" tests the unescaping. Each %1 becomes root.
    m_table = QStringLiteral("22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "23 22 0:21 / /proc rw - proc proc rw\n"
                             "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
                             "25 24 0:23 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                             "26 22 0:5 / /dev rw - devtmpfs udev rw\n"
                             "27 22 0:25 / /run rw - tmpfs tmpfs rw\n"
                             "28 22 8:17 / %1/media/usb rw - vfat /dev/sdb1 rw\n"
                             "29 22 0:40 / %1/mnt/share rw - cifs //server/Share rw\n"
                             "30 22 11:0 / %1/media/cdrom ro - iso9660 /dev/sr0 ro\n"
                             "31 22 0:41 / %1/ram rw - tmpfs tmpfs rw\n"
                             "32 22 8:2 / %1/data\\040disk rw - ext4 /dev/sda2 rw\n"
                             "33 22 8:1 /etc/hosts %1/hosts rw - ext4 /dev/sda1 rw\n"
                             "34 22 0:42 / %1/nfs rw - nfs4 fileserver:/export/home rw\n"
                             "35 22 0:43 / %1/gone rw - ext4 /dev/sda3 rw\n"
                             "36 22 0:44 / %1/gone rw - proc proc rw\n")
                  .arg(root)
                  .toStdString();
}

} // namespace

class MountsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drivesFromMountTable();

private:
    std::unique_ptr<TemporaryFolder> m_temporary;
    QString m_root;
};

// Qt Test calls this before each test function, so each one starts with a new folder.
void MountsTest::init()
{
    m_temporary = std::make_unique<TemporaryFolder>("dunvari-mounts-");
    QVERIFY(m_temporary->valid());
    m_root = PathText(m_temporary->path());
}

void MountsTest::cleanup()
{
    m_temporary.reset();
}

void MountsTest::drivesFromMountTable()
{
    // The folder system takes over the fake sources and asks them, not the running machine, for
    // its mounts.
    const std::vector<dunvari::DriveEntry> drives =
        dunvari::LinuxFolderSystem(std::make_unique<FakeMounts>(m_root))->Drives();
    QStringList texts;
    QList<int> kinds;
    for (const dunvari::DriveEntry &drive : drives) {
        texts.append(PathText(drive.text));
        kinds.append(static_cast<int>(drive.type));
    }
    // Fifteen mounts leave seven entries in the order of their paths. The kernel's own file
    // systems, /run, the mounted file and the missing folder drop out, though /run is a tmpfs just
    // as the listed ram is. Labels and network sources are shown in upper case.
    QCOMPARE(texts, QStringList({"/ [ROOTFS]", m_root + "/data disk [DATA]",
                                 m_root + "/media/cdrom [UBUNTU 24]", m_root + "/media/usb",
                                 m_root + "/mnt/share //SERVER/SHARE",
                                 m_root + "/nfs FILESERVER:/EXPORT/HOME", m_root + "/ram []"}));
    // In the same order as the texts above; the optical disc, the stick and the two network mounts
    // each have to get their own kind.
    QCOMPARE(kinds, QList<int>({int(dunvari::DriveType::Fixed), int(dunvari::DriveType::Fixed),
                                int(dunvari::DriveType::CdRom), int(dunvari::DriveType::Removable),
                                int(dunvari::DriveType::Network), int(dunvari::DriveType::Network),
                                int(dunvari::DriveType::Ram)}));
    // The path holds a real blank and no label. The index is within range, because a failed
    // comparison of the texts has already left the function.
    QCOMPARE(drives[1].path, m_temporary->path() + "/data disk");
}

QTEST_MAIN(MountsTest)
#include "mounts_linux_test.moc"

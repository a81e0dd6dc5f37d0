/*
 * Turns the mount table into the drive chooser's entries. MountedDrives parses the table, classes
 * each line by mount point, file system type and source, and keeps one drive per mount point in an
 * ordered map. It asks its MountSources for the table, the labels and the removable flags;
 * SystemMounts answers from /proc, udev's links and /sys. Nothing is kept between calls, so each
 * call sees the mounts as they are then.
 */
#include "mounts.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace dunvari {

namespace {

struct Drive
{
    // The part after the mount point; empty for a removable drive, which shows its mount point
    // alone.
    std::string text;
    DriveType kind;
};

struct MountLine
{
    std::string mountPoint;
    std::string type;
    std::string source;
};

// Mount points and sources in mountinfo write space, tab, newline and backslash as octal escapes.
std::string Unescape(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound leaves room for three digits after the backslash: "My\040Disk" becomes "My
        // Disk". A backslash without three octal digits is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits(text.substr(i + 1, 3));
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                result += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::vector<MountLine> ParseMountTable(const std::string &table)
{
    std::vector<MountLine> lines;
    for (const QByteArray &line : QByteArray::fromStdString(table).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the lone "-" varies, so type and source are counted
        // from it, while the mount point stays at index 4.
        const qsizetype separator = fields.indexOf("-");
        // Also drops the empty piece that split leaves after the last newline.
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        lines.push_back({Unescape(fields[4].toStdString()), fields[separator + 1].toStdString(),
                         Unescape(fields[separator + 2].toStdString())});
    }
    return lines;
}

std::string RealPath(const std::string &path)
{
    // With a null buffer realpath allocates the result, which must go back through free. A path
    // that cannot be resolved is returned unchanged.
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

namespace {

std::string ReadMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable table counts as empty, and MountedDrives then still offers "/".
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Labels come from udev's by-label links, which name the label with \xNN escapes.
std::map<std::string, std::string> ReadLabelsByDevice()
{
    std::map<std::string, std::string> labels;
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    // The links lead to block devices, which Qt lists only with the System filter.
    for (const QString &entry : byLabel.entryList(QDir::System | QDir::Files)) {
        const std::string escaped = entry.toStdString();
        std::string label;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            // Takes four characters at once: "My\x20Disk" gives "My Disk".
            if (escaped.compare(i, 2, "\\x") == 0 && i + 3 < escaped.size()) {
                label +=
                    static_cast<char>(std::strtol(escaped.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
            } else {
                label += escaped[i];
            }
        }
        // Keyed by the resolved device, such as /dev/sda1, because MountedDrives looks labels up
        // by the resolved source.
        labels[RealPath(byLabel.filePath(entry).toStdString())] = label;
    }
    return labels;
}

bool ReadIsRemovable(const std::string &device)
{
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
    const std::string name = device.substr(device.rfind('/') + 1);
    const std::string block = "/sys/class/block/" + name;
    // A partition has no flag of its own, but its folder lies inside its disk's: for sda1 the
    // second path reaches the flag of sda. The first file that opens decides.
    for (const std::string &flag : {block + "/removable", block + "/../removable"}) {
        QFile file(QString::fromStdString(flag));
        if (file.open(QIODevice::ReadOnly))
            return file.read(1) == "1";
    }
    return false;
}

class SystemMounts final : public MountSources
{
public:
    std::string MountTable() override { return ReadMountTable(); }
    std::map<std::string, std::string> LabelsByDevice() override { return ReadLabelsByDevice(); }
    bool IsRemovable(const std::string &device) override { return ReadIsRemovable(device); }
};

bool UnderSystemFolder(const std::string &mountPoint)
{
    for (const std::string_view folder :
         {"/dev", "/proc", "/sys", "/run", "/var/run", "/var/lock"}) {
        // The slash test keeps "/devices" from counting as under "/dev".
        if (mountPoint.compare(0, folder.size(), folder) == 0 &&
            (mountPoint.size() == folder.size() || mountPoint[folder.size()] == '/'))
            return true;
    }
    return false;
}

bool IsNetworkType(const std::string &type)
{
    static constexpr std::array<std::string_view, 12> kTypes{
        "nfs", "nfs4",      "cifs", "smb3",       "smbfs", "ncpfs",
        "afs", "glusterfs", "ceph", "fuse.sshfs", "davfs", "9p"};
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool IsFolder(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Upper(const std::string &utf8)
{
    return QString::fromUtf8(utf8).toUpper().toStdString();
}

std::string LabelText(const std::string &label)
{
    return '[' + Upper(label) + ']';
}

} // namespace

std::unique_ptr<MountSources> SystemMountSources()
{
    return std::make_unique<SystemMounts>();
}

std::vector<DriveEntry> MountedDrives(MountSources &sources)
{
    const std::vector<MountLine> lines = ParseMountTable(sources.MountTable());
    std::map<std::string, std::string> labels;
    bool labelsRead = false;
    // A later line for the same mount point hides the earlier one.
    std::map<std::string, Drive> byMountPoint;
    for (const MountLine &line : lines) {
        const bool root = line.mountPoint == "/";
        if (!root && UnderSystemFolder(line.mountPoint)) {
            byMountPoint.erase(line.mountPoint);
            continue;
        }
        std::optional<Drive> drive;
        if (IsNetworkType(line.type)) {
            const std::string source = Upper(line.source);
            drive = Drive{source.empty() ? LabelText({}) : source, DriveType::Network};
        } else if (line.type == "tmpfs" || line.type == "ramfs") {
            drive = Drive{LabelText({}), DriveType::Ram};
        } else if (root || line.source.compare(0, 5, "/dev/") == 0) {
            // The root gets here even when its source is no device path. Resolving the source
            // turns a link such as /dev/mapper/name into the device name that keys the labels.
            const std::string device = RealPath(line.source);
            const bool optical = line.type == "iso9660" || line.type == "udf" ||
                                 device.compare(0, 7, "/dev/sr") == 0;
            // Optical drives are ruled out first, as they carry the removable flag too and would
            // lose their label. The root is never classed as removable, even on a USB stick.
            if (!optical && !root && sources.IsRemovable(device)) {
                drive = Drive{{}, DriveType::Removable};
            } else if (root || IsFolder(line.mountPoint)) {
                // Files bound over files (a container's /etc/hosts) are mounts too, but not drives.
                if (!labelsRead) {
                    // A flag, not labels.empty(), marks the reading as done, so a system without
                    // labels is asked only once.
                    labels = sources.LabelsByDevice();
                    labelsRead = true;
                }
                const auto label = labels.find(device);
                drive = Drive{LabelText(label == labels.end() ? std::string() : label->second),
                              optical ? DriveType::CdRom : DriveType::Fixed};
            }
        }
        // The later mount covers the earlier one even when it is no drive itself, so the older
        // entry must go.
        if (drive)
            byMountPoint.insert_or_assign(line.mountPoint, *drive);
        else
            byMountPoint.erase(line.mountPoint);
    }
    // Keeps the list from ever being empty, even when the table could not be read.
    if (byMountPoint.find("/") == byMountPoint.end())
        byMountPoint.emplace("/", Drive{LabelText({}), DriveType::Fixed});
    std::vector<DriveEntry> drives;
    // The map iterates by mount point in byte order, which gives the entries their order.
    for (const auto &[mountPoint, drive] : byMountPoint)
        drives.push_back({mountPoint, drive.kind,
                          drive.text.empty() ? mountPoint : mountPoint + ' ' + drive.text});
    return drives;
}

} // namespace dunvari

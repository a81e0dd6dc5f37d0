// What every folder system promises, held against the running system's own (Linux's natively,
// Windows' under Wine) and against the machine in memory under both systems' rules, which the
// other suites stand on: drives, listings by mask, every name of a folder, what a path names, the
// working folder and the system's error codes.
#include "fakefoldersystem.h"
#include "foldersystem.h"
#include "temporaryfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "widetext_windows.h"
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace dunvari;

namespace {

using Names = std::vector<std::string>;

// A fresh folder on one folder system, filled in that system's own way. Hidden means what the
// system means by it: the hidden attribute on Windows, a leading "." on Linux.
class Place
{
public:
    virtual ~Place() = default;

    virtual FolderSystem &system() = 0;
    virtual bool windows() const = 0;
    // attributes: kAttributeHidden, kAttributeSystem (Windows only) and kAttributeReadOnly.
    virtual std::string MakeFile(const std::string &name, std::string_view bytes = {},
                                 std::uint32_t attributes = 0) = 0;
    virtual std::string MakeFolder(const std::string &name, bool hidden = false) = 0;

    std::string folder;

protected:
    std::string Named(const std::string &name, bool hidden) const
    {
        return hidden && !windows() ? "." + name : name;
    }
};

// The running system, in a folder of the system's temporary folder, made and removed through the
// system's own calls.
class RunningPlace final : public Place
{
public:
    RunningPlace() : m_system(RunningFolderSystem()), m_previous(m_system->WorkingFolder())
    {
        EXPECT_TRUE(m_temporary.valid());
        folder = m_temporary.path();
    }

    ~RunningPlace() override { m_system->SetWorkingFolder(m_previous); }

    FolderSystem &system() override { return *m_system; }
#ifdef _WIN32
    bool windows() const override
    {
        return true;
    }
#else
    bool windows() const override
    {
        return false;
    }
#endif

    std::string MakeFile(const std::string &name, std::string_view bytes,
                         std::uint32_t attributes) override
    {
        const std::string path =
            m_system->JoinPath(folder, Named(name, attributes & kAttributeHidden));
#ifdef _WIN32
        const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        if (attributes) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), attributes)) << path;
        }
#else
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        if (attributes & kAttributeReadOnly) {
            EXPECT_EQ(::chmod(path.c_str(), 0444), 0);
        }
#endif
        return path;
    }

    std::string MakeFolder(const std::string &name, bool hidden) override
    {
        const std::string path = m_system->JoinPath(folder, Named(name, hidden));
#ifdef _WIN32
        EXPECT_TRUE(CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr)) << path;
        if (hidden) {
            EXPECT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
        }
#else
        EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
#endif
        return path;
    }

private:
    std::unique_ptr<FolderSystem> m_system;
    std::string m_previous;
    TemporaryFolder m_temporary{"dunvari-folders-"};
};

// The machine in memory: a root drive and a folder on it.
class FakePlace final : public Place
{
public:
    explicit FakePlace(Rules rules) : m_system(rules)
    {
        if (windows()) {
            m_system.AddDrive('C', DriveType::Fixed, "SYSTEM");
            folder = "C:\\Temp\\dunvari-contract";
        } else {
            m_system.AddMount("/", DriveType::Fixed, "/ [ROOTFS]");
            folder = "/tmp/dunvari-contract";
        }
        m_system.AddFolder(folder);
    }

    FolderSystem &system() override { return m_system; }
    bool windows() const override { return m_system.rules() == Rules::Windows; }

    std::string MakeFile(const std::string &name, std::string_view bytes,
                         std::uint32_t attributes) override
    {
        const bool hidden = attributes & kAttributeHidden;
        const std::string path = m_system.JoinPath(folder, Named(name, hidden));
        if (!windows())
            attributes &= ~std::uint32_t(kAttributeHidden | kAttributeSystem);
        m_system.AddFile(path, static_cast<std::int64_t>(bytes.size()), attributes);
        return path;
    }

    std::string MakeFolder(const std::string &name, bool hidden) override
    {
        const std::string path = m_system.JoinPath(folder, Named(name, hidden));
        m_system.AddFolder(path, hidden && windows() ? kAttributeHidden : 0u);
        return path;
    }

private:
    FakeFolderSystem m_system;
};

enum class Under
{
    Running,
    LinuxRules,
    WindowsRules,
};

const char *UnderName(Under under)
{
    switch (under) {
    case Under::Running:
        return "Running";
    case Under::LinuxRules:
        return "LinuxRules";
    case Under::WindowsRules:
        break;
    }
    return "WindowsRules";
}

// Printed for a failing case in place of the value's bytes.
void PrintTo(Under under, std::ostream *out)
{
    *out << UnderName(under);
}

class FolderContractTest : public ::testing::TestWithParam<Under>
{
protected:
    static std::unique_ptr<Place> MakePlace(Under under)
    {
        switch (under) {
        case Under::Running:
            return std::make_unique<RunningPlace>();
        case Under::LinuxRules:
            return std::make_unique<FakePlace>(Rules::Linux);
        case Under::WindowsRules:
            break;
        }
        return std::make_unique<FakePlace>(Rules::Windows);
    }

    std::string MakeFile(const std::string &name, std::string_view bytes = {},
                         std::uint32_t attributes = 0)
    {
        return m_place->MakeFile(name, bytes, attributes);
    }
    std::string MakeFolder(const std::string &name, bool hidden = false)
    {
        return m_place->MakeFolder(name, hidden);
    }
    bool windows() const { return m_place->windows(); }
    // The codes of a folder that is not there, entered and read.
    int missingEntered() const { return windows() ? 2 : ENOENT; }
    int missingRead() const { return windows() ? 3 : ENOENT; }
    // The error unit's text for the system's code.
    std::string TextOf(int code) const
    {
        return windows() ? FolderErrorText(code) : ErrnoFolderError(code).what();
    }

    const std::unique_ptr<Place> m_place = MakePlace(GetParam());
    FolderSystem &system = m_place->system();
    const std::string &folder = m_place->folder;
};

TEST_P(FolderContractTest, DrivesNameTheirPathsAndHoldTheWorkingFolder)
{
    const std::vector<DriveEntry> drives = system.Drives();
    ASSERT_FALSE(drives.empty());
    std::vector<std::string> paths;
    for (const DriveEntry &drive : drives) {
        EXPECT_TRUE(drive.text.starts_with(drive.path)) << drive.text;
        paths.push_back(drive.path);
        if (GetParam() == Under::Running)
            std::cout << "  drive entry: " << drive.text << "\n";
    }
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    EXPECT_FALSE(system.DriveHolding(paths, system.WorkingFolder()).empty());
    if (windows()) {
        // Entered with its letter in lower case, the folder is still on its drive.
        std::string lower = folder;
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        system.SetWorkingFolder(lower);
        EXPECT_EQ(system.DriveHolding(paths, system.WorkingFolder()), folder.substr(0, 2))
            << system.WorkingFolder();
    }
}

// The system tells what it hides and what is a folder; which of them the lists take is the
// listing's own rule. Read-only files are no hidden ones.
TEST_P(FolderContractTest, ListsPlainFilesAndVisibleFolders)
{
    MakeFile("b.txt", "bb");
    MakeFile("a.zip", "a");
    MakeFile("Архив.zip", "архив");
    MakeFile("readonly.txt", "r", kAttributeReadOnly);
    MakeFile("hidden.txt", "h", kAttributeHidden);
    if (windows())
        MakeFile("system.txt", "s", kAttributeSystem);
    MakeFolder("Sub");
    MakeFolder("Скрытая", true);
    const FolderListing listing = system.ReadListing(folder, "*", true);
    EXPECT_EQ(Rows(listing.files), (Names{"a.zip", "b.txt", "readonly.txt", "Архив.zip"}));
    EXPECT_EQ(Rows(listing.subfolders), Names{"Sub"});
}

// The mask picks the files alone: every subfolder is listed whatever its name, and a folder named
// as the mask asks is no file.
TEST_P(FolderContractTest, MaskPicksFilesOnly)
{
    MakeFile("a.zip");
    MakeFile("b.rar");
    MakeFile("c.arj");
    MakeFile("d.txt");
    MakeFolder("Папка");
    MakeFolder("f.zip");
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.zip;*.rar;*.arj", false).files),
              (Names{"a.zip", "b.rar", "c.arj"}));
    const FolderListing listing = system.ReadListing(folder, "*.none", true);
    EXPECT_EQ(Rows(listing.files), Names{});
    EXPECT_EQ(Rows(listing.subfolders), (Names{"f.zip", "Папка"}));
    EXPECT_EQ(Rows(system.ReadListing(folder, "*.zip", false).files), Names{"a.zip"});
}

// Names are the system's own: a character beyond the first 65,536 (a pair of UTF-16 units on
// Windows) is one character for "?", in a name and in a folder of the path; on Linux a byte that
// is not UTF-8, such as the overlong C1 81, is listed as it is and is one character of its own.
TEST_P(FolderContractTest, NamesListedByTheirOwnBytes)
{
    const bool notUtf8 = !(GetParam() == Under::Running && windows());
    const std::string overlong = "\xC1\x81";
    const std::string highest = "\U0010FFFF";
    MakeFile("ab");
    MakeFile("😀.txt");
    MakeFile(highest);
    MakeFolder("📁");
    const std::string inFolder = MakeFile(system.JoinPath("📁", highest + ".txt"), "xyz");
    if (notUtf8) {
        MakeFile(overlong);
        MakeFolder("d" + overlong);
        MakeFile(system.JoinPath("d" + overlong, overlong + ".txt"));
    }
    const auto files = [&](const std::string &in, const char *mask) {
        return Rows(system.ReadListing(in, mask, false).files);
    };
    const FolderListing listing = system.ReadListing(folder, "*", true);
    EXPECT_EQ(Rows(listing.files), notUtf8 ? (Names{"ab", overlong, "😀.txt", highest})
                                           : (Names{"ab", "😀.txt", highest}));
    EXPECT_EQ(Rows(listing.subfolders), notUtf8 ? (Names{"d" + overlong, "📁"}) : Names{"📁"});
    EXPECT_EQ(files(folder, "?"), Names{highest});
    EXPECT_EQ(files(folder, "??"), notUtf8 ? (Names{"ab", overlong}) : Names{"ab"});
    EXPECT_EQ(files(folder, "?.txt"), Names{"😀.txt"});
    EXPECT_EQ(files(system.JoinPath(folder, "📁"), "?.txt"), Names{highest + ".txt"});
    const EntryStatus status = system.Status(inFolder);
    EXPECT_EQ(status.kind, EntryStatus::Kind::File);
    EXPECT_EQ(status.size, 3);
    if (notUtf8) {
        EXPECT_EQ(files(system.JoinPath(folder, "d" + overlong), "??.txt"),
                  Names{overlong + ".txt"});
    }
}

// The size lookup's reading: every name, hidden ones and "." and ".." among them, until the
// visitor stops it.
TEST_P(FolderContractTest, VisitsEveryNameUntilStopped)
{
    MakeFile("a.zip", "a");
    MakeFile("hidden.txt", "h", kAttributeHidden);
    MakeFolder("Папка");
    Names names;
    system.VisitNames(folder, [&](std::string_view name) {
        names.emplace_back(name);
        return false;
    });
    std::sort(names.begin(), names.end());
    const std::string hidden = windows() ? "hidden.txt" : ".hidden.txt";
    Names expected{".", "..", "a.zip", hidden, "Папка"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    int visited = 0;
    system.VisitNames(folder, [&](std::string_view) { return ++visited == 2; });
    EXPECT_EQ(visited, 2);
    EXPECT_THROW(system.VisitNames(system.JoinPath(folder, "missing"), [](auto) { return false; }),
                 FolderError);
}

TEST_P(FolderContractTest, StatusOfFilesFoldersAndNothing)
{
    const std::string file = MakeFile("Архив.zip", std::string(70000, 'x'));
    const std::string sub = MakeFolder("Sub");
    const EntryStatus fileStatus = system.Status(file);
    EXPECT_EQ(fileStatus.kind, EntryStatus::Kind::File);
    EXPECT_EQ(fileStatus.size, 70000);
    EXPECT_EQ(system.Status(sub).kind, EntryStatus::Kind::Folder);
    EXPECT_EQ(system.Status(system.JoinPath(folder, "missing")).kind, EntryStatus::Kind::Absent);
    // Letter case names the same file on Windows only.
    const std::string otherCase = system.JoinPath(folder, "архив.ZIP");
    EXPECT_EQ(system.Status(otherCase).kind,
              windows() ? EntryStatus::Kind::File : EntryStatus::Kind::Absent);
}

TEST_P(FolderContractTest, SearchLooksInThePatternsFolder)
{
    MakeFile("a.zip", "a");
    const SearchPlace place = system.SearchPlaceOf(system.JoinPath(folder, "*.zip"));
    EXPECT_EQ(place.prefix, system.JoinPath(folder, ""));
    Names names;
    system.VisitNames(place.folder, [&](std::string_view name) {
        names.emplace_back(name);
        return false;
    });
    EXPECT_NE(std::find(names.begin(), names.end(), "a.zip"), names.end());
    const SearchPlace bare = system.SearchPlaceOf("*.zip");
    EXPECT_EQ(bare.folder, ".");
    EXPECT_EQ(bare.prefix, "");
}

TEST_P(FolderContractTest, WorkingFolderInTheSystemsForms)
{
    const std::string sub = MakeFolder("Папка");
    system.SetWorkingFolder(sub);
    EXPECT_EQ(system.WorkingFolder(), sub);
    EXPECT_NE(system.WorkingFolder().back(), windows() ? '\\' : '/');
    const std::string root = windows() ? "C:\\" : "/";
    system.SetWorkingFolder(root);
    EXPECT_EQ(system.WorkingFolder(), root);
    EXPECT_EQ(system.PathEntries(sub).front(), windows() ? sub.substr(0, 3) : "/");
    EXPECT_EQ(system.JoinPath(root, "a.zip"), root + "a.zip");
    EXPECT_EQ(system.JoinPath(sub, "a.zip"), sub + (windows() ? "\\" : "/") + "a.zip");
}

TEST_P(FolderContractTest, RefusedWorkingFolderRaisesTheSystemsCode)
{
    system.SetWorkingFolder(folder);
    try {
        system.SetWorkingFolder(system.JoinPath(folder, "missing"));
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), missingEntered());
        EXPECT_EQ(error.what(), TextOf(missingEntered()));
    }
    // A failure leaves the working folder where it was.
    EXPECT_EQ(system.WorkingFolder(), folder);
}

TEST_P(FolderContractTest, ListingOfAMissingFolderRaises)
{
    try {
        system.ReadListing(system.JoinPath(folder, "missing"), "*", true);
        FAIL() << "no exception";
    } catch (const FolderError &error) {
        EXPECT_EQ(error.code(), missingRead());
        EXPECT_EQ(error.what(), TextOf(missingRead()));
    }
}

// Letter case tells two folders apart under Linux's rules only, in every script.
TEST_P(FolderContractTest, PathsFollowTheSystemsLetterCase)
{
    const std::string sub = MakeFolder("Архив");
    EXPECT_TRUE(system.SamePath(sub, sub));
    EXPECT_EQ(system.SamePath(system.JoinPath(folder, "a"), system.JoinPath(folder, "A")),
              windows());
    EXPECT_EQ(system.SamePath(sub, system.JoinPath(folder, "аРХИВ")), windows());
    EXPECT_FALSE(system.SamePath(sub, sub + "2"));
}

INSTANTIATE_TEST_SUITE_P(Systems, FolderContractTest,
                         ::testing::Values(Under::Running, Under::LinuxRules, Under::WindowsRules),
                         [](const auto &info) { return std::string(UnderName(info.param)); });

// The running system's own drives.
#ifdef _WIN32
TEST(RunningDrives, WineDrivesCAndZWithTheirLabels)
{
    const std::vector<DriveEntry> drives = RunningFolderSystem()->Drives();
    for (const DriveEntry &drive : drives) {
        // The bare drive, whose letter the chooser's entry begins with.
        ASSERT_EQ(drive.path.size(), 2u) << drive.path;
        EXPECT_EQ(drive.path[1], ':') << drive.path;
    }
    for (char letter : {'C', 'Z'}) {
        const auto drive = std::find_if(drives.begin(), drives.end(),
                                        [&](const DriveEntry &d) { return d.path[0] == letter; });
        ASSERT_NE(drive, drives.end()) << letter;
        EXPECT_EQ(drive->type, DriveType::Fixed) << letter;
        // The label text is the volume's label in upper case between brackets.
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        wchar_t label[MAX_PATH + 1] = {};
        GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
        CharUpperW(label);
        EXPECT_EQ(drive->text, std::string{letter} + ": [" + Utf8FromWide(label) + "]");
    }
}
#else
// A link is what it points to: a file, a folder, or, pointing nowhere, a file.
TEST(RunningLinks, ListedAsWhatTheyPointTo)
{
    const TemporaryFolder temporary;
    ASSERT_TRUE(temporary.valid());
    const std::string folder = temporary.path() + "/";
    ASSERT_EQ(::mkdir((folder + "folder.txt").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + ".config").c_str(), 0755), 0);
    for (const char *name : {"visible.txt", ".hidden.txt", "target.txt"})
        ASSERT_EQ(::close(::open((folder + name).c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(::symlink((folder + "folder.txt").c_str(), (folder + "link-to-folder.txt").c_str()),
              0);
    ASSERT_EQ(::symlink((folder + "target.txt").c_str(), (folder + "link-to-file.txt").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "missing").c_str(), (folder + "broken-link.txt").c_str()), 0);
    const FolderListing listing = RunningFolderSystem()->ReadListing(temporary.path(), "*.*", true);
    EXPECT_EQ(Rows(listing.files),
              (Names{"broken-link.txt", "link-to-file.txt", "target.txt", "visible.txt"}));
    EXPECT_EQ(Rows(listing.subfolders), (Names{"folder.txt", "link-to-folder.txt"}));
}

TEST(RunningDrives, MountsFromTheRootWithoutKernelFolders)
{
    const std::vector<DriveEntry> drives = RunningFolderSystem()->Drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_TRUE(drives.front().text.starts_with("/ [")) << drives.front().text;
    for (const DriveEntry &drive : drives) {
        EXPECT_FALSE(drive.path.starts_with("/proc") || drive.path.starts_with("/sys"))
            << drive.path;
    }
}
#endif

} // namespace

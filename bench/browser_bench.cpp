// Times the file list against the floor, a plain C++ read and case-insensitive sort of the same
// folder, at 10,000, 100,000 and 1,000,000 files, and reports the memory the listing adds.
#include "filelistbox.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never steps back when the system time is set, so a span taken here cannot come
// out negative.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds the two places glibc keeps allocations: uordblks counts the chunks handed out from its
// heaps, hblkhd the large blocks it maps one by one. With uordblks alone a big array of rows could
// go uncounted.
std::size_t BytesInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Mixed names: most plain files, some hidden, some folders, some upper-case extensions, some
// Cyrillic.
std::string NameFor(int i)
{
    const std::string number = std::to_string(i);
    // Of every ten names one is hidden and one is a folder, so 10,000 entries leave 8,000 that
    // Floor keeps. The last five share the default: 15 gives "file_15.txt", 16 gives
    // "file_16.Dat".
    switch (i % 10) {
    case 0:
        return ".hidden_" + number;
    case 1:
        return "Folder " + number;
    case 2:
        return "IMG_" + number + ".JPG";
    case 3:
        return "Отчёт_" + number + ".doc";
    case 4:
        return "archive-" + number + ".ZIP";
    default:
        return "file_" + number + (i % 3 == 0 ? ".txt" : ".Dat");
    }
}

void MakeFolder(const std::string &folder, int count)
{
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/" + NameFor(i);
        // The remainder 1 is NameFor's "Folder " case; this test, the one in RemoveFolder and that
        // switch must change together.
        if (i % 10 == 1) {
            ::mkdir(path.c_str(), 0755);
        } else {
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) {
                std::perror(path.c_str());
                std::exit(1);
            }
            ::close(fd);
        }
    }
}

// Keeps no list of what was made: the same count gives the same names again. The last rmdir
// succeeds only once the folder is empty.
void RemoveFolder(const std::string &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/" + NameFor(i);
        if (i % 10 == 1)
            ::rmdir(path.c_str());
        else
            ::unlink(path.c_str());
    }
    ::rmdir(folder.c_str());
}

bool LessIgnoringCase(const std::string &a, const std::string &b)
{
    // Compares byte by byte. tolower takes only unsigned char values or EOF, and the bytes of the
    // Cyrillic names are negative where char is signed, hence the casts.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::size_t Floor(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    while (const dirent *entry = ::readdir(dir)) {
        // Leaves out "." and ".." along with the hidden files.
        if (entry->d_name[0] == '.')
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // The entry type alone does not settle these two: a link may lead to a folder, and some
        // file systems report no type. fstatat with no flags follows the link; if it fails, as for
        // a dangling link, the name stays in the list.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder =
                ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (!isFolder)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names.size();
}

struct Listing
{
    double seconds;
    int rows;
    double bytesPerFile;
};

// The current directory is all that tells the list which folder to show, so the change comes
// before the list is built. The time covers building, showing and a first full paint.
Listing ShowList(const std::string &folder)
{
    ::chdir(folder.c_str());
    const std::size_t before = BytesInUse();
    const Clock::time_point start = Clock::now();
    auto *files = new FileListBox;
    files->resize(423, 129);
    files->show();
    QCoreApplication::processEvents();
    // Paints at once instead of leaving an update for a later turn of the event loop, which would
    // fall outside the measured time.
    files->viewport()->repaint();
    const double seconds = SecondsSince(start);
    const int rows = files->model()->rowCount();
    // Read while the list still exists, and subtracted as doubles because an unsigned difference
    // would wrap if less memory were in use than before.
    const double bytes = static_cast<double>(BytesInUse()) - static_cast<double>(before);
    delete files;
    return {seconds, rows, bytes / std::max(rows, 1)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::string base =
        QDir::tempPath().toStdString() + "/dunvari-browser-bench-" + std::to_string(::getpid());
    std::printf("%10s %10s %10s %12s %7s %16s %11s\n", "entries", "listed", "floor ms",
                "listing ms", "ratio", "listing ns/file", "bytes/file");
    std::vector<int> counts{10'000, 100'000, 1'000'000};
    if (argc > 1)
        counts.assign(1, std::atoi(argv[1]));
    for (const int count : counts) {
        const std::string folder = base + "-" + std::to_string(count);
        MakeFolder(folder, count);
        Floor(folder); // warm the directory cache for both
        constexpr int kRuns = 3;
        // Larger than any real run, so the first run replaces it.
        double floorBest = 1e9;
        Listing listingBest{1e9, 0, 0};
        for (int run = 0; run < kRuns; ++run) {
            const Clock::time_point start = Clock::now();
            Floor(folder);
            floorBest = std::min(floorBest, SecondsSince(start));
            const Listing listing = ShowList(folder);
            // The whole record is kept, so rows and bytes come from the same run as the best time.
            if (listing.seconds < listingBest.seconds)
                listingBest = listing;
        }
        // Seconds become milliseconds, and nanoseconds per listed row: 0.008 s for 8,000 rows
        // prints 8.0 and 1000.
        std::printf("%10d %10d %10.1f %12.1f %7.2f %16.0f %11.1f\n", count, listingBest.rows,
                    floorBest * 1e3, listingBest.seconds * 1e3, listingBest.seconds / floorBest,
                    listingBest.seconds * 1e9 / listingBest.rows, listingBest.bytesPerFile);
        std::fflush(stdout);
        ::chdir("/");
        // ShowList left the process inside this folder; it steps out first so that its current
        // directory is not a deleted one.
        RemoveFolder(folder, count);
    }
    return 0;
}

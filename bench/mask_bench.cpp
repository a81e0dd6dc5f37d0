// Times the reading of a folder under masks of one and of many patterns: 200,000 files (or the
// count given), each with one of 1,000 extensions, listed under "*.*" and under masks of 1,000
// patterns that together match every file once; and 20,000 files of 12 to 90 characters, 51 on
// average, under "*.*" and under the 1,000 patterns of wildcards alone "?*", "??*", ..., which
// give each name a row for every pattern no longer than it, 1,020,000 rows. Prints the best of
// three runs of each.
// Usage: mask_bench [FILES]
#include "foldersystem.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPatterns = 1000;

std::string Extension(int i)
{
    char text[8];
    std::snprintf(text, sizeof text, "x%03d", i % kPatterns);
    return text;
}

std::string ExtensionName(int i)
{
    return "file_" + std::to_string(i) + "." + Extension(i);
}

// In pairs about 51 characters, 51 + d and 51 - d, so that the rows are exactly 51 a name.
std::string LengthName(int i)
{
    const int spread = i / 2 % 40;
    const auto length = static_cast<std::size_t>(i % 2 != 0 ? 51 - spread : 51 + spread);
    char number[8];
    std::snprintf(number, sizeof number, "%05d_", i);
    std::string name = number;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    while (name.size() < length)
        name += letters[(name.size() - 6) % letters.size()];
    return name;
}

// Every pattern built from the template with "%s" standing for one of the extensions.
std::string MaskOf(const std::string &before, const std::string &after)
{
    std::string mask;
    for (int i = 0; i < kPatterns; ++i)
        mask += (i == 0 ? "" : ";") + before + Extension(i) + after;
    return mask;
}

// "?*", "??*", and so on to a thousand "?".
std::string WildcardsOnly()
{
    std::string mask;
    for (int i = 1; i <= kPatterns; ++i) {
        if (i > 1)
            mask += ';';
        mask.append(static_cast<std::size_t>(i), '?');
        mask += '*';
    }
    return mask;
}

struct Folder
{
    std::string path;
    int count;
    std::function<std::string(int)> name;
};

bool Make(const Folder &folder)
{
    ::mkdir(folder.path.c_str(), 0755);
    for (int i = 0; i < folder.count; ++i) {
        const int fd =
            ::open((folder.path + "/" + folder.name(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("mask_bench");
            return false;
        }
        ::close(fd);
    }
    return true;
}

void Remove(const Folder &folder)
{
    for (int i = 0; i < folder.count; ++i)
        ::unlink((folder.path + "/" + folder.name(i)).c_str());
    ::rmdir(folder.path.c_str());
}

double BestSeconds(dunvari::FolderSystem &system, const std::string &folder,
                   const std::string &mask, std::size_t &listed)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const Clock::time_point start = Clock::now();
        listed = system.ReadListing(folder, mask, false).files.size();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();

    const int count = argc > 1 ? std::atoi(argv[1]) : 200'000;
    const std::string base =
        QDir::tempPath().toStdString() + "/dunvari-mask-bench-" + std::to_string(::getpid());
    const Folder extensions{base + "-extensions", count, ExtensionName};
    const Folder lengths{base + "-lengths", 20'000, LengthName};
    if (!Make(extensions) || !Make(lengths))
        return 1;

    struct Case
    {
        const Folder &folder;
        const char *title;
        std::string mask;
    };
    const Case cases[] = {
        {extensions, "one pattern *.*", "*.*"},
        {extensions, "1,000 patterns *.xNNN", MaskOf("*.", "")},
        {extensions, "1,000 patterns f?le_*.xNNN", MaskOf("f?le_*.", "")},
        {extensions, "1,000 patterns *_*.xNNN*", MaskOf("*_*.", "*")},
        {lengths, "one pattern *.*", "*.*"},
        {lengths, "1,000 patterns ?*, ??*, ...", WildcardsOnly()},
    };
    std::printf("%-10s %-30s %10s %10s\n", "files", "mask", "listed", "best ms");
    for (const Case &c : cases) {
        std::size_t listed = 0;
        const double seconds = BestSeconds(*system, c.folder.path, c.mask, listed);
        std::printf("%-10d %-30s %10zu %10.1f\n", c.folder.count, c.title, listed, seconds * 1e3);
        std::fflush(stdout);
    }

    Remove(extensions);
    Remove(lengths);
    return 0;
}

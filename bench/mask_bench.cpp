// Times the reading of one folder under masks of one and of many patterns: 200,000 files (or the
// count given), each with one of 1,000 extensions, listed under "*.*" and under masks of 1,000
// patterns that together match every file once. Prints the best of three runs of each.
// Usage: mask_bench [FILES]
#include "foldersystem.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPatterns = 1000;

std::string Extension(int i)
{
    char text[8];
    std::snprintf(text, sizeof text, "x%03d", i % kPatterns);
    return text;
}

std::string NameFor(int i)
{
    return "file_" + std::to_string(i) + "." + Extension(i);
}

// Every pattern built from the template with "%s" standing for one of the extensions.
std::string MaskOf(const std::string &before, const std::string &after)
{
    std::string mask;
    for (int i = 0; i < kPatterns; ++i)
        mask += (i == 0 ? "" : ";") + before + Extension(i) + after;
    return mask;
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
    const std::string folder =
        QDir::tempPath().toStdString() + "/dunvari-mask-bench-" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < count; ++i) {
        const int fd = ::open((folder + "/" + NameFor(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("mask_bench");
            return 1;
        }
        ::close(fd);
    }

    struct Case
    {
        const char *title;
        std::string mask;
    };
    const Case cases[] = {
        {"one pattern *.*", "*.*"},
        {"1,000 patterns *.xNNN", MaskOf("*.", "")},
        {"1,000 patterns f?le_*.xNNN", MaskOf("f?le_*.", "")},
        {"1,000 patterns *_*.xNNN*", MaskOf("*_*.", "*")},
    };
    std::printf("%d files\n%-30s %10s %10s\n", count, "mask", "listed", "best ms");
    for (const Case &c : cases) {
        std::size_t listed = 0;
        const double seconds = BestSeconds(*system, folder, c.mask, listed);
        std::printf("%-30s %10zu %10.1f\n", c.title, listed, seconds * 1e3);
        std::fflush(stdout);
    }

    for (int i = 0; i < count; ++i)
        ::unlink((folder + "/" + NameFor(i)).c_str());
    ::rmdir(folder.c_str());
    return 0;
}

// Fills a folder with empty files for the listing benchmark, fast enough for a million: names
// as a download folder might hold them, upper-case extensions, Cyrillic and a few hidden files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string NameFor(long i)
{
    const std::string number = std::to_string(i);
    switch (i % 8) {
    case 0:
        return "IMG_" + number + ".JPG";
    case 1:
        return "Отчёт " + number + ".doc";
    case 2:
        return "archive-" + number + ".ZIP";
    case 3:
        return i % 1000 == 3 ? ".hidden_" + number : "notes_" + number + ".txt";
    case 4:
        return "Scan " + number + ".pdf";
    case 5:
        return "data_" + number + ".csv";
    case 6:
        return "photo_" + number + ".jpeg";
    default:
        return "Track " + number + ".mp3";
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_fill_folder FOLDER COUNT\n");
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::atol(argv[2]);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(folder.c_str());
        return 1;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) {
        std::perror(folder.c_str());
        return 1;
    }
    for (long i = 0; i < count; ++i) {
        const std::string name = NameFor(i);
        const int fd = ::openat(dir, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(name.c_str());
            return 1;
        }
        ::close(fd);
    }
    ::close(dir);
    return 0;
}

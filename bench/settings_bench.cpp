// The cost of a settings read: on a realistic registry file, on a 50 MB one, and the one-time
// parse that a new or changed file costs.
#include "regfileregistry.h"
#include "settingsstore.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

using namespace dunvari;

namespace {

// Speed is stored as text, not as a dword, so ReadInteger below has to get its number from a
// string.
const std::string kSettingsSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Orrimet\\Dunvari\\1.0]\r\n"
                                     "\"Filters\"=\"Все файлы (*.*)|*.*\"\r\n"
                                     "\"Speed\"=\"57600\"\r\n"
                                     "\"Division\"=\"0\"\r\n"
                                     "\"Accuracy\"=\"1\"\r\n\r\n";

// A section of its own for each i, as 100 gives Vendor3\Product100. It mixes a Cyrillic string, a
// dword and a hex value continued on a second line by the closing backslash.
std::string OtherKey(int i)
{
    return "[HKEY_CURRENT_USER\\Software\\Vendor" + std::to_string(i % 97) + "\\Product" +
           std::to_string(i) + "]\r\n\"Name\"=\"Значение " + std::to_string(i) +
           "\"\r\n\"Size\"=dword:0000e100\r\n\"Blob\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,"
           "\\\r\n"
           "  0d,0e,0f,10\r\n\r\n";
}

std::string FileOf(std::size_t targetBytes)
{
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    bool placed = false;
    for (int i = 0; text.size() < targetBytes; ++i) {
        // Puts the settings in the middle, at the first section boundary past half the target: for
        // 4,096 bytes, once 2,048 are reached.
        if (!placed && text.size() >= targetBytes / 2) {
            text += kSettingsSection;
            placed = true;
        }
        text += OtherKey(i);
    }
    // One section can jump from below half to past the target, as with a target of 100, where the
    // heading takes 40; the loop then ends without having placed the settings.
    if (!placed)
        text += kSettingsSection;
    return text;
}

// The process number keeps the files of two simultaneous runs apart.
std::filesystem::path Write(const std::string &name, const std::string &bytes)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("dunvari-bench-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void ReadInteger(benchmark::State &state, std::size_t bytes)
{
    const auto path = Write(std::to_string(bytes), FileOf(bytes));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    {
        // Opened once, outside the timed loop, so its cost is not spread over the reads. The inner
        // block closes the store before its file is removed.
        SettingsStore store(std::make_unique<RegFileRegistry>(path), kSettingsKey);
        for (auto _ : state)
            benchmark::DoNotOptimize(store.ReadInteger("Speed", 28800));
    }
    std::filesystem::remove(path);
}

// Builds and destroys a store in each iteration, so both count in the time along with the read.
void OpenAndRead(benchmark::State &state, std::size_t bytes)
{
    const auto path = Write("open-" + std::to_string(bytes), FileOf(bytes));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    for (auto _ : state) {
        SettingsStore store(std::make_unique<RegFileRegistry>(path), kSettingsKey);
        benchmark::DoNotOptimize(StoredSpeed(store));
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK_CAPTURE(ReadInteger, realistic_4KB, 4 * 1024);
BENCHMARK_CAPTURE(ReadInteger, large_50MB, 50 * 1024 * 1024);
BENCHMARK_CAPTURE(OpenAndRead, realistic_4KB, 4 * 1024);
// 52,428,800 bytes an iteration, hence milliseconds instead of the default nanoseconds.
BENCHMARK_CAPTURE(OpenAndRead, large_50MB, 50 * 1024 * 1024)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

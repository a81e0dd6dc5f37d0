// What the estimate costs: the size and time texts, one update with a file and with a pattern,
// the size lookup, case folding and name patterns.
#include "casefold.h"
#include "estimateupdate.h"
#include "filesize.h"
#include "foldersystem.h"
#include "sizetext.h"
#include "wildcard.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Only the loop over state is timed; what stands before it is set up once for each run.
// DoNotOptimize keeps the compiler from dropping a result that nobody reads.
void BM_FormatSize(benchmark::State &state)
{
    const std::int64_t size = state.range(0);
    const dunvari::NumberFormat format;
    for (auto _ : state)
        benchmark::DoNotOptimize(dunvari::FormatSize(size, 0, 2, format));
}
// Half a KiB, 1 MiB and 5 GiB, the last beyond what 32 bits hold.
BENCHMARK(BM_FormatSize)->Arg(512)->Arg(1048576)->Arg(5368709120);

void BM_FormatSizeBytes(benchmark::State &state)
{
    const dunvari::NumberFormat format;
    // The largest signed 32-bit number, with 1 as the second argument where BM_FormatSize passes
    // 0.
    for (auto _ : state)
        benchmark::DoNotOptimize(dunvari::FormatSize(2147483647, 1, 2, format));
}
BENCHMARK(BM_FormatSizeBytes);

void BM_FormatTime(benchmark::State &state)
{
    const std::int64_t seconds = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(dunvari::FormatTime(seconds));
}
// 291 seconds is the 00:04:51 that the update benchmarks expect; the other is over 3,976 hours.
BENCHMARK(BM_FormatTime)->Arg(291)->Arg(14316558);

// A temporary folder with one file of 1 MiB, removed when the benchmark ends.
class Fixture
{
public:
    Fixture()
    {
        // mkdtemp writes the name it chose over the X's, so it needs a string of its own that it
        // may change.
        std::string templ = (fs::temp_directory_path() / "estimate_bench.XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        root = templ;
        file = root + "/file.bin";
        // The unnamed stream closes at the end of the statement, so the full size is on disk
        // before anything measures it.
        std::ofstream(file, std::ios::binary) << std::string(1048576, 'x');
        // Neighbours that "FILE.*" does not match, so that a search by pattern has names to turn
        // down.
        for (int i = 0; i < 50; ++i)
            std::ofstream(root + "/other" + std::to_string(i) + ".txt") << i;
    }
    ~Fixture() { fs::remove_all(root); }

    std::string root;
    std::string file;
};

// Answers UpdateInfo with constants and keeps the texts in strings, so neither a window nor stored
// settings enter the measured time. Only the file size is really looked up, on each call, through
// a folder system created once with the view.
class BenchView : public dunvari::EstimateView
{
public:
    std::optional<std::int32_t> SelectedSpeed() const override { return 28800; }
    std::optional<std::int32_t> SelectedDivision() const override { return 0; }
    std::int32_t StoredSpeed() override { return 28800; }
    std::int32_t StoredDivision() override { return 0; }
    std::int32_t StoredAccuracy() override { return 2; }
    std::int64_t FileSize(const std::string &path) override
    {
        return dunvari::FileSizeOf(path, *system);
    }
    const dunvari::NumberFormat &Format() const override { return format; }
    void SetSpeedText(const std::string &text) override { speed = text; }
    void SetSizeText(const std::string &text) override { size = text; }
    void SetTimeText(const std::string &text) override { time = text; }

    std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
    dunvari::NumberFormat format;
    std::string speed;
    std::string size;
    std::string time;
};

void BM_UpdateInfo(benchmark::State &state)
{
    Fixture fixture;
    BenchView view;
    for (auto _ : state) {
        dunvari::UpdateInfo(fixture.file, view);
        benchmark::DoNotOptimize(view.time.data());
    }
    // Guards against timing a wrong answer: 28800 bits a second are 3,600 bytes, and 1,048,576 /
    // 3,600 is 291 whole seconds, 4 minutes 51. The check stands after the loop and costs no
    // measured time.
    if (view.time != "00:04:51")
        state.SkipWithError("unexpected time text");
}
BENCHMARK(BM_UpdateInfo);

void BM_UpdateInfoPattern(benchmark::State &state)
{
    Fixture fixture;
    BenchView view;
    // Differs in case from "file.bin", so the lookup must ignore case to find it. The expected
    // time is that of the one file, which shows that no neighbour was counted.
    const std::string pattern = fixture.root + "/FILE.*";
    for (auto _ : state) {
        dunvari::UpdateInfo(pattern, view);
        benchmark::DoNotOptimize(view.time.data());
    }
    if (view.time != "00:04:51")
        state.SkipWithError("unexpected time text");
}
BENCHMARK(BM_UpdateInfoPattern);

// The lookup by itself, to set against BM_UpdateInfo, which adds the texts.
void BM_FileSizeOf(benchmark::State &state)
{
    Fixture fixture;
    const std::unique_ptr<dunvari::FolderSystem> system = dunvari::RunningFolderSystem();
    for (auto _ : state)
        benchmark::DoNotOptimize(dunvari::FileSizeOf(fixture.file, *system));
}
BENCHMARK(BM_FileSizeOf);

void BM_FoldCase(benchmark::State &state)
{
    const std::string ascii = "Quarterly_Report_FINAL_2026.XLSX";
    const std::string cyrillic = "Квартальный_Отчёт_ИТОГ.DOCX";
    // Both choices are named strings of one type, so the reference binds to one of them without a
    // copy.
    const std::string &name = state.range(0) == 0 ? ascii : cyrillic;
    for (auto _ : state)
        benchmark::DoNotOptimize(dunvari::FoldCase(name));
    // Counts bytes, not letters: a Cyrillic letter takes two in UTF-8. The iteration count is
    // final only after the loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * name.size()));
}
BENCHMARK(BM_FoldCase)->Arg(0)->Arg(1);

void BM_MatchesPattern(benchmark::State &state)
{
    const std::string name = "Квартальный_Отчёт_ИТОГ.DOCX";
    for (auto _ : state) {
        benchmark::DoNotOptimize(dunvari::MatchesPattern(name, "*.docx"));
        benchmark::DoNotOptimize(dunvari::MatchesPattern(name, "*.*"));
        benchmark::DoNotOptimize(dunvari::MatchesPattern(name, "квартальный*итог.???x"));
    }
}
BENCHMARK(BM_MatchesPattern);

} // namespace

BENCHMARK_MAIN();

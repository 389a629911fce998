// Start-up and exit of the model root alone, on a program folder whose
// programme cache holds 20,000 programmes (50 stations, a week and more of
// half-hour slots): no window, fonts, views or event loop, and the clock
// starts once the process's libraries are loaded. These figures are the
// model's share of a start; the start the user waits for, the real program
// with its window, is bench_realstart's. Every case measures its baseline
// in the same run, interleaved with it iteration by iteration, and reports
// the ratio beside its budget:
//
//   BM_SaveCache        writing temp/tmp_tv.ini from the full store at exit,
//                       against one write, fsync and rename of the same bytes
//                       (budget 4);
//   BM_WholeCacheWarm   creating the model root, Load and every chunk one
//                       after the other with no event loop between them, in
//                       a process that has done it before, against reading
//                       the file and finding its line ends (budget 30);
//   BM_FirstBatchWarm   creating the model root and Load: define.ini,
//                       config.ini, the cache read, the read-state restored
//                       and the first chunk of 101 programmes in the store;
//   BM_ModelOnlyFirstBatchNewProcess, BM_ModelOnlyWholeCacheNewProcess
//                       the same two in a new process each time, still
//                       without a window: the child is spawned before the
//                       timed part, measures itself from after its
//                       libraries are loaded and passes its figures back
//                       through a pipe; the baseline is the warm figure
//                       (budgets 3 and 2);
//   BM_ModelOnlyStartMemory/n
//                       a whole start of the model alone in a new process
//                       with n programmes: rss_growth_MB is the child's peak
//                       RSS after the start less its peak RSS before it;
//                       growth_per_file_plus_heap is that growth over (the
//                       cache file's size + the heap the loaded model holds
//                       afterwards) (budget 1.5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Timer.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"

extern char** environ;

namespace {

constexpr int kProgrammes = 20000;
constexpr int kStations = 50;
constexpr const char* kChildFlag = "--start-child";
constexpr int kChildResultFd = 3;

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
}

void HoldClock() { apptest::HoldClock(2004, 5, 3, 0, 0); }

// A program folder with the shipped definitions, 50 SkyPerfecTV! stations
// and a cache of `programmes` programmes. The clock is held before the
// first programme, so that nothing is too old to keep.
class TFolder {
public:
    // In a temporary folder, or in folder (which must exist) when given.
    explicit TFolder(int programmes, const std::string& folder = std::string()) : programmes_(programmes)
    {
        if (folder.empty()) dir_ = std::make_unique<QTemporaryDir>();
        path_ = (dir_ ? dir_->path().toStdString() : folder) + "/";
        Use();
        apptest::InstallDefine(path_);
        TDataConfig config;
        for (int s = 0; s < kStations; ++s)
            fetchtest::AddCsStation(config.Channel, "CS" + std::to_string(s), 100 + s, 1);
        config.Save();
        TStringListKey key;
        key.SetSection("Data", apptest::CacheData(programmes, TDateTimeCtrl(2004, 5, 3, 0, 0), kStations));
        key.SaveToFile(TDM::TvTempFileName());
        cache_ = apptest::ReadBytes(TDM::TvTempFileName());
    }
    ~TFolder() { platform::SetProgramFolderForTest(std::string()); }

    void Use() const { platform::SetProgramFolderForTest(path_); }
    // Puts the cache file back as it was written here.
    void RestoreCache() const { platform::ReplaceFileAtomic(TDM::TvTempFileName(), cache_); }
    const std::string& Path() const { return path_; }
    const std::string& Cache() const { return cache_; }
    int Programmes() const { return programmes_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::string path_;
    std::string cache_;
    int programmes_;
};

// Made on first use, removed before the program ends.
std::map<int, std::unique_ptr<TFolder>> g_folders;

TFolder& Folder(int programmes = kProgrammes)
{
    auto& f = g_folders[programmes];
    if (!f) f = std::make_unique<TFolder>(programmes);
    f->Use();
    return *f;
}

// --- one start, the same in the benchmark's process and in a child ---

struct TStart {
    double firstMs = 0;       // model root created, Load returned
    double wholeMs = 0;       // every chunk taken in (0 when not asked)
    long long baseRssKb = 0;  // peak RSS before the start
    long long peakRssKb = 0;  // peak RSS after it
    long long heapBytes = 0;  // heap held afterwards over heap held before
    long long minorFaults = 0;
    bool ok = false;
};

// The process's peak resident set (VmHWM), which, unlike ru_maxrss, starts
// afresh with the program a child executes.
long long PeakRssKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

long long MinorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// The heap in use, bulk blocks (slabs, file text) included.
long long HeapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<long long>(mi.uordblks + mi.hblkhd + platform::BulkBytesInUse());
}

// Creates the model root and loads; with whole, takes in every chunk at
// once. Gives the model root back through dm (the caller frees it, which
// writes the cache when the load has finished).
TStart RunStart(int programmes, bool whole, std::unique_ptr<TDM>& dm)
{
    TStart s;
    s.baseRssKb = PeakRssKb();
    const long long faults = MinorFaults();
    const long long heap = HeapInUse();
    const auto t0 = TClock::now();
    dm = std::make_unique<TDM>();
    dm->Load();
    s.firstMs = MsSince(t0);
    s.ok = dm->TvSchedule->Items.Count() == std::min(programmes, TDataTvSchedule::kChunkLines);
    if (whole) {
        while (dm->TvSchedule->Loading()) dm->TvSchedule->LoadChunk();
        s.wholeMs = MsSince(t0);
        s.ok = s.ok && dm->TvSchedule->Items.Count() == programmes;
    }
    s.minorFaults = MinorFaults() - faults;
    s.peakRssKb = PeakRssKb();
    s.heapBytes = HeapInUse() - heap;
    return s;
}

// The warm start in this process; the cache file is put back afterwards
// (freeing a fully loaded model root rewrites it).
TStart WarmStart(const TFolder& folder, bool whole)
{
    std::unique_ptr<TDM> dm;
    TStart s = RunStart(folder.Programmes(), whole, dm);
    dm.reset();
    if (whole) folder.RestoreCache();
    return s;
}

// The child's side: argv is {self, flag, folder, programmes, "first"|"whole"}.
int ChildMain(int argc, char** argv)
{
    if (argc < 5) return 2;
    QCoreApplication app(argc, argv);
    platform::SetProgramFolderForTest(argv[2]);
    HoldClock();
    const int programmes = std::atoi(argv[3]);
    const bool whole = std::strcmp(argv[4], "whole") == 0;
    std::unique_ptr<TDM> dm;
    const TStart s = RunStart(programmes, whole, dm);
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%d %.6f %.6f %lld %lld %lld %lld\n", s.ok ? 1 : 0, s.firstMs,
                                s.wholeMs, s.baseRssKb, s.peakRssKb, s.heapBytes, s.minorFaults);
    if (write(kChildResultFd, line, static_cast<size_t>(n)) != n) return 3;
    // The figures are out; freeing the model would only rewrite the cache.
    std::fflush(nullptr);
    _exit(0);
}

// Spawns this program as a child that runs one start and reads its figures.
TStart FreshStart(const TFolder& folder, bool whole)
{
    TStart s;
    int fds[2];
    if (pipe(fds) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildResultFd);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string self = "/proc/self/exe";
    std::string count = std::to_string(folder.Programmes());
    std::string mode = whole ? "whole" : "first";
    std::string flag = kChildFlag;
    std::string path = folder.Path();
    char* args[] = {self.data(), flag.data(), path.data(), count.data(), mode.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(fds[0]);
    std::istringstream in(out);
    int ok = 0;
    if (in >> ok >> s.firstMs >> s.wholeMs >> s.baseRssKb >> s.peakRssKb >> s.heapBytes >> s.minorFaults)
        s.ok = ok == 1;
    return s;
}

// Sums of the measured part and of its baseline over the iterations.
struct TRatio {
    double subject = 0, baseline = 0;
    void Add(double s, double b)
    {
        subject += s;
        baseline += b;
    }
    void Report(benchmark::State& state, double budget) const
    {
        const double n = double(state.iterations());
        state.counters["baseline_ms"] = n ? baseline / n : 0;
        state.counters["ratio"] = baseline > 0 ? subject / baseline : 0;
        state.counters["budget"] = budget;
    }
};

// --- goal 1: the save at exit ---

void BM_SaveCache(benchmark::State& state)
{
    const TFolder& folder = Folder();
    TDM dm;
    dm.Load();
    while (dm.TvSchedule->Loading()) dm.TvSchedule->LoadChunk();
    if (dm.TvSchedule->Items.Count() != kProgrammes) state.SkipWithError("the cache did not load whole");
    if (!dm.SaveTvTemp()) state.SkipWithError("the cache was not written");
    const std::string bytes = apptest::ReadBytes(TDM::TvTempFileName());
    const std::string plain = folder.Path() + "temp/plain_write.ini";
    TRatio ratio;
    for (auto _ : state) {
        auto t0 = TClock::now();
        if (!dm.SaveTvTemp()) state.SkipWithError("the cache was not written");
        const double save = MsSince(t0);
        t0 = TClock::now();
        platform::ReplaceFileAtomic(plain, bytes);
        ratio.Add(save, MsSince(t0));
        state.SetIterationTime(save / 1000);
    }
    ratio.Report(state, 4);
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    folder.RestoreCache();
}
BENCHMARK(BM_SaveCache)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- goal 2: parsing and merging the whole cache, warm ---

// Reads the file and counts its line ends: the least any load must do.
double ReadAndFindLineEnds(const std::string& path, size_t& lines)
{
    const auto t0 = TClock::now();
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    lines = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
        ++lines;
        ++p;
    }
    return MsSince(t0);
}

void BM_WholeCacheWarm(benchmark::State& state)
{
    const TFolder& folder = Folder();
    WarmStart(folder, true);
    TRatio ratio;
    size_t lines = 0;
    double faults = 0;
    for (auto _ : state) {
        const TStart s = WarmStart(folder, true);
        if (!s.ok) state.SkipWithError("the cache did not load whole");
        ratio.Add(s.wholeMs, ReadAndFindLineEnds(TDM::TvTempFileName(), lines));
        faults += double(s.minorFaults);
        state.SetIterationTime(s.wholeMs / 1000);
    }
    state.counters["page_faults"] = state.iterations() ? faults / double(state.iterations()) : 0;
    if (lines != size_t(kProgrammes) + 2) state.SkipWithError("the baseline found the wrong lines");
    ratio.Report(state, 30);
    state.counters["per_programme_us"] = state.iterations() ? ratio.subject * 1000 / state.iterations() / kProgrammes : 0;
}
BENCHMARK(BM_WholeCacheWarm)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FirstBatchWarm(benchmark::State& state)
{
    const TFolder& folder = Folder();
    WarmStart(folder, false);
    for (auto _ : state) {
        const TStart s = WarmStart(folder, false);
        if (!s.ok) state.SkipWithError("no first batch");
        state.SetIterationTime(s.firstMs / 1000);
    }
}
BENCHMARK(BM_FirstBatchWarm)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- goal 3: the model's start in a new process (no window) ---

void FreshAgainstWarm(benchmark::State& state, bool whole, double budget)
{
    const TFolder& folder = Folder();
    WarmStart(folder, whole);
    TRatio ratio;
    double faults = 0;
    for (auto _ : state) {
        const TStart fresh = FreshStart(folder, whole);
        const TStart warm = WarmStart(folder, whole);
        if (!fresh.ok || !warm.ok) state.SkipWithError("a start went wrong");
        const double f = whole ? fresh.wholeMs : fresh.firstMs;
        ratio.Add(f, whole ? warm.wholeMs : warm.firstMs);
        faults += double(fresh.minorFaults);
        state.SetIterationTime(f / 1000);
    }
    ratio.Report(state, budget);
    state.counters["page_faults"] = state.iterations() ? faults / double(state.iterations()) : 0;
}

void BM_ModelOnlyFirstBatchNewProcess(benchmark::State& state) { FreshAgainstWarm(state, false, 3); }
BENCHMARK(BM_ModelOnlyFirstBatchNewProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ModelOnlyWholeCacheNewProcess(benchmark::State& state) { FreshAgainstWarm(state, true, 2); }
BENCHMARK(BM_ModelOnlyWholeCacheNewProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- goal 4: memory of the model's start in a new process ---

void BM_ModelOnlyStartMemory(benchmark::State& state)
{
    const TFolder& folder = Folder(static_cast<int>(state.range(0)));
    double peakMb = 0, growthMb = 0, heapMb = 0;
    for (auto _ : state) {
        const TStart s = FreshStart(folder, true);
        if (!s.ok) state.SkipWithError("the cache did not load whole");
        peakMb = std::max(peakMb, double(s.peakRssKb) / 1024);
        growthMb = std::max(growthMb, double(s.peakRssKb - s.baseRssKb) / 1024);
        heapMb = double(s.heapBytes) / (1 << 20);
        state.SetIterationTime(s.wholeMs / 1000);
    }
    const double fileMb = double(folder.Cache().size()) / (1 << 20);
    const double n = double(folder.Programmes());
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["rss_growth_MB"] = growthMb;
    state.counters["file_MB"] = fileMb;
    state.counters["heap_MB"] = heapMb;
    state.counters["growth_per_file_plus_heap"] = growthMb / (fileMb + heapMb);
    state.counters["budget"] = 1.5;
    state.counters["peak_B_per_prog"] = growthMb * (1 << 20) / n;
    state.counters["heap_B_per_prog"] = heapMb * (1 << 20) / n;
}
BENCHMARK(BM_ModelOnlyStartMemory)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) return ChildMain(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--make-folder") == 0) {
        // A program folder to run a child start by hand (perf, heaptrack):
        //   bench_startup --make-folder DIR N
        //   bench_startup --start-child DIR N whole 3>&1
        QCoreApplication app(argc, argv);
        TFolder(std::atoi(argv[3]), argv[2]);
        return 0;
    }
    QCoreApplication app(argc, argv);
    HoldClock();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folders.clear();
    apptest::ReleaseClock();
    return 0;
}

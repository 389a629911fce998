// Start-up and exit of the model root on a program folder whose programme
// cache holds 20,000 programmes (50 stations, a week and more of half-hour
// slots):
//   first_batch   construction and Load: define.ini, config.ini, the cache
//                 file read, the read-state restored and the first chunk of
//                 101 programmes parsed and merged into the store;
//   whole_cache   the same, then every further chunk at once, without the
//                 500 ms pause the timer puts between chunks: all the CPU
//                 that parsing and merging the cache costs;
//   save_cache    writing temp/tmp_tv.ini from the full store at exit.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/AppTestKit.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"

namespace {

constexpr int kProgrammes = 20000;
constexpr int kStations = 50;

// A program folder with the shipped definitions, 50 SkyPerfecTV! stations
// and the cache; the clock stands before the first programme, so that
// nothing is too old to keep.
class TFolder {
public:
    TFolder()
    {
        path_ = dir_.path().toStdString() + "/";
        platform::SetProgramFolderForTest(path_);
        apptest::InstallDefine(path_);
        TDataConfig config;
        for (int s = 0; s < kStations; ++s)
            fetchtest::AddCsStation(config.Channel, "CS" + std::to_string(s), 100 + s, 1);
        config.Save();
        TStringListKey key;
        key.SetSection("Data", apptest::CacheData(kProgrammes, TDateTimeCtrl(2004, 5, 3, 0, 0), kStations));
        key.SaveToFile(TDM::TvTempFileName());
        cache_ = apptest::ReadBytes(TDM::TvTempFileName());
        apptest::HoldClock(2004, 5, 3, 0, 0);
    }
    ~TFolder()
    {
        apptest::ReleaseClock();
        platform::SetProgramFolderForTest(std::string());
    }
    // Puts the cache file back as it was written here.
    void RestoreCache() const { platform::ReplaceFileAtomic(TDM::TvTempFileName(), cache_); }
    size_t CacheBytes() const { return cache_.size(); }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::string cache_;
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

void BM_StartupFirstBatch(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        auto dm = std::make_unique<TDM>();
        dm->Load();
        state.PauseTiming();
        if (dm->TvSchedule->Items.Count() != TDataTvSchedule::kChunkLines) state.SkipWithError("no first batch");
        dm.reset();   // still loading: nothing is written
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupFirstBatch)->Unit(benchmark::kMillisecond);

void BM_StartupWholeCache(benchmark::State& state)
{
    Folder();
    for (auto _ : state) {
        auto dm = std::make_unique<TDM>();
        dm->Load();
        while (dm->TvSchedule->Loading()) dm->TvSchedule->LoadChunk();
        state.PauseTiming();
        if (dm->TvSchedule->Items.Count() != kProgrammes) state.SkipWithError("the cache did not load whole");
        dm.reset();
        Folder().RestoreCache();
        state.ResumeTiming();
    }
    state.counters["per_programme"] =
        benchmark::Counter(double(kProgrammes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartupWholeCache)->Unit(benchmark::kMillisecond);

void BM_SaveCache(benchmark::State& state)
{
    Folder();
    TDM dm;
    dm.Load();
    while (dm.TvSchedule->Loading()) dm.TvSchedule->LoadChunk();
    if (dm.TvSchedule->Items.Count() != kProgrammes) state.SkipWithError("the cache did not load whole");
    for (auto _ : state) {
        if (!dm.SaveTvTemp()) state.SkipWithError("the cache was not written");
    }
    state.counters["file_bytes"] = double(Folder().CacheBytes());
}
BENCHMARK(BM_SaveCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The newspaper-style grid at full size (2440 x 1160 on a 2560 x 1440
// offscreen screen) over 50 stations and 8 days: 12,000 programmes and 300
// reservations on one recorder, genre colours with patterns, wrapped
// Japanese titles.
//   memory          the grid made, painted, scrolled over the whole range
//                   and resized: resident and peak memory it added;
//   first_paint     grid data filled from the store and the recorder's list,
//                   the grid made, laid out, reloaded, scrolled to the
//                   current hour and painted (header, axis, body);
//   scroll_hour     one hour down (up at the end): the body's picture moved,
//                   the hour that comes into view and the axis painted;
//   reread          a recorder's list read again: every reservation
//                   deleted, 300 added one by one (each announced), then
//                   the body painted; paint_ms is the painting alone;
//   resize          between 2440 x 1160 and 2200 x 1000, laid out,
//                   reloaded and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "views/GridTestKit.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnClientEvent.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

namespace {

constexpr int kStations = 50;
constexpr int kDays = 8;   // ReadDay 7 + OldDay 1
constexpr int kProgrammes = 12000;
constexpr int kReserves = 300;
constexpr int kWidth = 2440, kHeight = 1160;

// Resident and peak resident memory of the process, in kB.
long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// The model: the clock at 2004/05/03 19:20, the loaded range from
// 2004/05/02 19:00.
struct TFixture {
    gridtest::TGuide guide;
    TPanelTvProgramColumnConfig config;
    std::vector<std::unique_ptr<TDataRdRecReserveItem>> reserves;   // copies for the re-reads
    int programmes = 0;

    TFixture()
    {
        guide.dm.Config->Normal.ReadDay = kDays - 1;
        guide.dm.Config->Normal.OldDay = 1;
        guide.AddStations(kStations);
        guide.AddGenreRules();
        guide.AddMappedRecorder("A", kStations);
        config.SetDefaultChannels();
        programmes = guide.AddProgrammes(TDateTimeCtrl(2004, 5, 2, 19, 0), kStations, kDays, kProgrammes / kStations);
        guide.AddReserves(0, TDateTimeCtrl(2004, 5, 2, 19, 0), kStations, kDays, kReserves);
        for (const auto& r : guide.dm.DataRd->Items.GetItem(0)->RecReserve->Items) {
            reserves.push_back(std::make_unique<TDataRdRecReserveItem>());
            reserves.back()->Assign(*r);
        }
    }

    TDataRdRecReserveItems& List() { return guide.dm.DataRd->Items.GetItem(0)->RecReserve->Items; }
};

TFixture& Fixture()
{
    static TFixture* fixture = [] {
        apptest::HoldClock(2004, 5, 3, 19, 20);
        return new TFixture();
    }();
    return *fixture;
}

// One grid over the fixture, filled as the guide page fills it.
struct TGrid {
    TPanelTvProgramColumnData data;
    std::unique_ptr<TPanelTvProgramColumn> panel;

    TGrid()
    {
        TFixture& f = Fixture();
        TDataTvScheduleItemsEx all;
        for (const auto& p : f.guide.dm.TvSchedule->Items) all.Add(p.get());
        data.AddSchedules(all);
        TDataRdRecReserveItemsEx marks;
        for (const auto& r : f.List()) marks.Add(r.get());
        data.AddRecReserves(marks);
        panel = std::make_unique<TPanelTvProgramColumn>();
        panel->SetConfig(&f.config);
        panel->SetData(&data);
        panel->resize(kWidth, kHeight);
        panel->show();
        QCoreApplication::processEvents();
        panel->RunPending();
        panel->GoToTime(TDateTimeCtrl(2004, 5, 3, 19, 0));
        panel->repaint();
    }
    ~TGrid() { panel.reset(); }
};

void BM_Memory(benchmark::State& state)
{
    Fixture();
    QCoreApplication::processEvents();
    const long rssBefore = StatusKb("VmRSS");
    const long peakBefore = StatusKb("VmHWM");
    long rssWith = 0;
    for (auto _ : state) {
        TGrid grid;
        TPanelTvProgramColumn& p = *grid.panel;
        for (int h = 0; h <= p.VertBar->maximum(); ++h) {
            p.SetVertPosition(h);
            p.Body->repaint();
        }
        for (int c = 0; c <= p.HorzBar->maximum(); ++c) {
            p.HorzBar->setValue(c);
            p.Body->repaint();
        }
        p.resize(2200, 1000);
        p.RunPending();
        p.repaint();
        rssWith = StatusKb("VmRSS");
    }
    state.counters["grid_rss_MB"] = double(rssWith - rssBefore) / 1024.0;
    state.counters["grid_peak_MB"] = double(StatusKb("VmHWM") - peakBefore) / 1024.0;
    state.counters["process_peak_MB"] = double(StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPaint(benchmark::State& state)
{
    Fixture();
    for (auto _ : state) {
        auto grid = std::make_unique<TGrid>();
        state.PauseTiming();
        grid.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["programmes"] = Fixture().programmes;
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollHour(benchmark::State& state)
{
    TGrid grid;
    TPanelTvProgramColumn& p = *grid.panel;
    int step = 1;
    for (auto _ : state) {
        const int next = p.GetTopHour() + step;
        if (next < 0 || next > p.VertBar->maximum()) step = -step;
        p.SetVertPosition(p.GetTopHour() + step);
        // The moved picture, the new strip and the axis, as the loop paints them.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScrollHour)->Unit(benchmark::kMillisecond);

void BM_ReRead(benchmark::State& state)
{
    TGrid grid;
    TFixture& f = Fixture();
    double paintSeconds = 0;
    for (auto _ : state) {
        f.List().Clear();
        for (const auto& r : f.reserves) {
            auto copy = std::make_unique<TDataRdRecReserveItem>();
            copy->Assign(*r);
            f.List().Add(std::move(copy));
        }
        const auto start = std::chrono::steady_clock::now();
        grid.panel->Body->repaint();
        paintSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (f.List().Count() != kReserves) state.SkipWithError("the list was not read again whole");
    state.counters["paint_ms"] = benchmark::Counter(paintSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReRead)->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state)
{
    TGrid grid;
    TPanelTvProgramColumn& p = *grid.panel;
    bool big = false;
    for (auto _ : state) {
        p.resize(big ? kWidth : 2200, big ? kHeight : 1000);
        big = !big;
        p.RunPending();
        p.repaint();
    }
}
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A 2560 x 1440 offscreen screen, unless the caller chose a platform.
    QTemporaryDir dir;
    const std::string screens = dir.path().toStdString() + "/screens.json";
    {
        std::ofstream out(screens);
        out << R"({"screens":[{"name":"big","x":0,"y":0,"width":2560,"height":1440,"logicalDpi":96,"dpr":1}]})";
    }
    const std::string platform = "offscreen:configfile=" + screens;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

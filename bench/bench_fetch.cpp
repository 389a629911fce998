// Parsing cost of the listing pages: an OnTV Japan grid page of 200
// programmes (about 200 KB) and a SkyPerfecTV! sheet of 50 programmes, each
// also at ten times the size to show that the cost grows linearly with the
// page. "merge" runs add the store's merging of every programme; "parse"
// runs leave the store out. Bytes per second stay level when the cost is
// linear.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvModel.h"
#include "tv/GetTvSchedule.h"

namespace {

class TBenchModel : public TGetTvModel {
public:
    // Schedule.Channel points at this object's own Channel, so the store and the fetcher see the
    // same station list that GridPage and the sheet set-up fill.
    TBenchModel() { Schedule.Channel = &Channel; }
    TDataTvChannel Channel;
    TDataTvSchedule Schedule;
    TDataConfigTvGenreItems Genres;
    TDataTvChannel& GetChannel() override { return Channel; }
    TDataTvScheduleItemsPlus& GetStore() override { return Schedule.Items; }
    bool IsLoading() const override { return false; }
    int GetReadDay() const override { return 1; }
    const TDataConfigTvGenreItems& GetGenreRules() const override { return Genres; }
};

// Pads to two digits for the page's times: 4 gives "04" and 42 gives "42".
std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// 20 programmes per station on the 04:00 page, each cell about 1 KB.
std::string GridPage(int programmes, TBenchModel& model)
{
    const int perStation = 20;
    std::vector<testhelpers::TOnTvCell> cells;
    // 700 filler bytes plus the tags and text put each cell near the 1 KB the page size assumes.
    std::string filler(700, 'x');
    for (int i = 0; i < programmes; ++i) {
        // Twenty programmes per station: programmes 0 to 19 go to 1001 and 20 to 39 to 1002, so
        // 200 programmes make 10 stations and 2000 make 100.
        int station = 1001 + i / perStation;
        // A station is added to the channel list only on its first programme, so each station on
        // the page appears in the list once.
        if (i % perStation == 0) {
            TDataTvChannelItem* s = model.Channel.Items.Add();
            s->ChannelTv = station;
            s->ChannelEx = -1;
            s->UseTvGuide = true;
            s->Visible = true;
            s->AdrNo = "0130";
        }
        int slot = i % perStation;   // 18 minutes each from 04:00
        // Slot 19 starts at 240 + 342 = 582 (09:42) and stops at 600 (10:00), so a station's
        // twenty slots cover 04:00 to 10:00 without crossing midnight.
        int start = 4 * 60 + slot * 18, stop = start + 18;
        testhelpers::TOnTvCell c;
        c.Times = Two(start / 60) + ":" + Two(start % 60) + "-" + Two(stop / 60) + ":" + Two(stop % 60);
        c.Genre = "ドラマ";
        c.Title = "番組" + std::to_string(i);
        c.Comment = "出演者と内容の紹介 " + filler;
        c.Channel = std::to_string(station);
        c.Images = "<img src=\"../img/stereo.gif\">";
        cells.push_back(c);
    }
    return testhelpers::TFakeOnTvSite::GridPage(cells);
}

void BM_OnTvGridPage(benchmark::State& state)
{
    const int programmes = static_cast<int>(state.range(0));
    const bool merge = state.range(1) != 0;
    TBenchModel model;
    model.Genres.Add()->Name = "ドラマ";
    const std::string page = GridPage(programmes, model);
    TGetTvSchedule orchestrator;
    orchestrator.DM = &model;
    TGetTvAnalog fetcher;
    fetcher.Owner = &orchestrator;
    // Parse-only runs pass nullptr, and the count check at the end is made only for merge runs.
    fetcher.Store = merge ? &model.Schedule.Items : nullptr;
    fetcher.SetChannel(model.Channel);
    fetcher.PageTime = TDateTimeCtrl(2004, 12, 14, 4, 0, 0);
    for (auto _ : state) {
        // Clearing the store is untimed, and each pass starts empty, so after the loop the store
        // should hold exactly one page's programmes.
        state.PauseTiming();
        model.Schedule.Items.Clear();
        state.ResumeTiming();
        // Each pass reloads the page text and sets ParseState to 1 and Busy, then calls ParseStep
        // until ParseState is 0 again.
        fetcher.PageText.Reset(page);
        fetcher.ParseState = 1;
        fetcher.Busy = true;
        while (fetcher.ParseState != 0)
            fetcher.ParseStep();
    }
    state.counters["programmes"] = programmes;
    state.counters["page_KB"] = page.size() / 1024.0;
    // Bytes are counted as iterations times page size, so the 200 and 2000 runs can be compared
    // per byte.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    if (merge && model.Schedule.Items.Count() != programmes)
        state.SkipWithError("not every programme was stored");
}

// One station's sheet of a day: programmes back to back from 04:00.
std::string Sheet(int programmes)
{
    std::vector<testhelpers::TSkyProgramme> list;
    // Integer division: 50 programmes get 28 minutes each (1440 / 50 = 28.8), and 500 get 2
    // minutes each.
    int length = 24 * 60 / programmes;
    for (int i = 0; i < programmes; ++i) {
        // The modulo wraps times past midnight: with 28 minutes, programme 49 starts at (240 +
        // 1372) % 1440 = 172, which is 02:52, and stops at 03:20.
        int start = (4 * 60 + i * length) % (24 * 60), stop = (start + length) % (24 * 60);
        testhelpers::TSkyProgramme p;
        p.Times = Two(start / 60) + ":" + Two(start % 60) + "-" + Two(stop / 60) + ":" + Two(stop % 60);
        p.Title = "映画 " + std::to_string(i);
        p.Comment = "監督と出演者<br>あらすじの紹介が続きます<br>" + std::string(200, 'y');
        list.push_back(p);
    }
    return testhelpers::TFakeSkyPerfectSite::SheetPage(list);
}

void BM_SkyPerfectSheet(benchmark::State& state)
{
    const int programmes = static_cast<int>(state.range(0));
    const bool merge = state.range(1) != 0;
    TBenchModel model;
    TDataTvChannelItem* s = model.Channel.Items.Add();
    // The single station's ChannelEx of 101 is the PageChannel given to the fetcher below.
    s->ChannelEx = 101;
    s->Mode = tcmCs;
    s->UseCsAnalog = true;
    s->Visible = true;
    const std::string page = Sheet(programmes);
    TGetTvSchedule orchestrator;
    orchestrator.DM = &model;
    TGetTvCs fetcher;
    fetcher.Owner = &orchestrator;
    fetcher.Store = merge ? &model.Schedule.Items : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        model.Schedule.Items.Clear();
        state.ResumeTiming();
        // These are set again on every pass before the whole page goes to ClientReceive, so no
        // pass depends on what the previous pass left in them.
        fetcher.PageDate = TDateTimeCtrl(2004, 12, 14, 4, 0, 0);
        fetcher.PageChannel = 101;
        fetcher.LastHour = -1;
        fetcher.ClientReceive(page);
    }
    state.counters["programmes"] = programmes;
    state.counters["page_KB"] = page.size() / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    if (merge && model.Schedule.Items.Count() != programmes)
        state.SkipWithError("not every programme was stored");
}

}  // namespace

// Each pair is {programmes, merge}; 2000 and 500 are the tenfold pages.
BENCHMARK(BM_OnTvGridPage)->Args({200, 0})->Args({2000, 0})->Args({200, 1})->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyPerfectSheet)->Args({50, 0})->Args({500, 0})->Args({50, 1})->Args({500, 1})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when arguments remain that the benchmark library did not take.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

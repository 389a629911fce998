// The programme store at a full week of listings: 20,000 programmes on 50
// stations merged into an empty store, the same programmes offered again,
// and a 20,000-line cache section parsed chunk by chunk. Reports the time
// per programme and the bytes the store holds per stored programme (its heap
// and the programme's block in the programme pool).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Timer.h"
#include "support/StringListEx.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"

// --- heap accounting -------------------------------------------------------------

namespace {
std::atomic<long long> g_liveBytes{0};
}

// Replaces the global new for the whole benchmark binary. A zero-byte request asks malloc for one
// byte so that a non-null pointer comes back, and a failed malloc throws as the standard form
// requires.
void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // The allocator's usable size is counted, not n, so the figure includes each block's rounding
    // slack, and delete can subtract exactly the same amount.
    g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
// Subtracts the usable size that new added, so the count returns to its earlier value once the
// same blocks are freed; null is a no-op.
void operator delete(void* p) noexcept
{
    if (!p) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
// The sized forms ignore the size and go through the usable-size path, so additions and
// subtractions still match.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// The block a programme takes in the programme pool, which is not heap.
constexpr std::size_t PoolBlockBytes()
{
    // Rounds the item size up to a multiple of max_align_t's alignment; for example, a 200-byte
    // item with 16-byte alignment takes (200 + 15) / 16 * 16 = 208 bytes.
    return (sizeof(TDataTvScheduleItem) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
           alignof(std::max_align_t);
}

constexpr int kStations = 50;
constexpr int kPerStation = 400;   // a week of 25-minute slots
// 50 × 400 = 20,000; each benchmark checks the store's count against this.
constexpr int kProgrammes = kStations * kPerStation;

// One fetched page per station and day, as the fetchers hand them over.
std::vector<std::unique_ptr<TDataTvScheduleItems>> WeekOfPages()
{
    std::vector<std::unique_ptr<TDataTvScheduleItems>> pages;
    for (int st = 0; st < kStations; ++st) {
        // Every station starts at 04:00 on the same day, and 400 slots of 25 minutes span 10,000
        // minutes, just under seven days.
        TDateTimeCtrlRd t(2004, 5, 1, 4, 0);
        std::unique_ptr<TDataTvScheduleItems> page;
        int day = -1;
        for (int k = 0; k < kPerStation; ++k) {
            // A new page starts whenever a slot's start falls on another day, so each page holds
            // one day; the last page of a station is pushed after the loop.
            if (t.Day != day) {
                if (page) pages.push_back(std::move(page));
                page = std::make_unique<TDataTvScheduleItems>();
                day = t.Day;
            }
            TDataTvScheduleItem* p = page->Add();
            // Stations 0–39 get ChTv 1–40 with ChTvEx -1, and stations 40–49 get ChTv 0 with
            // ChTvEx 140–149, so both ways of keying a station are stored.
            p->ChTv = st < 40 ? st + 1 : 0;
            p->ChTvEx = st < 40 ? -1 : 100 + st;
            p->Start.Assign(t);
            t.IncMinute(25);
            p->Stop.Assign(t);
            p->Title = "ニュース・天気予報 第" + std::to_string(k) + "回";
            p->Comment = "全国と地域のニュース、気象情報をお伝えします。\r\n"
                         "キャスター：山田太郎　解説：鈴木花子　（字幕放送）";
            p->Genre = static_cast<TTvGenre>(k % 10);
            p->Status.GetStatus(tsTalkStereo).Flag = true;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

void MergeAll(TDataTvSchedule& store, const std::vector<std::unique_ptr<TDataTvScheduleItems>>& pages)
{
    for (const auto& page : pages) store.Items.AddItems(*page);
}

void BM_MergeWeekIntoEmptyStore(benchmark::State& state)
{
    const auto pages = WeekOfPages();
    double bytesPerProgramme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TDataTvSchedule>();
        const long long before = g_liveBytes.load();
        state.ResumeTiming();
        MergeAll(*store, pages);
        state.PauseTiming();
        // Heap growth over the merge divided by the stored count, plus the pool block that each
        // programme takes outside the heap; worked out while timing is paused.
        bytesPerProgramme = double(g_liveBytes.load() - before) / store->Items.Count() + double(PoolBlockBytes());
        if (store->Items.Count() != kProgrammes) state.SkipWithError("not every programme was stored");
        // The store is freed with timing paused, so teardown is not charged to the merge.
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProgrammes);
    state.counters["time_per_programme"] =
        benchmark::Counter(double(kProgrammes), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
    state.counters["bytes_per_programme"] = bytesPerProgramme;
}
BENCHMARK(BM_MergeWeekIntoEmptyStore)->Unit(benchmark::kMillisecond);

void BM_OfferTheWeekAgain(benchmark::State& state)
{
    const auto pages = WeekOfPages();
    TDataTvSchedule store;
    // The store is filled once before the loop, so every timed pass offers only programmes it
    // already holds.
    MergeAll(store, pages);
    for (auto _ : state) {
        MergeAll(store, pages);
        if (store.Items.Count() != kProgrammes) state.SkipWithError("a programme was stored twice");
    }
    state.SetItemsProcessed(state.iterations() * kProgrammes);
    state.counters["time_per_programme"] =
        benchmark::Counter(double(kProgrammes), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_OfferTheWeekAgain)->Unit(benchmark::kMillisecond);

void BM_ParseCacheSection(benchmark::State& state)
{
    platform::SetManualTime(true);   // the chunks are driven here, not by the timer
    TStringListEx section;
    {
        const auto pages = WeekOfPages();
        TDataTvSchedule store;
        MergeAll(store, pages);
        // With "now" pinned to the week's first day while saving, nothing has passed, so
        // SaveToList writes all 20,000 programmes; the override is cleared before timing starts.
        platform::TLocalTime now;   // the week has not begun yet: nothing is dropped
        now.Year = 2004;
        now.Month = 5;
        now.Day = 1;
        platform::SetNowForTest(now);
        store.SaveToList(section, 1);
        platform::ClearNowForTest();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TDataTvSchedule>();
        state.ResumeTiming();
        // The section is parsed by LoadChunk calls; the loop keeps calling until it returns true,
        // so the whole parse falls in one timed stretch.
        store->LoadFromList(&section);
        while (!store->LoadChunk()) {
        }
        state.PauseTiming();
        if (store->Items.Count() != kProgrammes) state.SkipWithError("the cache did not load whole");
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProgrammes);
    state.counters["time_per_line"] =
        benchmark::Counter(double(kProgrammes), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
    // Restores the timer-driven loading switched off at the start.
    platform::SetManualTime(false);
}
BENCHMARK(BM_ParseCacheSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The programme list at full size: a 2560x1440 screen (offscreen), the
// list maximised on it, 12,000 programmes (50 stations, half-hour slots)
// and 300 reservations on two recorders, spread over the stations, one in
// three repeating weekly:
//   fill               the rows afresh from the store (Reload);
//   paint_after_page   one paint of the list after scrolling down one page
//                      (rows painted for the first time: every mark is
//                      asked of the model);
//   paint_after_reread one paint after recorder A's reservation list was
//                      read again (cleared and refilled, 150 additions),
//                      which drops every mark the list knew;
//   programme_of_row   the live programme of a row (first, middle, last),
//                      as a command on a pressed row asks for it;
//   find_stored        the same through the store's station index alone,
//                      as when the row's store position no longer holds;
//   reserve_of_row     the live reservation of a row of the reservation
//                      list;
//   delete_batch       one deletion notice of 2,000 programmes scattered
//                      over the store (every sixth), the rows following it;
//   delete_each        the same 2,000 deleted from the store one by one
//                      (one notice each, as the store sends them), rows
//                      following; the store's own work included;
//   junk_columns       the list's columns afresh from definitions holding
//                      26,000 junk columns after the shipped ones, put in
//                      the model directly (define.ini gives at most
//                      TDataTvColumn::kMaxColumns): the list's own cost per
//                      column.
// Every programme carries a three-line comment of about 200 bytes, as the
// listing sites give them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "tv/DataTvColumn.h"
#include "tv/DataTvSchedule.h"
#include "views/PanelRdList.h"
#include "views/PanelTvList.h"

namespace {

constexpr int kProgrammes = 12000;
constexpr int kStations = 50;
constexpr int kReservesPerRecorder = 150;
const std::string kComment =
    "出演：山田太郎、鈴木花子\r\n今夜は特別編。旅の終わりに二人が見たものとは？\r\n"
    "【字幕放送】【データ放送】番組の内容は変更になる場合があります。番号 ";

// The model: definitions, stations, two recorders mapping every station to
// a channel option of their own, the store filled, the reservations set.
class TModel {
public:
    TModel()
    {
        path_ = dir_.path().toStdString() + "/";
        platform::SetProgramFolderForTest(path_);
        apptest::InstallDefine(path_);
        apptest::HoldClock(2004, 5, 3, 0, 0);
        dm_ = std::make_unique<TDM>();
        DM = dm_.get();
        dm_->Define->Load();
        for (int s = 0; s < kStations; ++s)
            fetchtest::AddCsStation(dm_->Config->Channel, "CS" + std::to_string(s), 100 + s, 1);
        TDataConfigRd& rd = dm_->Config->ConfigRd;
        for (const char* name : {"A", "B"}) {
            std::vector<apptest::TMapped> map;
            for (int s = 0; s < kStations; ++s) map.push_back({0, 100 + s, "C" + std::to_string(100 + s)});
            TDataConfigRdItem* r = apptest::AddRecorder(rd, name, "RD-X5", "127.0.0.1", 1, map);
            for (int s = 0; s < kStations; ++s)
                apptest::AddChannelOption(r->Info, "CS" + std::to_string(100 + s), "C" + std::to_string(100 + s), 4);
        }
        dm_->DataRd->SetConfig(rd, dm_->Define->DefineRd);

        TDataTvScheduleItems programmes;
        for (int k = 0; k < kProgrammes; ++k) {
            TDataTvScheduleItem* p = programmes.Add();
            TDateTimeCtrl start(2004, 5, 3, 0, 0);
            start.IncMinute((k / kStations) * 30);
            TDateTimeCtrl stop(start);
            stop.IncMinute(30);
            apptest::SetProgramme(*p, 0, 100 + k % kStations, start, stop, "番組 " + std::to_string(k));
            p->Genre = static_cast<TTvGenre>(k % 10);
            p->Status.GetStatus(tsTalkStereo).Flag = k % 3 == 0;
            p->Status.GetStatus(tsTalkRe).Flag = k % 7 == 0;
            p->TalkNo = k % 13;
            p->Comment = kComment + std::to_string(k);
        }
        dm_->TvSchedule->Items.AddItems(programmes);
        for (int r = 0; r < 2; ++r) ReadReserves(r);
    }
    ~TModel()
    {
        DM = nullptr;
        dm_.reset();
        apptest::ReleaseClock();
        platform::SetProgramFolderForTest(std::string());
    }

    // A recorder's list as a read from the recorder leaves it: cleared,
    // then one addition per reservation.
    void ReadReserves(int recorder)
    {
        TDataRdRecReserveItems& list = dm_->DataRd->Items.GetItem(recorder)->RecReserve->Items;
        list.Clear();
        for (int i = 0; i < kReservesPerRecorder; ++i) {
            const int n = recorder * kReservesPerRecorder + i;
            auto reserve = std::make_unique<TDataRdRecReserveItem>();
            reserve->Title = "予約 " + std::to_string(n);
            reserve->Channel = "CS" + std::to_string(100 + n % kStations);
            TDateTimeCtrl start(2004, 5, 3, 0, 0);
            start.IncMinute((n * 7 % 240) * 30);
            TDateTimeCtrl stop(start);
            stop.IncMinute(30);
            reserve->DateTime.DateTimeStart.Assign(start);
            reserve->DateTime.DateTimeStart.SetMode(n % 3 == 0 ? start.GetDayOfWeek() : 0);
            reserve->DateTime.DateTimeStop.Assign(stop);
            list.Add(std::move(reserve));
        }
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<TDM> dm_;
};

// The programme list maximised on the screen, with the reservation list
// following the same model beside it (not shown).
struct TWindow {
    TModel model;
    TPanelTvList tv;
    TPanelRdList rd;

    TWindow()
    {
        tv.ReloadColumns();
        rd.SetDataRd(DM->DataRd.get());
        rd.Reload();
        tv.showMaximized();
        if (!QTest::qWaitForWindowExposed(&tv)) std::abort();
        QApplication::processEvents();
    }
    TListViewV& view() { return *tv.ListView; }
};

// Made on first use, freed before the application object.
std::unique_ptr<TWindow> gWindow;
TWindow& Window()
{
    if (!gWindow) gWindow = std::make_unique<TWindow>();
    return *gWindow;
}

void BM_FillProgrammeList(benchmark::State& state)
{
    TWindow& w = Window();
    for (auto _ : state) w.tv.Reload();
    if (w.view().Items.Count() != kProgrammes) state.SkipWithError("not every programme listed");
    state.counters["rows"] = double(w.view().Items.Count());
}
BENCHMARK(BM_FillProgrammeList)->Unit(benchmark::kMillisecond);

void BM_PaintAfterPageScroll(benchmark::State& state)
{
    TWindow& w = Window();
    w.tv.Reload();
    TListViewVScrollBar* bar = w.view().VertBar();
    const int page = w.view().ListBox()->PageRows();
    bar->setValue(0);
    w.view().ListBox()->repaint();
    for (auto _ : state) {
        state.PauseTiming();
        // Past the end: back to the top (the rows there have been painted).
        bar->setValue(bar->value() + page > bar->maximum() ? 0 : bar->value() + page);
        state.ResumeTiming();
        w.view().ListBox()->repaint();
    }
    state.counters["rows_shown"] = double(page);
    state.counters["list_height"] = double(w.view().ListBox()->height());
}
// Fewer pages than the list holds, so that every paint shows new rows.
BENCHMARK(BM_PaintAfterPageScroll)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PaintAfterRecorderReread(benchmark::State& state)
{
    TWindow& w = Window();
    w.tv.Reload();
    TListViewVScrollBar* bar = w.view().VertBar();
    bar->setValue(bar->maximum() / 2);
    w.view().ListBox()->repaint();
    for (auto _ : state) {
        state.PauseTiming();
        w.model.ReadReserves(0);
        state.ResumeTiming();
        w.view().ListBox()->repaint();
    }
    if (w.rd.ListView->Items.Count() != 2 * kReservesPerRecorder) state.SkipWithError("reservation list out of step");
}
BENCHMARK(BM_PaintAfterRecorderReread)->Unit(benchmark::kMillisecond);

// Finds the live item of the first, the middle and the last row in turn.
template <class TFind>
void FindRows(benchmark::State& state, int rows, TFind find)
{
    const int picks[] = {0, rows / 2, rows - 1};
    int n = 0;
    for (auto _ : state) {
        const void* item = find(picks[n++ % 3]);
        benchmark::DoNotOptimize(item);
        if (!item) state.SkipWithError("a listed item not found");
    }
}

void BM_ProgrammeOfRow(benchmark::State& state)
{
    TWindow& w = Window();
    w.tv.Reload();
    FindRows(state, w.view().Items.Count(), [&](int row) { return w.tv.Programme(row); });
}
BENCHMARK(BM_ProgrammeOfRow)->Unit(benchmark::kMicrosecond);

void BM_FindStored(benchmark::State& state)
{
    TWindow& w = Window();
    FindRows(state, w.view().Items.Count(), [&](int row) { return w.tv.FindStored(*w.tv.ProgrammeCopy(row)); });
}
BENCHMARK(BM_FindStored)->Unit(benchmark::kMicrosecond);

void BM_ReserveOfRow(benchmark::State& state)
{
    TWindow& w = Window();
    FindRows(state, w.rd.ListView->Items.Count(), [&](int row) { return w.rd.Reserve(row); });
}
BENCHMARK(BM_ReserveOfRow)->Unit(benchmark::kMicrosecond);

constexpr int kLeavingStep = 6;   // every sixth programme: 2,000 of 12,000

void BM_DeleteBatch(benchmark::State& state)
{
    TWindow& w = Window();
    TDataTvSchedule& store = *DM->TvSchedule;
    for (auto _ : state) {
        state.PauseTiming();
        w.tv.Reload();
        TDataTvScheduleItemsEx batch;
        for (int k = 0; k < store.Items.Count(); k += kLeavingStep) batch.Add(store.Items.GetItem(k));
        state.ResumeTiming();
        store.SendDeleted(&batch);
    }
    if (w.view().Items.Count() != kProgrammes - kProgrammes / kLeavingStep) state.SkipWithError("rows out of step");
    w.tv.Reload();
}
BENCHMARK(BM_DeleteBatch)->Unit(benchmark::kMillisecond);

void BM_DeleteEach(benchmark::State& state)
{
    TWindow& w = Window();
    TDataTvSchedule& store = *DM->TvSchedule;
    w.tv.Reload();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TDataTvScheduleItem*> leaving;
        TDataTvScheduleItems copies;
        for (int k = 0; k < store.Items.Count(); k += kLeavingStep) {
            leaving.push_back(store.Items.GetItem(k));
            copies.Add()->Assign(*leaving.back());
        }
        state.ResumeTiming();
        for (TDataTvScheduleItem* p : leaving) store.Items.Remove(p);
        state.PauseTiming();
        if (w.view().Items.Count() != kProgrammes - kProgrammes / kLeavingStep) state.SkipWithError("rows out of step");
        store.Items.AddItems(copies);   // back at the end of the store and the list
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteEach)->Unit(benchmark::kMillisecond);

constexpr int kJunkColumns = 26000;

void BM_JunkColumns(benchmark::State& state)
{
    TWindow& w = Window();
    TDataTvColumnItems& defs = DM->Define->TvColumn.Items;
    const int shipped = defs.Count();
    for (int k = 0; k < kJunkColumns; ++k) defs.Add()->Comment = "ゴミ" + std::to_string(k);
    for (auto _ : state) {
        w.tv.ReloadColumns();
        state.PauseTiming();
        // The panels of the columns replaced go once the loop has them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (w.view().Columns.Count() != shipped + kJunkColumns) state.SkipWithError("columns out of step");
    state.counters["columns"] = double(w.view().Columns.Count());
    while (defs.Count() > shipped) defs.Delete(defs.Count() - 1);
    w.tv.ReloadColumns();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_JunkColumns)->Unit(benchmark::kMillisecond);

// A 2560x1440 offscreen screen, described in a file the platform reads.
std::string ScreenConfig(const QTemporaryDir& dir)
{
    const QString path = dir.path() + "/screens.json";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"screens":[{"name":"big","x":0,"y":0,"width":2560,"height":1440,"logicalDpi":96,"dpr":1}]})");
    return path.toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir screens;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + ScreenConfig(screens).c_str());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gWindow.reset();
    benchmark::Shutdown();
    return 0;
}

// The model root: what it builds from config.ini and define.ini, the
// programme cache it reads at start-up and writes at exit, and the cursors
// it keeps off freed programmes and reservations.
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "app/DataDefine.h"
#include "platform/Barrier.h"
#include "platform/Timer.h"
#include "recorder/DataRd.h"
#include "support/FileErrors.h"
#include "support/MultiEvent.h"
#include "tv/DataTvSchedule.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvSchedule.h"

using namespace apptest;
using fetchtest::AddCsStation;
using fetchtest::AddTvGuideStation;
using fetchtest::TProgramFolder;

namespace {

// The cached programmes that CacheData builds start here, on the same day as the clock that init
// holds at 3 May 2004 12:00.
const TDateTimeCtrl kFirst(2004, 5, 3, 0, 0, 0);   // the cached programmes start here

// A read-state line of a SkyPerfecTV! page (station, day), read or not.
std::string CsReadLine(int channel, int day, bool read)
{
    // Builds the line through TStringListEx with the keys Channel, DateTime and Readed.
    // readStateWithoutUsableData compares the line the model writes back at exit against this
    // text, so the test expects the model to keep the line exactly as read.
    TStringListEx r;
    r.WriteInteger("Channel", channel);
    TDateTimeCtrl(2004, 5, day, 0, 0).SaveToList("DateTime", r);
    r.WriteString("Readed", read ? "1" : "0");
    return r.JoinText();
}

// Every analog line uses the same address, page reset "0" and read flag "1". Only the page and the
// hour on 3 May vary, so two lines for page 0 differ by hour alone.
std::string AnalogReadLine(int page, int hour)
{
    TStringListEx r;
    r.WriteString("Adr", "0130");
    r.WriteInteger("Page", page);
    r.WriteString("Reset", "0");
    TDateTimeCtrl(2004, 5, 3, hour, 0).SaveToList("DateTime", r);
    r.WriteString("Readed", "1");
    return r.JoinText();
}

// Writes temp/tmp_tv.ini with the given sections; gives its bytes.
std::string WriteCache(const std::vector<std::pair<std::string, TStringListEx>>& sections)
{
    // Sections go into the file in vector order. The temp folder is created first because a fresh
    // program folder may lack it. The returned bytes let a test check later that exit left the
    // file untouched.
    TStringListKey key;
    for (const auto& s : sections) key.SetSection(s.first, s.second);
    platform::MakeFolders(platform::ProgramFolder() + "temp");
    key.SaveToFile(TDM::TvTempFileName());
    return ReadBytes(TDM::TvTempFileName());
}

TStringListEx Lines(const std::vector<std::string>& lines)
{
    TStringListEx s;
    for (const auto& l : lines) s.Add(l);
    return s;
}

// Writes config.ini from a settings object the caller fills.
template <class Fill>
void WriteConfig(Fill fill)
{
    // A failing QVERIFY here returns only from this helper. The calling test then goes on with
    // whatever config.ini is on disk.
    TDataConfig config;
    fill(config);
    QVERIFY(config.Save());
}

std::vector<std::string> FetcherKinds(const TGetTvSchedule& orchestrator)
{
    // TGetTvCs110 is tested before TGetTvCs, so the narrower label wins whenever both casts would
    // succeed. Any other fetcher becomes "?", so the list comparison fails instead of skipping it.
    std::vector<std::string> kinds;
    for (const auto& f : orchestrator.Fetchers) {
        if (dynamic_cast<const TGetTvCs110*>(f.get()))
            kinds.push_back("Cs110");
        else if (dynamic_cast<const TGetTvCs*>(f.get()))
            kinds.push_back("Cs");
        else if (dynamic_cast<const TGetTvAnalog*>(f.get()))
            kinds.push_back("Analog");
        else
            kinds.push_back("?");
    }
    return kinds;
}

}  // namespace

// Every test makes its own TProgramFolder, so config.ini, define.ini and temp/tmp_tv.ini never
// leak from one test to the next.
class TestDM : public QObject {
    Q_OBJECT

private slots:
    // The held clock fixes "now" at 3 May 2004 12:00, which fixes the read day and the
    // old-programme cut-off used below.
    void init() { HoldClock(2004, 5, 3, 12, 0); }
    void cleanup() { ReleaseClock(); }

    void creationWiresTheModel()
    {
        TProgramFolder folder;
        // Held by a unique_ptr so reset() can destroy the root before the last check on the global
        // DM.
        auto dm = std::make_unique<TDM>();
        DM = dm.get();
        QVERIFY(dm->TvSchedule->Channel == &dm->Config->Channel);
        QVERIFY(dm->GetTvSchedule->DM == dm.get());
        QVERIFY(&dm->GetStore() == &dm->TvSchedule->Items);
        QVERIFY(&dm->GetChannel() == &dm->Config->Channel);
        QVERIFY(&dm->GetGenreRules() == &dm->Define->TvGenre.Items);
        // Construction alone starts nothing: no fetchers exist and the timer stays off until
        // StartDownload.
        QVERIFY(dm->GetTvSchedule->Fetchers.empty());
        QVERIFY(!dm->GetTvSchedule->Timer.Enabled());
        QCOMPARE(dm->DataRd->Items.Count(), 0);
        QVERIFY(dm->CursorTv->Item == nullptr);
        QVERIFY(dm->CursorRd->Item == nullptr);
        dm.reset();
        QVERIFY(DM == nullptr);   // the root does not leave a dangling global behind
    }

    // Without config.ini: the definitions' genres, nothing else; the cache of
    // an earlier run survives the exit untouched.
    void startWithoutConfigKeepsTheCache()
    {
        TProgramFolder folder;
        InstallDefine(folder.Path());
        const std::string before = WriteCache({{"TvCsA", Lines({CsReadLine(101, 3, true)})},
                                               {"Data", CacheData(5, kFirst)}});
        {
            TDM dm;
            QVERIFY(!dm.Load());
            QVERIFY(!dm.ConfigLoaded());
            // Without settings, the genres come from the definitions, and the config's genre list
            // is a copy of them.
            QVERIFY(dm.Define->TvGenre.Items.Count() > 0);
            QCOMPARE(dm.Config->TvGenre.Items.Count(), dm.Define->TvGenre.Items.Count());
            QCOMPARE(dm.Config->TvGenre.Items.GetItem(0)->Name, dm.Define->TvGenre.Items.GetItem(0)->Name);
            // StartDownload succeeds and starts the timer even with no fetcher to run.
            QVERIFY(dm.StartDownload());
            QVERIFY(dm.GetTvSchedule->Fetchers.empty());
            QVERIFY(dm.GetTvSchedule->Timer.Enabled());   // ticks without work
            QCOMPARE(dm.DataRd->Items.Count(), 0);
            // Two seconds of manual time pass, yet the store stays empty: without settings the
            // cache is never read.
            platform::AdvanceManualTime(2000);
            QCOMPARE(dm.TvSchedule->Items.Count(), 0);
            // Nothing is due to save, so SaveTvTemp reports false, and the check after the scope
            // finds the file's bytes unchanged.
            QVERIFY(!dm.SaveTvTemp());
        }
        QCOMPARE(ReadBytes(TDM::TvTempFileName()), before);
    }

    // Fetchers follow the first use of each source in the station table; the
    // cache reaches the store in chunks; at exit the read-state sections come
    // in fetcher order, then Data.
    void startWithConfigLoadsAndSavesTheCache()
    {
        // Three stations use two sources. The second CS110 station reuses the first one's source,
        // so only two fetchers are expected, ordered by each source's first appearance: Cs110,
        // then Analog.
        TProgramFolder folder;
        InstallDefine(folder.Path());
        WriteConfig([](TDataConfig& c) {
            AddCsStation(c.Channel, "CS110", 202, 2);
            AddTvGuideStation(c.Channel, "NHK", 1);
            AddCsStation(c.Channel, "CS110b", 203, 2);
        });
        // The file holds TvA before TvCs110. The saved file must show them swapped into fetcher
        // order.
        WriteCache({{"TvA", Lines({AnalogReadLine(0, 4), AnalogReadLine(0, 10)})},
                    {"TvCs110", Lines({CsReadLine(202, 3, true)})},
                    {"Data", CacheData(250, kFirst)}});
        {
            TDM dm;
            // Counts EventAdded notifications. Each chunk of the cache is one notification: 101 +
            // 101 + 48 = 250 programmes gives 3.
            int batches = 0;
            TMultiEventReceive added;
            added.OnUpdate = [&](TMultiEventReceive*, void*) { ++batches; };
            dm.TvSchedule->EventAdded.AddReceive(&added);

            QVERIFY(dm.Load());
            QCOMPARE(FetcherKinds(*dm.GetTvSchedule), (std::vector<std::string>{"Cs110", "Analog"}));
            // Load adds the first chunk of 101 at once and leaves the rest to later turns of the
            // loop.
            QCOMPARE(dm.TvSchedule->Items.Count(), 101);   // the first chunk at once
            QVERIFY(dm.IsLoading());
            QCOMPARE(dm.GetReadDay(), 3);
            // Each turn of the loop adds up to 101 more: 101 → 202 → 250. After the short last
            // chunk, loading ends.
            platform::AdvanceManualTime(1);   // one turn of the loop
            QCOMPARE(dm.TvSchedule->Items.Count(), 202);
            platform::AdvanceManualTime(1);
            QCOMPARE(dm.TvSchedule->Items.Count(), 250);
            QVERIFY(!dm.IsLoading());
            QCOMPARE(batches, 3);
        }
        // Data has 251 lines: the format line plus the 250 programmes.
        QCOMPARE(SectionNames(TDM::TvTempFileName()), (std::vector<std::string>{"TvCs110", "TvA", "Data"}));
        QCOMPARE(SectionLines(TDM::TvTempFileName(), "TvA"), 2);
        QCOMPARE(SectionLines(TDM::TvTempFileName(), "TvCs110"), 1);
        QCOMPARE(SectionLines(TDM::TvTempFileName(), "Data"), 251);
    }

    // After one turn the store holds 202 of the 250 cached programmes. The test expects no save at
    // exit, so the file keeps its earlier bytes rather than a partial list.
    void exitWhileLoadingLeavesTheCache()
    {
        TProgramFolder folder;
        WriteConfig([](TDataConfig& c) { AddCsStation(c.Channel, "CS", 101, 1); });
        const std::string before = WriteCache({{"TvCsA", Lines({CsReadLine(101, 3, true)})},
                                               {"Data", CacheData(250, kFirst)}});
        {
            TDM dm;
            QVERIFY(dm.Load());
            platform::AdvanceManualTime(1);   // 202 of 250
            QVERIFY(dm.IsLoading());
            QVERIFY(!dm.SaveTvTemp());
        }
        QCOMPARE(ReadBytes(TDM::TvTempFileName()), before);
    }

    // A cache whose Data section is missing or of another format loads no
    // programme, but the read-state still comes back (and goes out again).
    void readStateWithoutUsableData_data()
    {
        // "" leaves out the Data section, "4" writes Data with format "4", and "empty" writes a
        // Data section with no lines.
        QTest::addColumn<QString>("data");
        QTest::newRow("no Data section") << "";
        QTest::newRow("format 4") << "4";
        QTest::newRow("empty Data") << "empty";
    }
    void readStateWithoutUsableData()
    {
        QFETCH(QString, data);
        TProgramFolder folder;
        WriteConfig([](TDataConfig& c) { AddCsStation(c.Channel, "CS", 101, 1); });
        std::vector<std::pair<std::string, TStringListEx>> sections = {
            {"TvCsA", Lines({CsReadLine(101, 3, true), CsReadLine(101, 4, false)})}};
        if (data == "4") sections.push_back({"Data", CacheData(3, kFirst, 10, "4")});
        if (data == "empty") sections.push_back({"Data", TStringListEx()});
        WriteCache(sections);
        {
            TDM dm;
            QVERIFY(dm.Load());
            QVERIFY(!dm.IsLoading());
            QCOMPARE(dm.TvSchedule->Items.Count(), 0);
        }
        // At exit the read-state comes back with both lines. Data holds only the format line "5",
        // since no programme was loaded.
        QCOMPARE(SectionNames(TDM::TvTempFileName()), (std::vector<std::string>{"TvCsA", "Data"}));
        TStringListKey key;
        key.LoadFromFile(TDM::TvTempFileName());
        QCOMPARE(key.GetSection("TvCsA")->Count(), 2);
        QCOMPARE((*key.GetSection("TvCsA"))[0], CsReadLine(101, 3, true));
        QCOMPARE(key.GetSection("Data")->Count(), 1);
        QCOMPARE((*key.GetSection("Data"))[0], std::string("5"));
    }

    // At exit the programmes that started more than OldDay days ago go.
    void exitDropsOldProgrammes_data()
    {
        // Now is 3 May 12:00. Programme a starts 24 h 01 min earlier, b exactly 24 h earlier, and
        // c now. OldDay 1 keeps b and c, so a start exactly on the cut-off is kept. OldDay 0 keeps
        // only c. OldDay 99 is held to 31 days and keeps all three.
        QTest::addColumn<int>("oldDay");
        QTest::addColumn<int>("kept");
        QTest::newRow("OldDay 1") << 1 << 2;
        QTest::newRow("OldDay 0") << 0 << 1;
        QTest::newRow("OldDay 99 held to 31") << 99 << 3;
    }
    void exitDropsOldProgrammes()
    {
        QFETCH(int, oldDay);
        QFETCH(int, kept);
        TProgramFolder folder;
        WriteConfig([&](TDataConfig& c) {
            AddCsStation(c.Channel, "CS", 101, 1);
            c.Normal.OldDay = oldDay;
        });
        {
            TDM dm;
            QVERIFY(dm.Load());
            // There is no cache file here, so the store holds only this batch.
            TDataTvScheduleItems batch;
            // Now is 3 May 2004 12:00.
            SetProgramme(*batch.Add(), 0, 101, TDateTimeCtrl(2004, 5, 2, 11, 59), TDateTimeCtrl(2004, 5, 2, 12, 30), "a");
            SetProgramme(*batch.Add(), 0, 102, TDateTimeCtrl(2004, 5, 2, 12, 0), TDateTimeCtrl(2004, 5, 2, 13, 0), "b");
            SetProgramme(*batch.Add(), 0, 103, TDateTimeCtrl(2004, 5, 3, 12, 0), TDateTimeCtrl(2004, 5, 3, 13, 0), "c");
            dm.TvSchedule->Items.AddItems(batch);
            QCOMPARE(dm.TvSchedule->Items.Count(), 3);
        }
        // One format line plus the kept programmes.
        QCOMPARE(SectionLines(TDM::TvTempFileName(), "Data"), 1 + kept);
    }

    // The cursor is cleared before any view hears that its programme went.
    void programmeCursorFollowsTheStore()
    {
        TProgramFolder folder;
        TDM dm;
        TDataTvScheduleItems batch;
        SetProgramme(*batch.Add(), 1, -1, TDateTimeCtrl(2004, 5, 3, 20, 0), TDateTimeCtrl(2004, 5, 3, 21, 0), "a");
        SetProgramme(*batch.Add(), 1, -1, TDateTimeCtrl(2004, 5, 3, 21, 0), TDateTimeCtrl(2004, 5, 3, 22, 0), "b");
        dm.TvSchedule->Items.AddItems(batch);
        TDataTvScheduleItem* a = dm.TvSchedule->Items.GetItem(0);
        TDataTvScheduleItem* b = dm.TvSchedule->Items.GetItem(1);

        // Each view receiver records what the cursor holds when the store announces a deletion or
        // a clear. This shows whether the cursor was cleared before the views heard.
        std::vector<TDataTvScheduleItem*> seenByView;
        TMultiEventReceive viewDeleted, viewCleared;
        viewDeleted.OnUpdate = [&](TMultiEventReceive*, void*) { seenByView.push_back(dm.CursorTv->Item); };
        // Deletions and clears share one handler, so both add to seenByView.
        viewCleared.OnUpdate = viewDeleted.OnUpdate;
        dm.TvSchedule->EventDeleted.AddReceive(&viewDeleted);
        dm.TvSchedule->EventCleared.AddReceive(&viewCleared);
        int changes = 0;
        TMultiEventReceive changed;
        changed.OnUpdate = [&](TMultiEventReceive*, void*) { ++changes; };
        dm.CursorTv->EventChanged.AddReceive(&changed);

        dm.CursorTv->SetItem(b);
        // Removing a programme other than the selected one notifies the view, which still sees b,
        // and leaves the cursor alone.
        dm.TvSchedule->Items.Remove(a);   // another programme: the cursor stays
        QVERIFY(dm.CursorTv->Item == b);
        // Removing the selected programme clears the cursor first, so the view sees nullptr.
        dm.TvSchedule->Items.Remove(b);
        QVERIFY(dm.CursorTv->Item == nullptr);
        QCOMPARE(seenByView, (std::vector<TDataTvScheduleItem*>{b, nullptr}));
        // Two changes: the SetItem(b) and the clear caused by removing b.
        QCOMPARE(changes, 2);

        dm.TvSchedule->Items.AddItems(batch);
        dm.CursorTv->SetItem(dm.TvSchedule->Items.GetItem(1));
        dm.TvSchedule->Items.Clear();
        QVERIFY(dm.CursorTv->Item == nullptr);
        QVERIFY(seenByView.back() == nullptr);
        // Changes 3 and 4 are the new selection and its clear by Clear().
        QCOMPARE(changes, 4);
        // A cursor notifies on every SetItem, even a repeated one. The count staying at 4
        // therefore means Clear must not touch the cursor when nothing is selected.
        dm.TvSchedule->Items.Clear();   // nothing selected: no change to announce
        QCOMPARE(changes, 4);
    }

    // The reservation cursor is cleared when its reservation leaves its
    // recorder's list, and only then.
    void reservationCursorFollowsTheRecorderSet()
    {
        TProgramFolder folder;
        TDM dm;
        // Two recorders, so the set holds two reservation lists after SetConfig builds it from
        // these settings.
        AddRecorder(dm.Config->ConfigRd, "A", "RD-X5", "127.0.0.1", 1, {});
        AddRecorder(dm.Config->ConfigRd, "B", "RD-XD91", "127.0.0.1", 1, {});
        dm.DataRd->SetConfig(dm.Config->ConfigRd, dm.Define->DefineRd);
        auto add = [&](int rd) {
            auto r = std::make_unique<TDataRdRecReserveItem>();
            r->Title = "r";
            // The recorder's list owns the reservation. The returned pointer stays valid only
            // while it remains in that list.
            return dm.DataRd->Items.GetItem(rd)->RecReserve->Items.Add(std::move(r));
        };
        add(0);
        TDataRdRecReserveItem* mine = add(1);
        // mine sits in recorder 1's list at index 0, after recorder 0 got its own reservation.
        QCOMPARE(IndexOfRdByReserve(mine), 1);
        QCOMPARE(IndexOfReserveInRd(mine), 0);

        std::vector<TDataRdRecReserveItem*> seenByView;
        TMultiEventReceive view;
        view.OnUpdate = [&](TMultiEventReceive*, void*) { seenByView.push_back(dm.CursorRd->Item); };
        dm.DataRd->EventDeleted.AddReceive(&view);

        dm.CursorRd->SetItem(mine);
        // Emptying recorder 0's list frees a reservation that is not selected. The cursor keeps
        // mine, and the view still sees it.
        dm.DataRd->Items.GetItem(0)->RecReserve->Items.Clear();
        QVERIFY(dm.CursorRd->Item == mine);
        dm.DataRd->Items.GetItem(1)->RecReserve->Items.Clear();
        QVERIFY(dm.CursorRd->Item == nullptr);
        QCOMPARE(seenByView, (std::vector<TDataRdRecReserveItem*>{mine, nullptr}));

        // Rebuilding the set frees every list.
        dm.CursorRd->SetItem(add(1));
        // Rebuilding after settings frees every recorder's list. The cursor must drop the
        // reservation it held.
        dm.DataRd->SetConfig(dm.Config->ConfigRd, dm.Define->DefineRd, TDataRd::TBuild::AfterSettings);
        QVERIFY(dm.CursorRd->Item == nullptr);

        // Destroying the root with both cursors set touches nothing freed.
        dm.CursorRd->SetItem(add(0));
        TDataTvScheduleItems batch;
        SetProgramme(*batch.Add(), 1, -1, TDateTimeCtrl(2004, 5, 3, 20, 0), TDateTimeCtrl(2004, 5, 3, 21, 0), "a");
        dm.TvSchedule->Items.AddItems(batch);
        dm.CursorTv->SetItem(dm.TvSchedule->Items.GetItem(0));
    }

    void indexLookupsWithoutRootGiveMinusOne()
    {
        // loose belongs to no recorder list, so the lookup finds nothing.
        TDataRdRecReserveItem loose;
        {
            TProgramFolder folder;
            TDM dm;
            QCOMPARE(IndexOfRdByReserve(&loose), -1);
        }
        // The root is destroyed by now. The lookup must still answer -1 rather than reach the
        // freed model.
        QCOMPARE(IndexOfRdByReserve(&loose), -1);   // the root is gone
    }

    // A save due at exit that fails (the cache's place taken by a folder)
    // is reported, and the model is freed all the same; a save that is not
    // due (no settings, no programmes) is no failure.
    void failedSaveAtExitIsReported_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("cacheBlocked");
        QTest::addColumn<bool>("infoBlocked");
        QTest::addColumn<int>("reports");
        // Each blocked file adds one report when settings exist: cache 1, option lists 1, both 2.
        // Without settings neither save is due, so nothing is reported even with both blocked.
        QTest::newRow("cache blocked") << true << true << false << 1;
        QTest::newRow("option lists blocked") << true << false << true << 1;
        QTest::newRow("both blocked") << true << true << true << 2;
        QTest::newRow("nothing blocked") << true << false << false << 0;
        QTest::newRow("no settings: nothing due") << false << true << true << 0;
    }
    void failedSaveAtExitIsReported()
    {
        QFETCH(bool, settings);
        QFETCH(bool, cacheBlocked);
        QFETCH(bool, infoBlocked);
        QFETCH(int, reports);
        TProgramFolder folder;
        if (settings) {
            WriteConfig([](TDataConfig& c) {
                AddCsStation(c.Channel, "CS", 101, 1);
                AddRecorder(c.ConfigRd, "rec", "RD-X5", "127.0.0.1", 80, {});
            });
        }
        // A folder at the file's path makes the file's save fail.
        if (cacheBlocked) QVERIFY(platform::MakeFolders(TDM::TvTempFileName()));   // a folder where the file belongs
        if (infoBlocked) QVERIFY(platform::MakeFolders(TDataRd::InfoFileName()));
        std::vector<std::string> reported;
        // Collects every message the model reports instead of showing it.
        platform::SetExceptionReporter([&](const std::string& m) { reported.push_back(m); });
        {
            TDM dm;
            // Load reports true only when config.ini was there.
            QCOMPARE(dm.Load(), settings);
            // The cache save succeeds only when it is due and its path is free.
            QCOMPARE(dm.SaveTvTemp(), settings && !cacheBlocked);
        }
        platform::SetExceptionReporter(nullptr);
        QCOMPARE(int(reported.size()), reports);
        auto mentions = [&](const std::string& name) {
            for (const std::string& m : reported)
                if (m.find(name) != std::string::npos) return true;
            return false;
        };
        // Each report names the file whose save failed. A blocked file yields a report only when
        // its save was due.
        QCOMPARE(mentions("tmp_tv.ini"), settings && cacheBlocked);
        QCOMPARE(mentions("tmp_rd_info.ini"), settings && infoBlocked);
    }

    // A receiver that throws while the store drops old programmes at exit,
    // or while it is emptied at the end, is reported; the process goes on
    // and the model is freed.
    void throwingReceiverAtExitIsReported()
    {
        TProgramFolder folder;
        // Settings exist, so at exit the cache save is due and old programmes are dropped.
        WriteConfig([](TDataConfig& c) { AddCsStation(c.Channel, "CS", 101, 1); });
        std::vector<std::string> reported;
        platform::SetExceptionReporter([&](const std::string& m) { reported.push_back(m); });
        // The throwing receivers are attached only after the batch is added, so the AddItems call
        // does not reach them.
        TMultiEventReceive deleted, cleared;
        deleted.OnUpdate = [](TMultiEventReceive*, void*) { throw std::runtime_error("deleted receiver"); };
        cleared.OnUpdate = [](TMultiEventReceive*, void*) { throw std::runtime_error("cleared receiver"); };
        {
            TDM dm;
            QVERIFY(dm.Load());
            TDataTvScheduleItems batch;
            // 1 April 12:00 is 32 days before the held clock, beyond even the 31-day cap on
            // OldDay, so exit drops it and fires EventDeleted.
            SetProgramme(*batch.Add(), 0, 101, TDateTimeCtrl(2004, 4, 1, 12, 0), TDateTimeCtrl(2004, 4, 1, 13, 0),
                         "long gone");
            SetProgramme(*batch.Add(), 0, 101, TDateTimeCtrl(2004, 5, 3, 12, 0), TDateTimeCtrl(2004, 5, 3, 13, 0),
                         "today");
            dm.TvSchedule->Items.AddItems(batch);
            dm.TvSchedule->EventDeleted.AddReceive(&deleted);
            dm.TvSchedule->EventCleared.AddReceive(&cleared);
        }
        // Cleared so later tests do not write into this test's destroyed vector.
        platform::SetExceptionReporter(nullptr);
        auto has = [&](const std::string& text) {
            for (const std::string& m : reported)
                if (m == text) return true;
            return false;
        };
        // In Japanese, with each exception's own text in brackets.
        QVERIFY(has("予期しないエラーが起きたため、実行中の操作を中止しました（deleted receiver）。"));
        QVERIFY(has("番組表のデータを消去する途中でエラーが起きました（cleared receiver）。"));
        // The deleted receiver's throw interrupts the save at exit, so a failed cache save is also
        // reported.
        QVERIFY(has(SaveFailedText("番組表のキャッシュ temp/tmp_tv.ini", 0)));   // the cache save was cut short
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestDM)
#include "test_dm.moc"

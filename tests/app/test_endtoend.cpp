// The whole model without windows, against loopback stand-ins of the three
// listing sites and of two recorders (one X5-generation, one XD91-generation
// behind Digest authentication): start-up from the program folder, the cache
// fed in chunks before any download, downloads into the store, a programme
// booked on each recorder and found again through the recorders' lists, the
// files written at exit and a second start that reads them back.
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataCursorTv.h"
#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "helpers/RecorderEmulator.h"
#include "platform/Dispatch.h"
#include "platform/Timer.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "support/MultiEvent.h"
#include "tv/DataTvSchedule.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvSchedule.h"

using namespace apptest;
using fetchtest::SitesLine;
using fetchtest::TProgramFolder;
using testhelpers::TEmuAuth;
using testhelpers::TEmuFault;
using testhelpers::TEmuGeneration;
using testhelpers::TFakeHttpFault;
using testhelpers::TFakeHttpRequest;
using testhelpers::TFakeOnTvSite;
using testhelpers::TFakeSkyPerfectSite;
using testhelpers::TOnTvCell;
using testhelpers::TRecorderEmulator;
using testhelpers::TSkyProgramme;

namespace {

constexpr int kNhk = 1024;          // the OnTV Japan station (ChannelTv; ChannelEx -1)
constexpr int kSky = 101;           // the SkyPerfecTV! station
constexpr int kSky110 = 202;        // the SkyPerfecTV!110 station
constexpr int kCachedCount = 250;
const char kBooked[] = "夜のドラマ";

TOnTvCell Cell(const std::string& times, const std::string& title)
{
    TOnTvCell c;
    c.Times = times;
    c.Title = title;
    c.Channel = std::to_string(kNhk);
    c.Genre = "ドラマ";
    c.Comment = "第一話";
    return c;
}

TSkyProgramme Sheet(const std::string& times, const std::string& title)
{
    TSkyProgramme p;
    p.Times = times;
    p.Title = title;
    return p;
}

// The sites, the recorders and a program folder pointing at them.
struct TWorld {
    TFakeOnTvSite onTv;
    TFakeSkyPerfectSite sky{false};
    TFakeSkyPerfectSite sky110{true};
    TRecorderEmulator x5{TEmuGeneration::X5};
    TRecorderEmulator xd91{TEmuGeneration::XD91};
    std::unique_ptr<TProgramFolder> folder;

    TWorld()
    {
        QVERIFY(onTv.Listen() && sky.Listen() && sky110.Listen());
        QVERIFY(x5.Start() && xd91.Start());
        xd91.SetAuth(TEmuAuth::Digest, "user", "pass");
        folder = std::make_unique<TProgramFolder>(SitesLine("OnTvJapan", onTv.Address()) +
                                                  SitesLine("SkyPerfecTV", sky.Address()) +
                                                  SitesLine("SkyPerfecTV110", sky110.Address()));
        InstallDefine(folder->Path());
        onTv.SetGridPage("0130", 1, "20041214", "1600",
                         TFakeOnTvSite::GridPage({Cell("19:00-20:00", "夕方の番組"), Cell("20:00-21:00", kBooked)}));
        sky.SetSheet(kSky, "12-14-2004", TFakeSkyPerfectSite::SheetPage({Sheet("21:00-22:00", "スカパー映画")}));
        sky110.SetSheet(kSky110, "12-14-2004",
                        TFakeSkyPerfectSite::Sheet110Page({Sheet("22:00-23:00", "110ドラマ")}));
    }

    // config.ini: one station of each source, the two recorders with NHK
    // mapped to their channel "1", one day of listings.
    void WriteConfig() const
    {
        TDataConfig c;
        c.Normal.ReadDay = 1;
        fetchtest::AddTvGuideStation(c.Channel, "NHK総合", kNhk, "0130", 0);
        fetchtest::AddCsStation(c.Channel, "スカパー", kSky, 1);
        fetchtest::AddCsStation(c.Channel, "110", kSky110, 2);
        AddRecorder(c.ConfigRd, "居間", "RD-X5", TRecorderEmulator::Host(), x5.Port(), {{kNhk, -1, "1"}});
        TDataConfigRdItem* bedroom =
            AddRecorder(c.ConfigRd, "寝室", "RD-XD91", TRecorderEmulator::Host(), xd91.Port(), {{kNhk, -1, "1"}});
        bedroom->EnablePassword = true;
        bedroom->User = "user";
        bedroom->Password = "pass";
        QVERIFY(c.Save());
        QVERIFY(ReadBytes(TDataConfig::GetFileName()).find("Password=pass") == std::string::npos);
    }

    // temp/tmp_tv.ini with cached programmes of today on stations of their own.
    std::string WriteCache() const
    {
        TStringListKey key;
        key.SetSection("Data", CacheData(kCachedCount, TDateTimeCtrl(2004, 12, 14, 0, 0), 10, "5", 500));
        key.SaveToFile(TDM::TvTempFileName());
        return ReadBytes(TDM::TvTempFileName());
    }

    size_t SiteRequests() const
    {
        return onTv.Requests().size() + sky.Requests().size() + sky110.Requests().size();
    }
    size_t RecorderRequests() const { return x5.Requests().size() + xd91.Requests().size(); }
};

// A network exchange of the model is waiting for its answer.
bool InFlight(const TDM& dm)
{
    for (const auto& f : dm.GetTvSchedule->Fetchers) {
        if (const auto* a = dynamic_cast<const TGetTvAnalog*>(f.get()); a && a->Client.Busy()) return true;
        if (const auto* c = dynamic_cast<const TGetTvCs*>(f.get()); c && c->Client.Busy()) return true;
    }
    for (int i = 0; i < dm.DataRd->Items.Count(); ++i) {
        const TGetRdStanderd* d = dm.DataRd->Items.GetItem(i)->GetRd->Driver();
        if (d && d->RequestPending()) return true;
    }
    return false;
}

// Every fetcher has walked its whole page list.
bool FetchersDone(const TDM& dm)
{
    for (const auto& f : dm.GetTvSchedule->Fetchers) {
        if (const auto* a = dynamic_cast<const TGetTvAnalog*>(f.get()))
            if ((a->PageIndex < a->Pages.Count() && !a->SiteGivenUp()) || a->Busy) return false;
        if (const auto* c = dynamic_cast<const TGetTvCs*>(f.get()))
            if ((c->PageIndex < c->Pages.Count() && !c->SiteGivenUp()) || c->Busy) return false;
    }
    return true;
}

// Runs manual time in steps of stepMs (at most maxMs), letting answers in
// between (up to realWaitMs of real time per step while an exchange is in
// flight), until done() holds.
bool Drive(const TDM& dm, const std::function<bool()>& done, int maxMs, int stepMs = 100, int realWaitMs = 200)
{
    for (int elapsed = 0; elapsed <= maxMs; elapsed += stepMs) {
        platform::ProcessEventsUntil([&] { return !InFlight(dm); }, realWaitMs);
        fetchtest::DrainReady(done);
        platform::ProcessPendingEvents();
        if (done()) return true;
        platform::AdvanceManualTime(stepMs);
    }
    return done();
}

struct TOutcome {
    int finished = 0, failed = 0;
    bool Ended() const { return finished + failed > 0; }
};

// Runs one operation of recorder i to its end.
TOutcome RunRd(const TDM& dm, int i, const std::function<void(TGetRd&)>& start, int maxMs = 20000, int stepMs = 100,
               int realWaitMs = 200)
{
    TOutcome o;
    TGetRd& rd = *dm.DataRd->Items.GetItem(i)->GetRd;
    rd.SetOnFinish([&o](TGetRdStanderd*) { ++o.finished; });
    rd.Driver()->OnError = [&o](TGetRdStanderd*, int) { ++o.failed; };
    start(rd);
    Drive(dm, [&] { return o.Ended(); }, maxMs, stepMs, realWaitMs);
    return o;
}

const TDataTvScheduleItem* FindProgramme(const TDM& dm, const std::string& title)
{
    for (const auto& p : dm.TvSchedule->Items)
        if (p->Title == title) return p.get();
    return nullptr;
}

int CountTitled(const TDataRdRecReserve& list, const std::string& title)
{
    int n = 0;
    for (int i = 0; i < list.Items.Count(); ++i) n += list.Items.GetItem(i)->Title == title;
    return n;
}

// The cached programmes ("cached " titles) in the Data section of the cache file.
int CachedInFile()
{
    TStringListKey key;
    key.LoadFromFile(TDM::TvTempFileName());
    const TStringListEx* data = key.GetSection("Data");
    int n = 0;
    for (int i = 1; data && i < data->Count(); ++i) {
        TStringListEx record;
        record.SplitText((*data)[i]);
        n += record.ReadString("Title", "").rfind("cached ", 0) == 0;
    }
    return n;
}

// Starts the model on the folder: Load, then the downloads; the cache is fed
// to the store in chunks before any page is requested.
void StartAndLoadCache(TDM& dm, const TWorld& w, int expectedStore)
{
    QVERIFY(dm.Load());
    QCOMPARE(dm.TvSchedule->Items.Count(), 101);
    QVERIFY(dm.IsLoading());
    QVERIFY(dm.StartDownload());
    // The store's count when the last chunk came in.
    int loaded = -1;
    TMultiEventReceive added;
    added.OnUpdate = [&](TMultiEventReceive*, void*) {
        if (!dm.IsLoading() && loaded < 0) loaded = dm.TvSchedule->Items.Count();
    };
    dm.TvSchedule->EventAdded.AddReceive(&added);
    bool early = false;
    const size_t before = w.SiteRequests();
    QVERIFY(Drive(dm, [&] {
        early = early || (dm.IsLoading() && w.SiteRequests() > before);
        return !dm.IsLoading();
    }, 5000));
    QVERIFY(!early);
    QCOMPARE(loaded, expectedStore);
}

}  // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init() { HoldClock(2004, 12, 14, 13, 0); }
    void cleanup()
    {
        ReleaseClock();
        DM = nullptr;
    }

    void bookAProgrammeAndStartAgain()
    {
        TWorld w;
        w.WriteConfig();
        w.WriteCache();
        int stored = 0;
        std::vector<int> channelOptions;
        {
            TDM dm;
            DM = &dm;
            StartAndLoadCache(dm, w, kCachedCount);
            QVERIFY(Drive(dm, [&] { return FetchersDone(dm); }, 120000));
            QCOMPARE(w.onTv.Requests().size(), size_t(6));   // 04, 10, 16, 22 today; 04, 10 tomorrow
            QCOMPARE(w.onTv.BadQueries() + w.sky.BadQueries() + w.sky110.BadQueries(), 0);
            const TDataTvScheduleItem* booked = FindProgramme(dm, kBooked);
            QVERIFY(booked);
            QCOMPARE(booked->Genre, TTvGenre(2));
            QVERIFY(FindProgramme(dm, "スカパー映画"));
            QVERIFY(FindProgramme(dm, "110ドラマ"));
            dm.CursorTv->SetItem(const_cast<TDataTvScheduleItem*>(booked));

            // What the main window and the option re-read do: every recorder's
            // list, then its option lists.
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(RunRd(dm, i, [](TGetRd& rd) { rd.GetRecReserveList(); }).finished, 1);
                QCOMPARE(RunRd(dm, i, [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
                channelOptions.push_back(dm.DataRd->Items.GetItem(i)->GetRd->GetInfo()->Channel.Items.Count());
                QVERIFY(channelOptions.back() > 0);
            }

            std::vector<std::string> announced;
            TMultiEventReceive added;
            added.OnUpdate = [&](TMultiEventReceive*, void* arg) {
                for (TDataRdRecReserveItem* r : *static_cast<TDataRdRecReserveItemsEx*>(arg)) announced.push_back(r->Title);
            };
            dm.DataRd->EventAdded.AddReceive(&added);
            for (int i = 0; i < 2; ++i) {
                TDataRdRecReserveItem reserve;
                QVERIFY(dm.SetRdRecReserve(reserve, *dm.CursorTv->Item, i));
                QCOMPARE(reserve.ChannelStr, std::string("1"));
                QCOMPARE(RunRd(dm, i, [&](TGetRd& rd) { rd.AddRecReserve(reserve); }).finished, 1);
                QCOMPARE(CountTitled(*dm.DataRd->Items.GetItem(i)->RecReserve, kBooked), 1);
            }
            QCOMPARE(std::count(announced.begin(), announced.end(), std::string(kBooked)), 2L);
            QCOMPARE(int(w.x5.Entries().size()), 1);
            QCOMPARE(w.x5.Entries()[0].Title, std::string(kBooked));
            QCOMPARE(int(w.xd91.Entries().size()), 1);
            QCOMPARE(w.xd91.Entries()[0].StartHour, 20);
            bool digest = false;
            for (const auto& r : w.xd91.Requests()) digest = digest || r.Authorization.rfind("Digest ", 0) == 0;
            QVERIFY(digest);

            TDataRdRecReserveItemsEx found;
            QVERIFY(dm.GetRdRecReserves(found, *booked));
            QCOMPARE(found.Count(), 2);
            QCOMPARE(IndexOfRdByReserve(found.GetItem(0)), 0);
            QCOMPARE(IndexOfRdByReserve(found.GetItem(1)), 1);
            const TDataTvScheduleItem* other = FindProgramme(dm, "夕方の番組");
            QVERIFY(other);
            QVERIFY(!dm.GetRdRecReserves(found, *other));
            stored = dm.TvSchedule->Items.Count();
        }
        QVERIFY(DM == nullptr);
        QCOMPARE(SectionNames(TDM::TvTempFileName()),
                 (std::vector<std::string>{"TvA", "TvCsA", "TvCs110", "Data"}));
        QCOMPARE(SectionLines(TDM::TvTempFileName(), "Data"), 1 + stored);
        QCOMPARE(CachedInFile(), kCachedCount);
        QVERIFY(platform::FileExists(TDataRd::InfoFileName()));

        // The second start restores the programmes and the option lists, and
        // asks OnTV Japan for none of the pages it read.
        w.onTv.ClearRequests();
        {
            TDM dm;
            DM = &dm;
            StartAndLoadCache(dm, w, stored);
            for (int i = 0; i < 2; ++i)
                QCOMPARE(dm.DataRd->Items.GetItem(i)->GetRd->GetInfo()->Channel.Items.Count(), channelOptions[size_t(i)]);
            QVERIFY(Drive(dm, [&] { return FetchersDone(dm); }, 120000));
            QCOMPARE(w.onTv.Requests().size(), size_t(0));
            QCOMPARE(dm.TvSchedule->Items.Count(), stored);   // the sheets fetched again add nothing twice
        }
    }

    void startWithoutConfig()
    {
        TWorld w;
        const std::string cache = w.WriteCache();
        platform::ReplaceFileAtomic(TDataRd::InfoFileName(), "[x_Channel]\r\n");
        {
            TDM dm;
            DM = &dm;
            QVERIFY(!dm.Load());
            QVERIFY(dm.StartDownload());
            Drive(dm, [] { return false; }, 3000);
            QVERIFY(dm.GetTvSchedule->Fetchers.empty());
            QCOMPARE(dm.DataRd->Items.Count(), 0);
            QCOMPARE(dm.TvSchedule->Items.Count(), 0);
            QCOMPARE(w.SiteRequests(), size_t(0));
            QCOMPARE(w.RecorderRequests(), size_t(0));
        }
        QCOMPARE(ReadBytes(TDM::TvTempFileName()), cache);
        QCOMPARE(ReadBytes(TDataRd::InfoFileName()), std::string("[x_Channel]\r\n"));
    }

    // A listing site that always fails and a recorder that never answers:
    // the rest still works, nothing hangs, and the cache keeps everything.
    void failingSiteAndSilentRecorder()
    {
        TWorld w;
        w.onTv.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::CloseEmpty; };
        w.x5.AddFault(TEmuFault::Silent, "", 100);
        w.WriteConfig();
        w.WriteCache();
        {
            TDM dm;
            DM = &dm;
            StartAndLoadCache(dm, w, kCachedCount);
            QVERIFY(Drive(dm, [&] { return FetchersDone(dm); }, 3600 * 1000, 1000, 50));
            // Three pages tried three times each, then the site is given up.
            for (const auto& f : dm.GetTvSchedule->Fetchers)
                QCOMPARE(f->SiteGivenUp(), dynamic_cast<const TGetTvAnalog*>(f.get()) != nullptr);
            QCOMPARE(w.onTv.Requests().size(), size_t(3 * 3));
            QVERIFY(!FindProgramme(dm, kBooked));
            QVERIFY(FindProgramme(dm, "スカパー映画"));
            QVERIFY(FindProgramme(dm, "110ドラマ"));

            QCOMPARE(RunRd(dm, 1, [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
            TDataTvScheduleItem programme;
            SetProgramme(programme, kNhk, -1, TDateTimeCtrl(2004, 12, 14, 20, 0), TDateTimeCtrl(2004, 12, 14, 21, 0),
                         kBooked);
            for (int i = 0; i < 2; ++i) {
                TDataRdRecReserveItem reserve;
                QVERIFY(dm.SetRdRecReserve(reserve, programme, i));
                const TOutcome o = RunRd(dm, i, [&](TGetRd& rd) { rd.AddRecReserve(reserve); }, 600 * 1000, 1000, 50);
                QCOMPARE(o.finished, i == 0 ? 0 : 1);
                QCOMPARE(o.failed, i == 0 ? 1 : 0);
            }
            QVERIFY(!InFlight(dm));
            QCOMPARE(int(w.x5.Entries().size()), 0);
            QCOMPARE(int(w.xd91.Entries().size()), 1);
            TDataRdRecReserveItemsEx found;
            QVERIFY(dm.GetRdRecReserves(found, programme));
            QCOMPARE(found.Count(), 1);
            QCOMPARE(IndexOfRdByReserve(found.GetItem(0)), 1);
        }
        QCOMPARE(CachedInFile(), kCachedCount);
        // The pages that failed stay unread for the next start.
        TStringListKey key;
        key.LoadFromFile(TDM::TvTempFileName());
        const TStringListEx* pages = key.GetSection("TvA");
        QVERIFY(pages && pages->Count() == 6);
        for (const std::string& line : *pages) {
            TStringListEx record;
            record.SplitText(line);
            QCOMPARE(record.ReadString("Readed", ""), std::string("0"));
        }
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_endtoend.moc"

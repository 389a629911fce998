// The OnTV Japan grid fetcher against a loopback stand-in of the site: the
// page list, the request, the cell parser with its rollover rules, the
// extension mark, and failing, silent and slow pages.
#include "platform/Barrier.h"

#include <QtTest>

#include <stdexcept>

#include <map>
#include <memory>
#include <vector>

#include "helpers/FakeOnTvSite.h"
#include "FetchTestKit.h"
#include "net/WinSockHttpVClient.h"
#include "support/StringListKey.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvSchedule.h"

using namespace fetchtest;
using testhelpers::TFakeHttpFault;
using testhelpers::TFakeHttpRequest;
using testhelpers::TFakeHttpSite;
using testhelpers::TFakeOnTvSite;
using testhelpers::TOnTvCell;
using testhelpers::TOnTvGrid;

namespace {

// The site, a program folder pointing at it, the model and the fetcher.
struct TRig {
    // The fetcher's address comes from this site, so it must be listening before the folder is
    // built.
    TFakeOnTvSite site;
    // Program folder whose sites line sends the fetcher to the site, or to the address given to
    // the constructor.
    std::unique_ptr<TProgramFolder> folder;
    TTestModel model;
    // Creates the fetchers and starts runs; its DM is set to the model.
    TGetTvSchedule orchestrator;
    // Null until Create runs; Finished and RunAll both read it.
    TGetTvAnalog* fetcher = nullptr;
    // Filled by the handlers that Create installs.
    std::vector<std::string> messages;
    int errors = 0;
    std::vector<int> errorCodes;   // the code of every OnError, in order
    int pagesRead = 0;

    // Listens first so that Address() is known. The two genre names map cell genre text to codes 5
    // and 2.
    explicit TRig(const std::string& address = std::string())
    {
        site.Listen();
        folder = std::make_unique<TProgramFolder>(SitesLine("OnTvJapan", address.empty() ? site.Address() : address));
        orchestrator.DM = &model;
        model.AddGenre("ニュース", 5);
        model.AddGenre("ドラマ", 2);
    }

    // Add stations to the model before calling this, because the groups are already counted when
    // it returns. It takes the orchestrator's first fetcher and hooks the three handlers to the
    // rig's counters.
    TGetTvAnalog& Create()
    {
        orchestrator.CreateFetchers();
        fetcher = dynamic_cast<TGetTvAnalog*>(orchestrator.Fetchers.at(0).get());
        fetcher->OnMessage = [this](TGetTvStanderd*, const std::string& t) { messages.push_back(t); };
        fetcher->OnError = [this](TGetTvStanderd*, int code) {
            ++errors;
            errorCodes.push_back(code);
        };
        fetcher->OnPageRead = [this](TGetTvStanderd*) { ++pagesRead; };
        return *fetcher;
    }

    // A run is over once every page has been passed or the site has been given up, and the fetcher
    // is no longer busy.
    bool Finished() const
    {
        return (fetcher->PageIndex >= fetcher->Pages.Count() || fetcher->SiteGivenUp()) && !fetcher->Busy;
    }

    // Ticks through the whole page list on manual time.
    bool RunAll(int maxMs = 120000, const std::function<void()>& each = nullptr)
    {
        // Hands RunManual the finish test, a limit in manual milliseconds, the client's busy state
        // and the per-step callback, and returns its result.
        orchestrator.Start();
        return RunManual([this] { return Finished(); }, maxMs, [this] { return fetcher->Client.Busy(); }, each);
    }

    // Returns the first stored programme whose title matches exactly, or null.
    const TDataTvScheduleItem* Find(const std::string& title) const
    {
        for (const auto& p : model.Schedule.Items)
            if (p->Title == title)
                return p.get();
        return nullptr;
    }
};

// The default genre text maps to code 2 through the rig's genre list.
TOnTvCell MakeCell(const std::string& times, const std::string& title, const std::string& channel,
                   const std::string& comment = std::string(), const std::string& genre = "ドラマ")
{
    TOnTvCell c;
    c.Times = times;
    c.Title = title;
    c.Channel = channel;
    c.Comment = comment;
    c.Genre = genre;
    return c;
}

}  // namespace

class TestFetchAnalog : public QObject {
    Q_OBJECT

private slots:
    // Every test runs on manual time with the clock at 13:00 on a fixed day, so page times and
    // waits can be repeated.
    void init()
    {
        platform::SetManualTime(true);
        SetClock(2004, 12, 14, 13, 0);
    }
    // Restores real time and the real clock after each test.
    void cleanup()
    {
        platform::SetManualTime(false);
        platform::ClearNowForTest();
    }

    // Rows give the clock, ReadDay, pages per group, and the first and last page time. Pages start
    // at 04:00 and step by 6 h. At 13:25 with ReadDay 3 they run from 04:00 today to 10:00 three
    // days on: four blocks on each of three days plus 04:00 and 10:00 of the fourth, 14 in all.
    void pageListIsTimeMajorFromFourOClock_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("readDay");
        QTest::addColumn<int>("perGroup");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("13:25, three days") << 13 << 25 << 3 << 14 << "2004/12/14 04:00" << "2004/12/17 10:00";
        // At 02:30 the broadcast day is still the previous calendar day, so pages start at 04:00
        // of that day. They end at 22:00 three days later, 16 per group.
        QTest::newRow("before four") << 2 << 30 << 3 << 16 << "2004/12/13 04:00" << "2004/12/16 22:00";
        QTest::newRow("four exactly, one day") << 4 << 0 << 1 << 4 << "2004/12/14 04:00" << "2004/12/14 22:00";
        // A ReadDay of 400 is read as 31: 31 days of four blocks plus two more, 126 pages.
        QTest::newRow("ReadDay above 31 is clamped") << 13 << 0 << 400 << 4 * 31 + 2 << "2004/12/14 04:00"
                                                     << "2005/01/14 10:00";
    }
    void pageListIsTimeMajorFromFourOClock()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, readDay);
        QFETCH(int, perGroup);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The clock carries 42 seconds, yet every page time has second 0.
        SetClock(2004, 12, 14, hour, minute, 42);
        TRig rig;
        // A and B share an area and page, so they make one group, and C makes a second. The hidden
        // station makes none.
        AddTvGuideStation(rig.model.Channel, "A", 1024, "0130", 0);
        AddTvGuideStation(rig.model.Channel, "B", 1025, "0130", 0);   // same group
        AddTvGuideStation(rig.model.Channel, "C", 1030, "0130", 1);
        AddTvGuideStation(rig.model.Channel, "hidden", 1040, "0200", 0, false);
        rig.model.ReadDayValue = readDay;
        TGetTvAnalog& f = rig.Create();
        QCOMPARE(f.Groups.Count(), 2);
        f.PrepareRun();
        QCOMPARE(f.Pages.Count(), 2 * perGroup);
        QCOMPARE(f.PageIndex, 0);
        QCOMPARE(Stamp(f.Pages.GetItem(0)->DateTime), first);
        QCOMPARE(Stamp(f.Pages.GetItem(f.Pages.Count() - 1)->DateTime), last);
        for (int i = 0; i < f.Pages.Count(); ++i) {
            const TGetTvReadItemAnalog* r = f.Pages.GetItem(i);
            // Pages are time-major: both groups for one block, then both for the next. Page
            // therefore alternates 0, 1, 0, 1.
            QCOMPARE(r->Page, i % 2);   // all groups of one block, then the next block
            QCOMPARE(r->Adr, std::string("0130"));
            QCOMPARE(r->DateTime.Second, 0);
            QVERIFY(!r->Readed);
            // Reset is set only on the first group's 04:00 pages.
            QCOMPARE(r->Reset, r->DateTime.Hour == 4 && i % 2 == 0);
            // Each page is 6 h after the page two places before it, which is the same group's
            // previous block.
            if (i >= 2) {
                TDateTimeCtrl step(f.Pages.GetItem(i - 2)->DateTime);
                step.IncHour(6);
                QCOMPARE(Stamp(r->DateTime), Stamp(step));
            }
        }
    }

    // At 13:00 with the default ReadDay there are six pages: today's four blocks plus the next
    // day's 04:00 and 10:00.
    void requestsCarryTheExactQuery()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024, "0130", 1);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        QVERIFY(rig.RunAll());
        QCOMPARE(rig.site.BadQueries(), 0);
        // The query's page is the station's page plus one, 2 for page 1. The date and time are
        // those of the page.
        const std::string expected =
            "GET /program/gridNormal.php?frame=off&tikicd=0130&way=v&page=2&genre=all&hour_select=6"
            "&s_hiduke=20041214&s_jikan=0400 HTTP/1.0\r\n"
            "Host: " + rig.site.Address() + "\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n\r\n";
        QCOMPARE(QByteArray::fromStdString(rig.site.Requests().at(0).Raw), QByteArray::fromStdString(expected));
        QCOMPARE(rig.site.GridRequests(),
                 (std::vector<std::string>{"0130/2/20041214/0400", "0130/2/20041214/1000", "0130/2/20041214/1600",
                                           "0130/2/20041214/2200", "0130/2/20041215/0400",
                                           "0130/2/20041215/1000"}));
        for (int i = 0; i < f.Pages.Count(); ++i)
            QVERIFY(f.Pages.GetItem(i)->Readed);
        QCOMPARE(rig.pagesRead, 6);
        QCOMPARE(rig.errors, 0);
        // The first message names the block, the area and the page being asked for; the second
        // follows when data arrives.
        QCOMPARE(rig.messages.at(0), std::string("ON TV JAPANから12月14日 04時0130-1を呼び出し"));
        QCOMPARE(rig.messages.at(1), std::string("ON TV JAPANのデータを受信"));
    }

    // Two pages already marked read are loaded under "TvA" before the run.
    void readPagesArePassedOverOnePerTickWithoutARequest()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        // An earlier run read the 04:00 and 10:00 pages.
        TGetTvReadTvAnalogItems earlier;
        for (int h : {4, 10}) {
            TGetTvReadItemAnalog* r = earlier.Add();
            r->Adr = "0130";
            r->DateTime = TDateTimeCtrl(2004, 12, 14, h, 0, 0);
            r->Readed = true;
        }
        TStringListEx section;
        earlier.SaveToStrings(section);
        TStringListKey file;
        file.SetSection("TvA", section);
        QVERIFY(rig.orchestrator.LoadReadState(file));
        // The read state alone yields its two pages; PrepareRun then adds the other four.
        QCOMPARE(f.Pages.Count(), 2);
        f.PrepareRun();
        QCOMPARE(f.Pages.Count(), 6);
        // Each Tick on a page already read moves PageIndex on by one and sends nothing.
        f.Tick();
        QCOMPARE(f.PageIndex, 1);
        f.Tick();
        QCOMPARE(f.PageIndex, 2);
        QVERIFY(!f.Busy);
        // Pumps events for 50 ms to show that no request went out.
        platform::ProcessEventsUntil([] { return false; }, 50);
        QCOMPARE(rig.site.Requests().size(), std::size_t(0));
        // The third Tick reaches the unread 16:00 page and starts its request.
        f.Tick();
        QVERIFY(f.Busy);
        QVERIFY(platform::ProcessEventsUntil([&] { return rig.site.Requests().size() == 1; }, 20000));
        QCOMPARE(rig.site.GridRequests().at(0), std::string("0130/1/20041214/1600"));
        // The read-state is written back under its section.
        TStringListKey out;
        // All six pages are written back, whether read or not.
        QVERIFY(rig.orchestrator.SaveReadState(out));
        QVERIFY(out.GetSection("TvA"));
        QCOMPARE(out.GetSection("TvA")->Count(), 6);
    }

    // Each row gives the block hour, the cell's times, and the expected start and stop. Empty
    // strings mean the cell is rejected.
    void cellTimesAndRollover_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        // In the 22:00 block, a stop past midnight or a start after midnight moves to the next
        // day. A start before the block, such as 21:00, stays on the page's day.
        QTest::newRow("22:00, over midnight") << 22 << "23:30-00:30" << "2004/12/14 23:30" << "2004/12/15 00:30";
        QTest::newRow("22:00, after midnight") << 22 << "00:30-01:00" << "2004/12/15 00:30" << "2004/12/15 01:00";
        QTest::newRow("22:00, before the block") << 22 << "21:00-23:00" << "2004/12/14 21:00" << "2004/12/14 23:00";
        QTest::newRow("04:00, from before four") << 4 << "03:00-05:00" << "2004/12/14 03:00" << "2004/12/14 05:00";
        // In the 04:00 block, a 23:00 start belongs to the day before, while 03:00 stays on the
        // page's day.
        QTest::newRow("04:00, night before") << 4 << "23:00-04:30" << "2004/12/13 23:00" << "2004/12/14 04:30";
        // Here the stop is earlier than the start, so the stop moves to the next day.
        QTest::newRow("10:00, start would pass stop") << 10 << "09:30-03:00" << "2004/12/14 09:30"
                                                      << "2004/12/15 03:00";
        // Hours above 23, minutes above 59, non-numbers and a missing stop all make ParseCell
        // reject the cell.
        QTest::newRow("hour 24") << 22 << "24:00-01:00" << "" << "";
        QTest::newRow("stop hour 25") << 22 << "23:00-25:00" << "" << "";
        QTest::newRow("minute 60") << 10 << "10:60-11:00" << "" << "";
        QTest::newRow("stop minute 75") << 10 << "10:00-11:75" << "" << "";
        QTest::newRow("not numbers") << 10 << "ab:00-11:00" << "" << "";
        QTest::newRow("short") << 10 << "10:00" << "" << "";
    }
    // Sets the page time and calls ParseCell directly, without any request.
    void cellTimesAndRollover()
    {
        QFETCH(int, block);
        QFETCH(QString, times);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PageTime = TDateTimeCtrl(2004, 12, 14, block, 0, 0);
        std::string cell = TFakeOnTvSite::Cell(MakeCell(times.toStdString(), "Show", "1024"));
        bool stored = f.ParseCell(cell);
        // ParseCell returns true only when it stored a programme; a rejected cell adds nothing.
        QCOMPARE(stored, !start.isEmpty());
        if (!stored) {
            QCOMPARE(rig.model.Schedule.Items.Count(), 0);
            return;
        }
        const TDataTvScheduleItem* p = rig.model.Schedule.Items.GetItem(0);
        QCOMPARE(Stamp(p->Start), start);
        QCOMPARE(Stamp(p->Stop), stop);
        // Whatever the rollover, a stored start is never after its stop.
        QVERIFY(p->Start.Compare(p->Stop) <= 0);
    }

    // Each row gives the channel key, whether the cell has its title attribute, the title, and
    // whether a programme is stored.
    void cellFieldsAndDroppedCells_data()
    {
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<bool>("titleAttribute");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("stored");
        QTest::newRow("good") << QByteArray("1024") << true << QByteArray("Show") << true;
        // A leading zero is allowed: "0777" finds station 777.
        QTest::newRow("key with leading zero") << QByteArray("0777") << true << QByteArray("Show") << true;
        QTest::newRow("key not a number") << QByteArray("ab12") << true << QByteArray("Show") << false;
        // A key that is not a number, is 0 or matches no station drops the cell. So do a missing
        // title attribute and an empty title.
        QTest::newRow("key 0") << QByteArray("0000") << true << QByteArray("Show") << false;
        QTest::newRow("station not in the table") << QByteArray("9999") << true << QByteArray("Show") << false;
        QTest::newRow("no title attribute") << QByteArray("1024") << false << QByteArray("Show") << false;
        QTest::newRow("empty title") << QByteArray("1024") << true << QByteArray("") << false;
    }
    void cellFieldsAndDroppedCells()
    {
        QFETCH(QByteArray, channel);
        QFETCH(bool, titleAttribute);
        QFETCH(QByteArray, title);
        QFETCH(bool, stored);
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        AddTvGuideStation(rig.model.Channel, "A twin", 1024);   // the first of a number wins
        // The ChannelEx of station 777 is what the programme takes as ChTvEx.
        AddTvGuideStation(rig.model.Channel, "B", 777)->ChannelEx = 5;
        // A SkyPerfecTV! station has ChannelTv 0: key "0000" must not find it.
        AddCsStation(rig.model.Channel, "Cs", 300, 1);
        TGetTvAnalog& f = rig.Create();
        f.PageTime = TDateTimeCtrl(2004, 12, 14, 16, 0, 0);
        // The line break in the comment must be removed, and this genre text maps to code 5.
        TOnTvCell c = MakeCell("16:00-16:54", title.toStdString(), channel.toStdString(), "a\r\nb", "ニュース");
        c.TitleAttribute = titleAttribute;
        // Images with a relative path and an absolute path each set their own flag.
        c.Images = "<img src=\"../img/stereo.gif\"><img src=\"/re.gif\">";
        QCOMPARE(f.ParseCell(TFakeOnTvSite::Cell(c)), stored);
        QCOMPARE(rig.model.Schedule.Items.Count(), stored ? 1 : 0);
        if (!stored)
            return;
        const TDataTvScheduleItem* p = rig.model.Schedule.Items.GetItem(0);
        QCOMPARE(p->Title, title.toStdString());
        QCOMPARE(p->Comment, std::string("ab"));
        QCOMPARE(int(p->Genre), 5);
        QCOMPARE(p->ChTv, channel == "1024" ? 1024 : 777);
        QCOMPARE(p->ChTvEx, channel == "1024" ? -1 : 5);
        QCOMPARE(p->ExtensionIndex, -1);
        // The two images set tsTalkStereo and tsTalkRe. A news genre alone does not set
        // tsTalkNews, and without the extension wording tsExtended stays clear.
        QVERIFY(p->Status.GetStatus(tsTalkStereo).Flag);
        QVERIFY(p->Status.GetStatus(tsTalkRe).Flag);
        QVERIFY(!p->Status.GetStatus(tsExtended).Flag);
        QVERIFY(!p->Status.GetStatus(tsTalkNews).Flag);
    }

    // Carriage returns and line feeds are removed from the title with no space left in their
    // place. Genre text not in the rig's list gives code 9.
    void titlesLoseRawLineBreaksAndUnknownGenresAreNine()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PageTime = TDateTimeCtrl(2004, 12, 14, 16, 0, 0);
        QVERIFY(f.ParseCell(TFakeOnTvSite::Cell(MakeCell("16:00-17:00", "Morning\r\nNews\n", "1024", "", "謎"))));
        const TDataTvScheduleItem* p = rig.model.Schedule.Items.GetItem(0);
        QCOMPARE(p->Title, std::string("MorningNews"));
        QCOMPARE(int(p->Genre), 9);
    }

    // A page without the start marker is parsed from its beginning, and both of its cells are
    // stored.
    void pageWithoutStartMarkerIsReadFromItsBeginning()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        TOnTvGrid grid;
        grid.StartMarker = false;
        grid.Cells = {MakeCell("04:00-05:00", "Early", "1024"), MakeCell("05:00-06:00", "Later", "1024")};
        rig.site.SetGridPage("0130", 1, "20041214", "0400", TFakeOnTvSite::GridPage(grid));
        QVERIFY(rig.RunAll());
        QVERIFY(rig.Find("Early"));
        QVERIFY(rig.Find("Later"));
    }

    // The extension wording in one programme's comment marks that programme. It also marks the
    // same station's later programmes up to the 22:00 block of that broadcast day.
    void extensionMarkLastsToTheEndOfTheBroadcastDay()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        AddTvGuideStation(rig.model.Channel, "B", 1025);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();   // 14th: 04, 10, 16, 22; 15th: 04, 10
        rig.site.SetGridPage("0130", 1, "20041214", "1600",
                             TFakeOnTvSite::GridPage({MakeCell("16:00-17:00", "Live", "1024", "野球中継 延長あり"),
                                                      MakeCell("16:00-17:00", "Other", "1025"),
                                                      MakeCell("17:00-18:00", "After", "1024")}));
        rig.site.SetGridPage("0130", 1, "20041214", "2200",
                             TFakeOnTvSite::GridPage({MakeCell("22:00-23:00", "Late", "1024")}));
        rig.site.SetGridPage("0130", 1, "20041215", "0400",
                             TFakeOnTvSite::GridPage({MakeCell("04:00-05:00", "NextDay", "1024")}));
        QVERIFY(rig.RunAll());
        auto flagged = [&](const char* title) {
            const TDataTvScheduleItem* p = rig.Find(title);
            return p && p->Status.GetStatus(tsExtended).Flag;
        };
        // Another station at the same hour is not marked, and neither is the same station on the
        // next day's 04:00 page.
        QVERIFY(rig.Find("Live") && rig.Find("NextDay") && rig.Find("Other"));
        QVERIFY(flagged("Live"));
        QVERIFY(flagged("After"));
        QVERIFY(flagged("Late"));
        QVERIFY(!flagged("Other"));
        QVERIFY(!flagged("NextDay"));
    }

    void aFailingPageIsPassedOverAndLaterPagesAreStillStored_data()
    {
        QTest::addColumn<int>("fault");   // TFakeHttpFault, or -1 for a page without its end marker
        QTest::addColumn<int>("code");    // what OnError carries
        QTest::newRow("closed without data") << int(TFakeHttpFault::CloseEmpty)
                                             << int(TWinSockHttpVClient::kErrorNoAnswer);
        QTest::newRow("reset") << int(TFakeHttpFault::Reset) << 10054;
        QTest::newRow("page without end marker") << -1 << kTvErrorPageUnusable;
    }
    // Today's 10:00 page fails on every attempt, and the 16:00 page after it holds a good cell.
    void aFailingPageIsPassedOverAndLaterPagesAreStillStored()
    {
        QFETCH(int, fault);
        QFETCH(int, code);
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        // Picks out the failing page's requests by their date and time parameters.
        auto failing = [](const TFakeHttpRequest& r) {
            return r.Param("s_hiduke") == "20041214" && r.Param("s_jikan") == "1000";
        };
        if (fault >= 0) {
            rig.site.FaultFor = [=](const TFakeHttpRequest& r) {
                return failing(r) ? TFakeHttpFault(fault) : TFakeHttpFault::None;
            };
        } else {
            // Without its end marker the page is served but unusable, so its otherwise valid cell
            // must not be stored.
            TOnTvGrid broken;
            broken.EndMarker = false;
            broken.Cells = {MakeCell("10:00-11:00", "Broken", "1024")};
            rig.site.SetGridPage("0130", 1, "20041214", "1000", TFakeOnTvSite::GridPage(broken));
        }
        rig.site.SetGridPage("0130", 1, "20041214", "1600",
                             TFakeOnTvSite::GridPage({MakeCell("16:00-17:00", "AfterTheBadPage", "1024")}));
        // Manual time at each request for the failing page.
        int elapsed = 0;
        std::vector<int> attempts;
        std::size_t seen = 0;
        // On each call, every new request for the failing page records the current count, and the
        // count then grows by 100.
        QVERIFY(rig.RunAll(120000, [&] {
            const auto& reqs = rig.site.Requests();
            for (; seen < reqs.size(); ++seen)
                if (failing(reqs[seen]))
                    attempts.push_back(elapsed);
            elapsed += 100;
        }));
        // The failing page is requested three times in all.
        QCOMPARE(attempts.size(), std::size_t(3));
        // Never at once: 1 s, then 2 s.
        QVERIFY(attempts[1] - attempts[0] >= 1000 && attempts[1] - attempts[0] <= 1300);
        QVERIFY(attempts[2] - attempts[1] >= 2000 && attempts[2] - attempts[1] <= 2300);
        // The failing page stays unread, while the next page is read and its programme stored.
        QVERIFY(!f.Pages.GetItem(1)->Readed);
        QVERIFY(f.Pages.GetItem(2)->Readed);
        QVERIFY(rig.Find("AfterTheBadPage"));
        QVERIFY(!rig.Find("Broken"));
        // However many attempts there are, one OnError is raised for the page, carrying the row's
        // code.
        QCOMPARE(rig.errorCodes, std::vector<int>{code});
        // Six pages plus two retries of the failing one make eight requests.
        QCOMPARE(rig.site.Requests().size(), std::size_t(6 + 2));
    }

    // A page-read handler that throws is reported; the fetcher is not left
    // busy and goes on to the next page.
    void aThrowingPageReadHandlerDoesNotStopTheRun()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        int reports = 0;
        // Counts every exception that gets reported.
        platform::SetExceptionReporter([&](const std::string&) { ++reports; });
        f.OnPageRead = [&](TGetTvStanderd*) {
            ++rig.pagesRead;
            throw std::runtime_error("handler");
        };
        f.PrepareRun();
        QVERIFY(rig.RunAll());
        // Cleared before the checks, because the reporter refers to a local counter.
        platform::SetExceptionReporter(nullptr);
        // The handler threw once for each page, and each throw was reported once. Every page was
        // still marked read.
        QCOMPARE(rig.pagesRead, f.Pages.Count());
        QCOMPARE(reports, f.Pages.Count());
        for (int i = 0; i < f.Pages.Count(); ++i)
            QVERIFY(f.Pages.GetItem(i)->Readed);
    }

    void refusedClosedOrSilentServerNeverLeavesTheFetcherBusy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << "refused";
        QTest::newRow("closed without data") << "closed";
        QTest::newRow("silent") << "silent";
    }
    // "refused" points the folder at a port that refuses connections. "closed" and "silent" make
    // the site fail every request.
    void refusedClosedOrSilentServerNeverLeavesTheFetcherBusy()
    {
        QFETCH(QString, kind);
        std::string address;
        if (kind == "refused")
            address = "127.0.0.1:" + std::to_string(TFakeHttpSite::RefusedPort());
        TRig rig(address);
        if (kind == "closed")
            rig.site.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::CloseEmpty; };
        if (kind == "silent")
            rig.site.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::Silent; };
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        // The first Tick starts a request, so the fetcher becomes busy.
        f.Tick();
        QVERIFY(f.Busy);
        // A silent server is still waited on after 59 s of manual time. Another 1.5 s is then
        // added before waiting for the fetcher to stop.
        if (kind == "silent") {
            QVERIFY(platform::ProcessEventsUntil([&] { return rig.site.Requests().size() == 1; }, 20000));
            platform::AdvanceManualTime(59000);
            platform::ProcessPendingEvents();
            QVERIFY(f.Busy);
            platform::AdvanceManualTime(1500);
        }
        QVERIFY(platform::ProcessEventsUntil([&] { return !f.Busy; }, 20000));
        // After the first failure the fetcher waits to retry the same page, so PageIndex stays 0.
        QVERIFY(f.RetryWaiting());
        QCOMPARE(f.PageIndex, 0);
        QCOMPARE(rig.messages.back(), std::string("ON TV JAPANのデータ受信に失敗"));
        if (kind == "silent")
            return;
        // The run ends: after three pages passed over, each with its
        // request's code, the site is given up with one more error.
        QVERIFY(rig.RunAll(1200000));
        QVERIFY(f.SiteGivenUp());
        QCOMPARE(f.PageIndex, 3);
        // A refused connection reports 10061; a close without data reports the client's no-answer
        // code.
        const int code = kind == "refused" ? 10061 : int(TWinSockHttpVClient::kErrorNoAnswer);
        QCOMPARE(rig.errorCodes, (std::vector<int>{code, code, code, kTvErrorSiteGivenUp}));
        // No page was read.
        for (int i = 0; i < f.Pages.Count(); ++i)
            QVERIFY(!f.Pages.GetItem(i)->Readed);
    }

    // Pages passed over with a page read between them: the site is given up
    // only after three pages passed over in a row, so two failing pages, a
    // good one and two failing pages again leave it in use to the end.
    void aReadPageStartsTheCountOfPassedOverPagesAgain()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        // At 13:00 a ReadDay of 1 gives six pages.
        rig.model.ReadDayValue = 1;
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        QVERIFY(f.Pages.Count() >= 5);
        // Pages in the order they are first asked for; the first, second,
        // fourth and fifth fail every attempt.
        std::map<std::string, int> order;
        // Each distinct target gets its number when first seen and keeps it, so retries of a
        // failing page fail too. Targets first arrive in page order, so numbers 0, 1, 3 and 4 are
        // those pages.
        rig.site.FaultFor = [&order](const TFakeHttpRequest& r) {
            const int page = order.emplace(r.Target, static_cast<int>(order.size())).first->second;
            return page == 0 || page == 1 || page == 3 || page == 4 ? TFakeHttpFault::CloseEmpty
                                                                     : TFakeHttpFault::None;
        };
        // Two pages passed over, one read, then two more never make three in a row. The site stays
        // in use, PageIndex reaches the end, and no give-up error follows the four page errors.
        QVERIFY(rig.RunAll(1200000));
        QVERIFY(!f.SiteGivenUp());
        QCOMPARE(f.PageIndex, f.Pages.Count());
        const int code = int(TWinSockHttpVClient::kErrorNoAnswer);
        QCOMPARE(rig.errorCodes, (std::vector<int>{code, code, code, code}));
        for (int i = 0; i < f.Pages.Count(); ++i)
            QCOMPARE(f.Pages.GetItem(i)->Readed, i != 0 && i != 1 && i != 3 && i != 4);
    }

    void slowAnswerIsReadWhole()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        // At 13:00 a ReadDay of 0 leaves only today's 04:00 and 10:00 blocks.
        rig.model.ReadDayValue = 0;
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        QCOMPARE(f.Pages.Count(), 2);   // no day ahead: the blocks of today up to now
        std::vector<TOnTvCell> cells;
        // Twenty 15-minute cells from 04:00. Cell i starts at hour 4 + i / 4 and minute i % 4 *
        // 15, so cell 5 is "05:15-05:29" and cell 19 is "08:45-08:59".
        for (int i = 0; i < 20; ++i)
            cells.push_back(MakeCell(TwoDigits(4 + i / 4) + ":" + TwoDigits(i % 4 * 15) + "-" + TwoDigits(4 + i / 4) +
                                         ":" + TwoDigits(i % 4 * 15 + 14),
                                     "Slot" + std::to_string(i), "1024"));
        rig.site.SetGridPage("0130", 1, "20041214", "0400", TFakeOnTvSite::GridPage(cells));
        // Every answer comes slowly, yet all twenty programmes must be stored and both pages read.
        rig.site.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::Slow; };
        orchestratorTicks(rig);
        QCOMPARE(rig.model.Schedule.Items.Count(), 20);
        QVERIFY(f.Pages.GetItem(0)->Readed);
        QVERIFY(f.Pages.GetItem(1)->Readed);
    }

    // While the model reports its cache loading, Tick does nothing.
    void nothingRunsWhileTheCacheLoads()
    {
        TRig rig;
        AddTvGuideStation(rig.model.Channel, "A", 1024);
        TGetTvAnalog& f = rig.Create();
        f.PrepareRun();
        // With loading forced and a parse pending on waiting page text, twenty ticks send no
        // request. ParseState stays 1, and the fetcher is not busy.
        rig.model.ForceLoading = true;
        f.ParseState = 1;
        f.PageText.Reset("<TD hsid=1></TD>");
        for (int i = 0; i < 20; ++i)
            f.Tick();
        platform::ProcessEventsUntil([] { return false; }, 50);
        QCOMPARE(rig.site.Requests().size(), std::size_t(0));
        QCOMPARE(f.ParseState, 1);
        QVERIFY(!f.Busy);
        // Once loading ends and ParseState is cleared, a single Tick starts the request.
        rig.model.ForceLoading = false;
        f.ParseState = 0;
        f.Tick();
        QVERIFY(f.Busy);
        QVERIFY(platform::ProcessEventsUntil([&] { return rig.site.Requests().size() == 1; }, 20000));
    }

private:
    // Pads 0 to 9 with a leading zero: 5 gives "05", and 12 stays "12".
    static std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
    // Runs the whole page list within 60,000 ms of manual time.
    static void orchestratorTicks(TRig& rig) { QVERIFY(rig.RunAll(60000)); }
};

QTEST_MAIN(TestFetchAnalog)
#include "test_fetchanalog.moc"

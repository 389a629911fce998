// The SkyPerfecTV! and SkyPerfecTV!110 sheet fetchers against loopback
// stand-ins of the sites: the page list, the GET and POST requests, the
// sheet parsers with their midnight rules, station look-up and failing
// sheets.
#include "platform/Barrier.h"

#include <QtTest>

#include <stdexcept>

#include <memory>
#include <vector>

#include "FetchTestKit.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "net/WinSockHttpVClient.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvSchedule.h"

using namespace fetchtest;
using testhelpers::TFakeHttpFault;
using testhelpers::TFakeHttpRequest;
using testhelpers::TFakeSkyPerfectSite;
using testhelpers::TSkyProgramme;

namespace {

// Holds one fake sheet site, a program folder pointing at it, the model the schedule is stored
// into and the orchestrator that builds the fetchers. It also records what the chosen fetcher
// reports through its callbacks. Create must run before Parse or RunAll, since fetcher stays null
// until then.
struct TRig {
    TFakeSkyPerfectSite site;
    std::unique_ptr<TProgramFolder> folder;
    TTestModel model;
    TGetTvSchedule orchestrator;
    TGetTvCs* fetcher = nullptr;
    // Picks which of the orchestrator's two CS fetchers Create keeps and which sheet layout Sheet
    // builds.
    bool is110;
    // Counts OnError calls; errorCodes keeps their codes in the same order.
    int errors = 0;
    std::vector<int> errorCodes;   // the code of every OnError, in order
    int pagesRead = 0;
    std::vector<std::string> messages;

    explicit TRig(bool cs110) : site(cs110), is110(cs110)
    {
        site.Listen();
        // The folder's sites line carries the fake site's address, so the fetchers created from
        // this folder send their requests to the loopback site.
        folder = std::make_unique<TProgramFolder>(SitesLine(cs110 ? "SkyPerfecTV110" : "SkyPerfecTV", site.Address()));
        // The model is declared before the orchestrator, so it is destroyed after it and outlives
        // every fetcher that writes into it.
        orchestrator.DM = &model;
    }

    TGetTvCs& Create()
    {
        // The orchestrator creates both CS fetchers; pageListIsDayMajor checks that there are two.
        orchestrator.CreateFetchers();
        for (const auto& f : orchestrator.Fetchers) {
            auto* cs = dynamic_cast<TGetTvCs*>(f.get());
            // TGetTvCs110 is reached through a TGetTvCs pointer, so a TGetTvCs is the 110 fetcher
            // exactly when this cast succeeds; the one whose kind matches is110 is kept.
            if (cs && (dynamic_cast<TGetTvCs110*>(cs) != nullptr) == is110)
                fetcher = cs;
        }
        // Each handler only records, so a test reads counts and texts afterwards instead of
        // asserting inside a callback.
        fetcher->OnError = [this](TGetTvStanderd*, int code) {
            ++errors;
            errorCodes.push_back(code);
        };
        fetcher->OnPageRead = [this](TGetTvStanderd*) { ++pagesRead; };
        fetcher->OnMessage = [this](TGetTvStanderd*, const std::string& t) { messages.push_back(t); };
        return *fetcher;
    }

    bool RunAll(int maxMs = 120000)
    {
        orchestrator.Start();
        // Finishes when the page index has passed the last page and the fetcher is no longer busy.
        // The third callable reports whether the HTTP client still has a request open.
        return RunManual([this] { return fetcher->PageIndex >= fetcher->Pages.Count() && !fetcher->Busy; }, maxMs,
                         [this] { return fetcher->Client.Busy(); });
    }

    std::string Sheet(const std::vector<TSkyProgramme>& programmes, bool valid = true) const
    {
        // With valid false the fake site builds a sheet without its validity marker, which the
        // fetcher must treat as a failed page.
        return is110 ? TFakeSkyPerfectSite::Sheet110Page(programmes, valid)
                     : TFakeSkyPerfectSite::SheetPage(programmes, valid);
    }

    // Parses a sheet of station number on 14 December 2004 without the network.
    void Parse(int station, const std::string& body)
    {
        // Every parsed sheet is dated 14 December 2004. Times before midnight land on the 14th;
        // times past midnight land on the 15th.
        fetcher->PageDate = TDateTimeCtrl(2004, 12, 14, 9, 30, 0);
        fetcher->PageChannel = station;
        // Resetting LastHour before each sheet keeps an hour seen on an earlier Parse from
        // counting as a pass over midnight on this one.
        fetcher->LastHour = -1;
        // Feeds the body straight into the receive handler, which parses it and stores programmes
        // into the model, bypassing the request.
        fetcher->ClientReceive(body);
    }

    // "title start-stop" of every stored programme (Shift_JIS bytes).
    std::vector<std::string> Stored() const
    {
        std::vector<std::string> out;
        for (const auto& p : model.Schedule.Items)
            out.push_back(p->Title + " " + Stamp(p->Start).toStdString() + "-" + Stamp(p->Stop).toStdString());
        return out;
    }

    // Returns the first stored programme with exactly this title, or null. The pointer is owned by
    // the model's schedule and is valid while the rig lives.
    const TDataTvScheduleItem* Find(const std::string& title) const
    {
        for (const auto& p : model.Schedule.Items)
            if (p->Title == title)
                return p.get();
        return nullptr;
    }
};

// The times string goes to the fake site as it stands, so malformed rows such as "1x:00" or
// "25:00" can be served.
TSkyProgramme Prog(const std::string& times, const std::string& title, const std::string& comment = "")
{
    TSkyProgramme p;
    p.Times = times;
    p.Title = title;
    p.Comment = comment;
    return p;
}

}  // namespace

class TestFetchCs : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Under manual time the clock moves only when a test or RunManual advances it. Each test
        // starts at 14:05:30 on 14 December 2004.
        platform::SetManualTime(true);
        SetClock(2004, 12, 14, 14, 5, 30);
    }
    void cleanup()
    {
        // Restores the real clock and drops the test time, so a later test class does not inherit
        // a frozen "now".
        platform::SetManualTime(false);
        platform::ClearNowForTest();
    }

    // perStation is the number of pages expected for each visible station, and first is the stamp
    // of page 0.
    void pageListIsDayMajor_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("readDay");
        QTest::addColumn<int>("perStation");
        QTest::addColumn<QString>("first");
        QTest::newRow("afternoon, three days") << 14 << 3 << 3 << "2004/12/14 14:05";
        // At 02:05, before four o'clock, the run starts from the previous date. So three days ask
        // for four pages per station, the first being 13 December 02:05.
        QTest::newRow("before four, three days") << 2 << 3 << 4 << "2004/12/13 02:05";
        // Zero days ahead yields no pages at all.
        QTest::newRow("no day ahead") << 14 << 0 << 0 << "";
    }
    void pageListIsDayMajor()
    {
        QFETCH(int, hour);
        QFETCH(int, readDay);
        QFETCH(int, perStation);
        QFETCH(QString, first);
        SetClock(2004, 12, 14, hour, 5, 30);
        TRig rig(false);
        // Two entries share number 101 and count as one group. The station built with false is
        // left out, and number 201 in mode 2 belongs to the 110 fetcher. That leaves two groups,
        // 101 and 102.
        AddCsStation(rig.model.Channel, "A", 101, 1);
        AddCsStation(rig.model.Channel, "A again", 101, 1);
        AddCsStation(rig.model.Channel, "B", 102, 1);
        AddCsStation(rig.model.Channel, "hidden", 103, 1, false);
        AddCsStation(rig.model.Channel, "110", 201, 2);   // the other fetcher's
        rig.model.ReadDayValue = readDay;
        TGetTvCs& f = rig.Create();
        QCOMPARE(rig.orchestrator.Fetchers.size(), std::size_t(2));
        QCOMPARE(f.Groups.Count(), 2);
        f.PrepareRun();
        QCOMPARE(f.Pages.Count(), 2 * perStation);
        // Pages go day by day, alternating stations within a day. For example, page 3 is station
        // 102, one day after page 0.
        for (int i = 0; i < f.Pages.Count(); ++i) {
            const TGetTvReadItemCS* r = f.Pages.GetItem(i);
            QCOMPARE(r->Channel, i % 2 == 0 ? 101 : 102);
            TDateTimeCtrl day(f.Pages.GetItem(0)->DateTime);
            day.IncDay(i / 2);
            QCOMPARE(Stamp(r->DateTime), Stamp(day));
        }
        // The first stamp is only checked when there is a page to check.
        if (perStation)
            QCOMPARE(Stamp(f.Pages.GetItem(0)->DateTime), first);
    }

    void sheetRequestsCarryTheExactQueryAndForm()
    {
        for (bool cs110 : {false, true}) {
            TRig rig(cs110);
            AddCsStation(rig.model.Channel, "A", cs110 ? 201 : 101, cs110 ? 2 : 1);
            TGetTvCs& f = rig.Create();
            f.PrepareRun();
            // Each site kind is run once, over the network, for a single station and the current
            // day.
            QVERIFY(rig.RunAll());
            QCOMPARE(rig.site.BadQueries(), 0);
            std::string expected;
            if (!cs110) {
                // The SkyPerfecTV! sheet is a GET. The date is sent as month, day and year with
                // each hyphen percent-encoded as %2D.
                expected = "GET /prog/ProgramSheet?list=101&FROM=12%2D14%2D2004&x=87&y=14 HTTP/1.0\r\n"
                           "Host: " + rig.site.Address() + "\r\n"
                           "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
                           "Content-type: application/x-www-form-urlencoded\r\n\r\n";
            } else {
                // The SkyPerfecTV!110 sheet is a POST with the form in its body. Content-Length
                // counts only the body, and the expected bytes end with a further empty line after
                // it.
                const std::string body = "Decode=S&list=201&FROM=12%2D14%2D2004&submit=%20%95%5C%20%8E%A6%20";
                expected = "POST /prog110/ProgramSheet HTTP/1.0\r\n"
                           "Host: " + rig.site.Address() + "\r\n"
                           "Content-type: application/x-www-form-urlencoded\r\n"
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n\r\n";
            }
            // The whole request is compared byte for byte, headers and their order included.
            QCOMPARE(QByteArray::fromStdString(rig.site.Requests().at(0).Raw), QByteArray::fromStdString(expected));
            QCOMPARE(rig.pagesRead, 1);
            QVERIFY(f.Pages.GetItem(0)->Readed);
            // The first message names the source, the page's date and hour and the station; the
            // second reports that data arrived.
            QCOMPARE(rig.messages.at(0), f.SourceName + "から12月14日 14時" + (cs110 ? "201" : "101") + "を呼び出し");
            QCOMPARE(rig.messages.at(1), f.SourceName + "のデータを受信");
            QCOMPARE(f.SourceName, std::string(cs110 ? "スカパー! 110" : "スカパー"));
            // A sheet read in an earlier run is asked for again.
            f.PrepareRun();
            QVERIFY(f.Pages.GetItem(0)->Readed);
            QVERIFY(rig.RunAll());
            QCOMPARE(rig.site.SheetRequests().size(), std::size_t(2));
        }
    }

    void midnightMovesTheRestOfTheSheetToTheNextDay_data()
    {
        QTest::addColumn<bool>("cs110");
        QTest::newRow("SkyPerfecTV!") << false;
        QTest::newRow("SkyPerfecTV!110") << true;
    }
    void midnightMovesTheRestOfTheSheetToTheNextDay()
    {
        QFETCH(bool, cs110);
        TRig rig(cs110);
        AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
        rig.Create();
        // B runs 23:30 to 00:30, so its stop is the first time past midnight. From that row on,
        // start and stop times belong to the 15th.
        rig.Parse(101, rig.Sheet({Prog("22:00-22:30", "A"), Prog("22:30-22:45", "A2"), Prog("23:30-00:30", "B"),
                                  Prog("00:30-01:00", "C"), Prog("01:00-01:30", "D")}));
        QCOMPARE(rig.Stored(), (std::vector<std::string>{"A 2004/12/14 22:00-2004/12/14 22:30",
                                            "A2 2004/12/14 22:30-2004/12/14 22:45",
                                            "B 2004/12/14 23:30-2004/12/15 00:30",
                                            "C 2004/12/15 00:30-2004/12/15 01:00",
                                            "D 2004/12/15 01:00-2004/12/15 01:30"}));
        // No stored programme may end before it starts, which would happen if the stop stayed on
        // the 14th.
        for (const auto& p : rig.model.Schedule.Items)
            QVERIFY(p->Start.Compare(p->Stop) <= 0);
    }

    void sheetFieldsAndDroppedProgrammes()
    {
        for (bool cs110 : {false, true}) {
            TRig rig(cs110);
            // With ChannelTv 0, the stored ChTvEx still carries the station number 101.
            AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1)->ChannelTv = 0;
            rig.Create();
            // The rows cover several drop cases. The 休止 entry, an empty title and a title that is
            // only the free mark are left out. So are a stop of 25:00 and an unreadable stop.
            // Parsing still goes on to "Last".
            rig.Parse(101, rig.Sheet({Prog("06:00-07:00", "休止"), Prog("06:30-06:40", ""),
                                      Prog("06:50-07:00", "無料≫"), Prog("07:00-08:00", "無料≫Free", "one<br>two"),
                                      Prog("08:00-09:00", "Raw\r\nTitle", "  a\r\nb<BR>c "),
                                      Prog("09:00-25:00", "BadStop"), Prog("10:00-1x:00", "Unreadable"),
                                      Prog("11:00-12:00", "Last")}));
            QVERIFY2(!rig.Find("休止"), cs110 ? "110" : "cs");
            QVERIFY(!rig.Find("BadStop"));
            QVERIFY(!rig.Find("Unreadable"));
            QVERIFY(rig.Find("Last"));
            QVERIFY(!rig.Find(""));   // an empty title (also once the free mark is cut off) is no programme
            // On SkyPerfecTV! the free mark is cut from the title and sets the no-money flag. On
            // SkyPerfecTV!110 the title keeps the mark and the flag stays clear.
            const TDataTvScheduleItem* free = rig.Find(cs110 ? "無料≫Free" : "Free");
            QVERIFY(free);
            QCOMPARE(free->Status.GetStatus(tsTalkNoMoney).Flag, !cs110);
            // "<br>" in a comment becomes CRLF.
            QCOMPARE(free->Comment, std::string("one\r\ntwo"));
            // Genre 9 is expected on both sheets; only the SkyPerfecTV! sheet yields a genre name.
            QCOMPARE(int(free->Genre), 9);
            QCOMPARE(free->GenreName, std::string(cs110 ? "" : "映画"));
            QCOMPARE(free->ChTvEx, 101);
            // Line breaks inside a title are removed. The comment is trimmed and its raw CRLF
            // removed too, which gives "ab" before the break.
            const TDataTvScheduleItem* raw = rig.Find("RawTitle");
            QVERIFY(raw);
            // Only "<br>" makes a line break on the SkyPerfecTV! sheet; both
            // spellings on the SkyPerfecTV!110 sheet.
            QCOMPARE(raw->Comment, std::string(cs110 ? "ab\r\nc" : "ab<BR>c"));
        }
    }

    void unreadableStartEndsOnlyTheSkyPerfectSheet()
    {
        for (bool cs110 : {false, true}) {
            TRig rig(cs110);
            AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
            rig.Create();
            TSkyProgramme noHours = Prog("xx:00-08:00", "NoStart");
            noHours.HoursCell = false;
            // On SkyPerfecTV! an unreadable start ends the sheet, so "Later" is lost. On
            // SkyPerfecTV!110 the row is built without its hours cell and only that row is
            // skipped.
            rig.Parse(101, rig.Sheet({Prog("06:00-07:00", "First"), cs110 ? noHours : Prog("xx:00-08:00", "NoStart"),
                                      Prog("08:00-09:00", "Later")}));
            QVERIFY(rig.Find("First"));
            QVERIFY(!rig.Find("NoStart"));
            QCOMPARE(rig.Find("Later") != nullptr, cs110);
        }
    }

    // A sheet cut short has the SkyPerfecTV! validity marker (it stands
    // above the table) and the SkyPerfecTV!110 start marker: it counts as
    // received only with the end of its table, and nothing of it is stored.
    void sheetCutShortIsAFailedPage_data()
    {
        // The columns give the kind of sheet, the text the cut comes just before, and whether the
        // cut still leaves a complete sheet.
        QTest::addColumn<bool>("cs110");
        QTest::addColumn<QString>("cutBefore");   // the sheet ends right before this text
        QTest::addColumn<bool>("whole");
        // firstComment is extra comment text for the first programme.
        QTest::addColumn<QString>("firstComment");
        for (bool cs110 : {false, true}) {
            const char* kind = cs110 ? "SkyPerfecTV!110, " : "SkyPerfecTV!, ";
            // "nd title" lies inside "Second title", so the cut falls in the middle of the last
            // programme's title.
            QTest::newRow((std::string(kind) + "inside a title").c_str()) << cs110 << "nd title" << false << "";
            QTest::newRow((std::string(kind) + "between programmes").c_str()) << cs110 << "<tr>" << false << "";
            QTest::newRow((std::string(kind) + "before the table's end").c_str())
                << cs110 << "</table>" << false << "";
            // Only a cut after the table's end leaves a whole sheet.
            QTest::newRow((std::string(kind) + "after the table").c_str()) << cs110 << "</body>" << true << "";
        }
        QTest::newRow("SkyPerfecTV!110, before the end marker")
            << true << "<!--program sheet table ends" << false << "";
        // A table inside the first comment ends before the cut: a programme
        // cell after the last table end found is no end of the sheet.
        QTest::newRow("SkyPerfecTV!, a programme after a table's end")
            << false << "nd title" << false << "<table><tr><td>x</td></tr></table>";
    }
    void sheetCutShortIsAFailedPage()
    {
        QFETCH(bool, cs110);
        QFETCH(QString, cutBefore);
        QFETCH(bool, whole);
        QFETCH(QString, firstComment);
        TRig rig(cs110);
        AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
        TGetTvCs& f = rig.Create();
        const std::string sheet = rig.Sheet(
            {Prog("06:00-07:00", "First", firstComment.toStdString()), Prog("07:00-08:00", "Second title")});
        const std::string cut = cutBefore.toStdString();
        // The last occurrence for a row (before the second programme), the
        // first one after the last programme for the table's end.
        const std::size_t at = cut == "<tr>" || cut == "nd title" ? sheet.rfind(cut) : sheet.find(cut);
        QVERIFY(at != std::string::npos);
        // The sheet is fed only up to the cut.
        rig.Parse(101, sheet.substr(0, at));
        // A sheet that is cut stores nothing, raises no page-read event and leaves the fetcher
        // waiting to retry.
        QCOMPARE(rig.model.Schedule.Items.Count(), whole ? 2 : 0);
        QCOMPARE(rig.pagesRead, whole ? 1 : 0);
        QCOMPARE(f.RetryWaiting(), !whole);
    }

    // Over the network: the sheet arrives cut short once (the connection
    // closes early; the site sends no length), is asked for again and is
    // then stored whole, not with the cut title of the first answer.
    void sheetCutShortIsFetchedAgainAndStoredWhole()
    {
        for (bool cs110 : {false, true}) {
            TRig rig(cs110);
            AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
            // One day ahead at 14:05 makes a single page for the one station.
            rig.model.ReadDayValue = 1;
            TGetTvCs& f = rig.Create();
            const std::string sheet = rig.Sheet({Prog("06:00-07:00", "First"), Prog("07:00-08:00", "Second title")});
            int asked = 0;
            // The first answer ends inside "Second title". The second answer is the whole sheet.
            rig.site.Sheets = [&](const TFakeHttpRequest&) {
                return ++asked == 1 ? sheet.substr(0, sheet.rfind("nd title")) : sheet;
            };
            f.PrepareRun();
            QCOMPARE(f.Pages.Count(), 1);
            QVERIFY(rig.RunAll());
            // Exactly one retry, with no error reported, and the title is stored whole rather than
            // as the cut "Seco".
            QCOMPARE(asked, 2);
            QCOMPARE(rig.errors, 0);
            QVERIFY(f.Pages.GetItem(0)->Readed);
            QCOMPARE(rig.model.Schedule.Items.Count(), 2);
            QVERIFY2(rig.Find("Second title"), cs110 ? "110" : "cs");
        }
    }

    void sheetParseStopsAfterTheLastTimeCell()
    {
        // The last comment looks like a time: it must not be read as another
        // programme again and again.
        TRig rig(false);
        AddCsStation(rig.model.Channel, "A", 101, 1);
        rig.Create();
        // The comment of the last programme reads "12:30-13:00". Exactly two items must come out,
        // so the parse does not keep reading that comment as a further time cell.
        rig.Parse(101, rig.Sheet({Prog("06:00-07:00", "One"), Prog("07:00-08:00", "Two", "12:30-13:00")}));
        QCOMPARE(rig.model.Schedule.Items.Count(), 2);
    }

    void programmesGoToTheStationOfTheirSource()
    {
        {
            // SkyPerfecTV!: only a Mode 1 station of the number takes them.
            TRig rig(false);
            // Number 101 exists only as a mode 2 station, so a SkyPerfecTV! sheet for 101 stores
            // nothing. Station 102 has a different number.
            AddCsStation(rig.model.Channel, "110 twin", 101, 2);
            AddCsStation(rig.model.Channel, "other", 102, 1);
            rig.Create();
            rig.Parse(101, rig.Sheet({Prog("06:00-07:00", "Lost")}));
            QCOMPARE(rig.model.Schedule.Items.Count(), 0);
        }
        {
            // SkyPerfecTV!110: the Mode 2 station first, else any of the number.
            TRig rig(true);
            // Station 201 exists in both modes. Own ends up with ChannelTv 7, which shows the mode
            // 2 station is preferred.
            AddCsStation(rig.model.Channel, "cs twin", 201, 1)->ChannelTv = 0;
            AddCsStation(rig.model.Channel, "110", 201, 2)->ChannelTv = 7;
            // Station 202 exists only in mode 1, so Fallback takes its ChannelTv 8. Station 203
            // has no station at all, so Nowhere is dropped.
            AddCsStation(rig.model.Channel, "cs only", 202, 1)->ChannelTv = 8;
            rig.Create();
            rig.Parse(201, rig.Sheet({Prog("06:00-07:00", "Own")}));
            rig.Parse(202, rig.Sheet({Prog("06:00-07:00", "Fallback")}));
            rig.Parse(203, rig.Sheet({Prog("06:00-07:00", "Nowhere")}));
            QCOMPARE(rig.Find("Own")->ChTv, 7);
            QCOMPARE(rig.Find("Fallback")->ChTv, 8);
            QVERIFY(!rig.Find("Nowhere"));
        }
    }

    void episodesOfASheetProgrammeAreStoredApart()
    {
        TRig rig(false);
        AddCsStation(rig.model.Channel, "A", 101, 1);
        rig.Create();
        // The title "#1,2" names two episodes. The 60-minute slot is split evenly into 19:00-19:30
        // and 19:30-20:00, and each part is stored under the bare title.
        rig.Parse(101, rig.Sheet({Prog("19:00-20:00", "アニメ#1,2", "#1 Foo<br>#2 Bar<br>(【全26話】)")}));
        QCOMPARE(rig.Stored(),
                 (std::vector<std::string>{"アニメ 2004/12/14 19:00-2004/12/14 19:30", "アニメ 2004/12/14 19:30-2004/12/14 20:00"}));
        // The second episode keeps its own "#2" line and the trailing line, not the "#1" line.
        QCOMPARE(rig.model.Schedule.Items.GetItem(1)->Comment, std::string("#2 Bar\r\n(【全26話】)"));
    }

    void aFailingSheetIsPassedOverAndLaterSheetsAreStillStored_data()
    {
        QTest::addColumn<bool>("cs110");
        // Four rows cover the cases: a sheet without its marker for each site kind, a reset
        // connection for SkyPerfecTV! and an empty closed connection for SkyPerfecTV!110.
        QTest::addColumn<int>("fault");   // TFakeHttpFault, or -1 for a sheet without its marker
        QTest::newRow("SkyPerfecTV!, no marker") << false << -1;
        QTest::newRow("SkyPerfecTV!110, no table") << true << -1;
        QTest::newRow("SkyPerfecTV!, reset") << false << int(TFakeHttpFault::Reset);
        QTest::newRow("SkyPerfecTV!110, closed") << true << int(TFakeHttpFault::CloseEmpty);
    }
    void aFailingSheetIsPassedOverAndLaterSheetsAreStillStored()
    {
        QFETCH(bool, cs110);
        QFETCH(int, fault);
        TRig rig(cs110);
        AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
        AddCsStation(rig.model.Channel, "B", 102, cs110 ? 2 : 1);
        rig.model.ReadDayValue = 2;
        TGetTvCs& f = rig.Create();
        f.PrepareRun();
        // Two stations over two days give four pages: 101 and 102 on the 14th, then 101 and 102 on
        // the 15th.
        QCOMPARE(f.Pages.Count(), 4);
        // Only the first page, station 101 on the 14th, fails.
        auto failing = [](const TFakeHttpRequest& r) { return r.Param("list") == "101" && r.Param("FROM") == "12-14-2004"; };
        if (fault >= 0)
            rig.site.FaultFor = [=](const TFakeHttpRequest& r) {
                return failing(r) ? TFakeHttpFault(fault) : TFakeHttpFault::None;
            };
        else
            rig.site.SetSheet(101, "12-14-2004", rig.Sheet({Prog("06:00-07:00", "Broken")}, false));
        rig.site.SetSheet(102, "12-14-2004", rig.Sheet({Prog("06:00-07:00", "B today")}));
        rig.site.SetSheet(101, "12-15-2004", rig.Sheet({Prog("06:00-07:00", "A tomorrow")}));
        QVERIFY(rig.RunAll());
        int attempts = 0;
        for (const auto& r : rig.site.Requests())
            attempts += failing(r) ? 1 : 0;
        // The failing page is asked for three times and raises one error in total, after the last
        // attempt.
        QCOMPARE(attempts, 3);
        QCOMPARE(rig.errors, 1);
        QVERIFY(!f.Pages.GetItem(0)->Readed);
        QVERIFY(f.Pages.GetItem(1)->Readed && f.Pages.GetItem(2)->Readed && f.Pages.GetItem(3)->Readed);
        QVERIFY(!rig.Find("Broken"));
        QVERIFY(rig.Find("B today"));
        QVERIFY(rig.Find("A tomorrow"));
        // The three attempts plus one request for each of the other three pages make six requests.
        QCOMPARE(rig.site.Requests().size(), std::size_t(3 + 3));
    }

    // A sheet site that answers no request: after three sheets passed over
    // the fetcher gives the site up with one error for it, and sends nothing
    // more in this run.
    void aSiteThatAlwaysFailsIsGivenUp_data()
    {
        QTest::addColumn<bool>("cs110");
        QTest::newRow("SkyPerfecTV!") << false;
        QTest::newRow("SkyPerfecTV!110") << true;
    }
    void aSiteThatAlwaysFailsIsGivenUp()
    {
        QFETCH(bool, cs110);
        TRig rig(cs110);
        AddCsStation(rig.model.Channel, "A", 101, cs110 ? 2 : 1);
        AddCsStation(rig.model.Channel, "B", 102, cs110 ? 2 : 1);
        rig.model.ReadDayValue = 3;
        // Every request closes with no answer.
        rig.site.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::CloseEmpty; };
        TGetTvCs& f = rig.Create();
        f.PrepareRun();
        // There must be more pages than the give-up limit, so that giving up, rather than running
        // out of pages, is what stops the fetcher.
        QVERIFY(f.Pages.Count() > TGetTvStanderd::kSiteGiveUps);
        rig.orchestrator.Start();
        auto inFlight = [&] { return f.Client.Busy(); };
        // The clock runs under manual time for up to ten minutes until the fetcher reports it has
        // given up on the site.
        QVERIFY(RunManual([&] { return f.SiteGivenUp(); }, 10 * 60 * 1000, inFlight));
        // Each passed-over page was tried the full number of attempts.
        const std::size_t sent = std::size_t(TGetTvStanderd::kSiteGiveUps * TGetTvStanderd::kRecordAttempts);
        QCOMPARE(rig.site.Requests().size(), sent);
        const int noAnswer = TWinSockHttpVClient::kErrorNoAnswer;
        // One no-answer error is expected for each passed-over page, then one site-given-up error.
        QCOMPARE(rig.errorCodes, (std::vector<int>{noAnswer, noAnswer, noAnswer, kTvErrorSiteGivenUp}));
        // The page index stops at the page after the last one passed over.
        QCOMPARE(f.PageIndex, TGetTvStanderd::kSiteGiveUps);

        // An hour later nothing more has been sent or raised.
        RunManual([] { return false; }, 60 * 60 * 1000, inFlight, nullptr, 60000);
        QCOMPARE(rig.site.Requests().size(), sent);
        QCOMPARE(rig.errors, TGetTvStanderd::kSiteGiveUps + 1);
        // After giving up, the fetcher is idle and no page is marked read.
        QVERIFY(!f.Busy);
        for (int i = 0; i < f.Pages.Count(); ++i)
            QVERIFY(!f.Pages.GetItem(i)->Readed);
    }

    // A page-read handler that throws is reported and the sheet is not
    // fetched again: the run goes on to the next sheet.
    void aThrowingPageReadHandlerDoesNotRepeatTheSheet()
    {
        SetClock(2004, 12, 14, 14, 5, 30);
        TRig rig(false);
        AddCsStation(rig.model.Channel, "A", 101, 1);
        rig.model.ReadDayValue = 2;
        TGetTvCs& f = rig.Create();
        int reports = 0;
        // Each exception escaping the handler goes to this reporter, which counts it.
        platform::SetExceptionReporter([&](const std::string&) { ++reports; });
        f.OnPageRead = [&](TGetTvStanderd*) {
            ++rig.pagesRead;
            throw std::runtime_error("handler");
        };
        f.PrepareRun();
        QVERIFY(f.Pages.Count() > 1);
        QVERIFY(rig.RunAll());
        // The reporter captures a local by reference, so it is removed before the test returns.
        platform::SetExceptionReporter(nullptr);
        // Each page is read once and reported once, and the site sees exactly one request per
        // page, so a throw does not cause a repeat.
        QCOMPARE(rig.pagesRead, f.Pages.Count());
        QCOMPARE(reports, f.Pages.Count());
        QCOMPARE(int(rig.site.Requests().size()), f.Pages.Count());
    }

    void aSilentSiteEndsInAFailureNotABusyFetcher()
    {
        TRig rig(false);
        AddCsStation(rig.model.Channel, "A", 101, 1);
        // The site accepts the request but never answers.
        rig.site.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::Silent; };
        TGetTvCs& f = rig.Create();
        f.PrepareRun();
        // The first tick sends the request and leaves the fetcher busy.
        f.Tick();
        QVERIFY(f.Busy);
        // Real events are processed until the loopback site has the request.
        QVERIFY(platform::ProcessEventsUntil([&] { return rig.site.Requests().size() == 1; }, 20000));
        f.Tick();   // busy: no second request
        // The manual clock moves 60.3 s ahead. The fetcher must then stop being busy without any
        // real waiting.
        platform::AdvanceManualTime(60300);
        QVERIFY(platform::ProcessEventsUntil([&] { return !f.Busy; }, 20000));
        // The silent page ends as a failure waiting for a retry, and no second request has been
        // sent.
        QVERIFY(f.RetryWaiting());
        QCOMPARE(rig.site.Requests().size(), std::size_t(1));
    }
};

// QTEST_MAIN supplies main(). The test class is declared with Q_OBJECT in this .cpp, so the
// generated moc file is included at the end.
QTEST_MAIN(TestFetchCs)
#include "test_fetchcs.moc"

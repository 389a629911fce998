// The joins between programmes and reservations: a reservation built from a
// programme for one recorder, and the reservations of all recorders that
// cover a programme.
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvScheduleItem.h"

using namespace apptest;
using fetchtest::TProgramFolder;

namespace {

// Medium kinds used both by the channel options and by the broadcast media, so a channel's kind
// selects its medium.
enum { kUVA = 1, kBSA = 2, kCS = 4 };   // medium kinds of the channel options

// Two recorders: "A" maps NHK (1, -1) to line "1", the CS station (0, 101)
// to "C101" and station (2, -1) to a line none of its options has; "B" maps
// NHK to "011" and lists no broadcast media.
struct TRig {
    // folder is declared before dm, so it exists while dm is built and is destroyed after it.
    TProgramFolder folder;
    TDM dm;

    TRig()
    {
        TDataConfigRd& rd = dm.Config->ConfigRd;
        // NHK (1, -1) is mapped twice, to "1" then to "99". The terrestrial row expects "1", so
        // the first mapping of a station is used. Line "55" has no channel option.
        TDataConfigRdItem* a = AddRecorder(rd, "A", "RD-X5", "127.0.0.1", 1,
                                           {{1, -1, "1"}, {0, 101, "C101"}, {1, -1, "99"}, {2, -1, "55"}});
        AddChannelOption(a->Info, "NHK総合", "1", kUVA);
        AddChannelOption(a->Info, "CS101", "C101", kCS);
        AddChannelOption(a->Info, "Other", "7", kUVA);
        // Media by kind: a UVA channel takes "UV" and a CS channel takes "CSA".
        for (auto [value, kind] : {std::pair<const char*, int>{"BSA", kBSA}, {"UV", kUVA}, {"CSA", kCS}}) {
            TDataRdRecReserveChannelItem* m = a->Info.BCMedhia.Items.Add();
            m->Value = value;
            m->Mode = static_cast<std::uint8_t>(kind);
        }
        // Genre 2 has two values, "12" and "40", and the test expects 12, the first. Genre 3's
        // value "abc" is not numeric, and the satellite row expects 0 for it.
        for (auto [value, genre] : {std::pair<const char*, int>{"12", 2}, {"abc", 3}, {"40", 2}}) {
            TDataRdRecReserveGenreItem* g = a->Info.Genre.Items.Add();
            g->Value = value;
            g->Mode = static_cast<std::uint8_t>(genre);
        }
        // B maps NHK to "011" and has one option but no media, so a reservation for it keeps its
        // old medium.
        TDataConfigRdItem* b = AddRecorder(rd, "B", "RD-XD91", "127.0.0.1", 1, {{1, -1, "011"}});
        AddChannelOption(b->Info, "ＮＨＫ", "011", kUVA);
        dm.DataRd->SetConfig(rd, dm.Define->DefineRd);
    }

    // The stop takes the start's date and only its own hour and minute. A stop such as 0:30 after
    // a 23:30 start therefore lies on the start's date, and the coverage rows rely on such a stop
    // meaning the next day. The mode is passed straight to SetMode.
    TDataRdRecReserveItem* Reserve(int recorder, const std::string& channel, const TDateTimeCtrl& start,
                                   int stopHour, int stopMinute, int mode, const std::string& title = "r")
    {
        auto r = std::make_unique<TDataRdRecReserveItem>();
        r->Title = title;
        r->Channel = channel;
        r->DateTime.DateTimeStart.Assign(start);
        r->DateTime.DateTimeStart.SetMode(mode);
        r->DateTime.DateTimeStop.Assign(start);
        r->DateTime.DateTimeStop.Hour = stopHour;
        r->DateTime.DateTimeStop.Minute = stopMinute;
        return dm.DataRd->Items.GetItem(recorder)->RecReserve->Items.Add(std::move(r));
    }

    // Reports the titles in the order found. A return value that disagrees with whether the list
    // is empty adds "<flag wrong>", so one comparison checks both.
    std::vector<std::string> Covering(const TDataTvScheduleItem& p)
    {
        TDataRdRecReserveItemsEx found;
        const bool any = dm.GetRdRecReserves(found, p);
        std::vector<std::string> titles;
        for (TDataRdRecReserveItem* r : found) titles.push_back(r->Title);
        if (any != !titles.empty()) titles.push_back("<flag wrong>");
        return titles;
    }
};

// A programme of NHK (1, -1).
struct TNhkProgramme : TDataTvScheduleItem {
    TNhkProgramme(const TDateTimeCtrl& start, const TDateTimeCtrl& stop)
    {
        SetProgramme(*this, 1, -1, start, stop, "番組");
    }
};

// Formats as "yyyy/MM/dd hh:mm", the form of the expected strings in the rows.
QString Stamp(const TDateTimeCtrl& t)
{
    return fetchtest::Stamp(t);
}

}  // namespace

class TestDMJoins : public QObject {
    Q_OBJECT

private slots:
    // The held clock fixes the week used to expand repeating reservations.
    void init() { HoldClock(2004, 5, 3, 12, 0); }
    void cleanup() { ReleaseClock(); }

    // Title, times and the extension mark.
    void reservationFromProgramme_data()
    {
        QTest::addColumn<int>("talkNo");
        QTest::addColumn<int>("sh");
        QTest::addColumn<int>("sm");
        QTest::addColumn<int>("eh");
        QTest::addColumn<int>("em");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        // title: what follows the programme's title in the reservation's.
        QTest::newRow("plain") << 0 << 20 << 0 << 21 << 54 << false << "" << "2004/05/07 20:00" << "2004/05/07 21:54";
        QTest::newRow("episode 12") << 12 << 20 << 0 << 21 << 0 << false << " #12" << "2004/05/07 20:00" << "2004/05/07 21:00";
        QTest::newRow("past midnight") << 0 << 23 << 30 << 0 << 30 << false << "" << "2004/05/07 23:30" << "2004/05/07 00:30";
        QTest::newRow("extended") << 3 << 20 << 0 << 21 << 54 << true << " #3" << "2004/05/07 20:00" << "2004/05/07 22:24";
        QTest::newRow("extended over midnight") << 0 << 23 << 0 << 23 << 45 << true << "" << "2004/05/07 23:00" << "2004/05/08 00:15";
    }
    void reservationFromProgramme()
    {
        QFETCH(int, talkNo);
        QFETCH(int, sh);
        QFETCH(int, sm);
        QFETCH(int, eh);
        QFETCH(int, em);
        QFETCH(bool, extended);
        QFETCH(QString, title);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        TRig rig;
        TDataTvScheduleItem p;
        TDateTimeCtrl stopAt(2004, 5, 7, eh, em);
        // Puts the programme's own stop on the next day when it ends after midnight.
        if (eh < sh) stopAt.IncDay(1);
        SetProgramme(p, 1, -1, TDateTimeCtrl(2004, 5, 7, sh, sm), stopAt, "ドラマ");
        p.TalkNo = talkNo;
        p.Genre = 2;
        p.Comment = "一行目\r\n二行目";
        p.Status.GetStatus(tsExtended).Flag = extended;

        TDataRdRecReserveItem r;
        // Folder and the start's seconds are fields the programme has no value for. The test
        // expects both to survive.
        r.Folder = "keep";
        r.DateTime.DateTimeStart.Second = 17;
        QVERIFY(rig.dm.SetRdRecReserve(r, p, 0));
        QVERIFY(r.Execution);
        QCOMPARE(r.Title, std::string("ドラマ") + title.toStdString());
        QCOMPARE(Stamp(r.DateTime.DateTimeStart), start);
        QCOMPARE(Stamp(r.DateTime.DateTimeStop), stop);
        QCOMPARE(r.DateTime.DateTimeStart.Second, 17);
        // Genre 2 maps to recorder A's first value for it, "12".
        QCOMPARE(r.Genre, 12);
        QCOMPARE(r.Comment, p.Comment);
        QCOMPARE(r.Folder, std::string("keep"));
    }

    // The repeat flags of a one-time reservation follow the date set.
    void oneTimeReservationFlagsItsWeekday()
    {
        TRig rig;
        TDataRdRecReserveItem r;
        // The reservation starts out dated Monday, 3 May.
        r.DateTime.DateTimeStart.Assign(TDateTimeCtrl(2004, 5, 3));   // a Monday
        r.DateTime.DateTimeStart.SetMode(0);
        // Friday 7 May 2004.
        QVERIFY(rig.dm.SetRdRecReserve(r, TNhkProgramme(TDateTimeCtrl(2004, 5, 7, 20, 0), TDateTimeCtrl(2004, 5, 7, 21, 0)), 0));
        const auto& w = r.DateTime.DateTimeStart.Weekdays;
        // Weekdays runs from 1 (Sunday) to 7 (Saturday). Only 6, Friday 7 May, is set.
        for (int d = 1; d <= 7; ++d) QCOMPARE(w[static_cast<size_t>(d)], d == 6);
        QCOMPARE(int(r.DateTime.DateTimeStart.Mode), 0);
        // A weekly mode keeps its own row.
        r.DateTime.DateTimeStart.SetMode(10);
        QVERIFY(rig.dm.SetRdRecReserve(r, TNhkProgramme(TDateTimeCtrl(2004, 5, 8, 20, 0), TDateTimeCtrl(2004, 5, 8, 21, 0)), 0));
        QCOMPARE(int(r.DateTime.DateTimeStart.Mode), 10);
        QVERIFY(!r.DateTime.DateTimeStart.Weekdays[7]);
        QVERIFY(r.DateTime.DateTimeStart.Weekdays[2]);
    }

    // Channel and medium through the map and the option set; what is not
    // mapped keeps its value.
    void channelAndMedium_data()
    {
        QTest::addColumn<int>("recorder");
        QTest::addColumn<int>("chTv");
        QTest::addColumn<int>("chEx");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("channelStr");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<int>("genreValue");
        // Terrestrial gets line "1", medium "UV" and genre 12. Satellite gets "C101", "CSA" and 0
        // for "abc". An unmapped station and genre 7 keep every old value, and the rows expect 9
        // for the genre. Station 2 takes line "55" but keeps the medium. Recorder B sets "011" but
        // has no medium to give.
        QTest::newRow("terrestrial") << 0 << 1 << -1 << 2 << "1" << "UV" << 12;
        QTest::newRow("satellite") << 0 << 0 << 101 << 3 << "C101" << "CSA" << 0;
        QTest::newRow("station not mapped") << 0 << 5 << -1 << 7 << "old" << "oldMedium" << 9;
        QTest::newRow("line not among the options") << 0 << 2 << -1 << 2 << "55" << "oldMedium" << 12;
        QTest::newRow("no medium of the channel's kind") << 1 << 1 << -1 << 2 << "011" << "oldMedium" << 9;
    }
    void channelAndMedium()
    {
        QFETCH(int, recorder);
        QFETCH(int, chTv);
        QFETCH(int, chEx);
        QFETCH(int, genre);
        QFETCH(QString, channelStr);
        QFETCH(QString, medium);
        QFETCH(int, genreValue);
        TRig rig;
        // Checks the precondition that row depends on: B has no medium to choose.
        if (recorder == 1) {
            // B's channel option has the line, but B lists no medium of its kind.
            QCOMPARE(rig.dm.DataRd->Items.GetItem(1)->GetRd->GetInfo()->BCMedhia.Items.Count(), 0);
        }
        TDataTvScheduleItem p;
        SetProgramme(p, chTv, chEx, TDateTimeCtrl(2004, 5, 7, 20, 0), TDateTimeCtrl(2004, 5, 7, 21, 0), "t");
        p.Genre = static_cast<TTvGenre>(genre);
        p.Comment = "c";
        TDataRdRecReserveItem r;
        r.ChannelStr = "old";
        r.BCMedhiaStr = "oldMedium";
        QVERIFY(rig.dm.SetRdRecReserve(r, p, recorder));
        QCOMPARE(QString::fromStdString(r.ChannelStr), channelStr);
        QCOMPARE(QString::fromStdString(r.BCMedhiaStr), medium);
        QCOMPARE(r.Genre, genreValue);
        // Title, comment and stop come from the programme, whatever happens to the channel.
        QCOMPARE(r.Title, std::string("t"));
        QCOMPARE(r.Comment, std::string("c"));
        QCOMPARE(Stamp(r.DateTime.DateTimeStop), QString("2004/05/07 21:00"));
    }

    void unknownRecorderChangesNothing()
    {
        TRig rig;
        TDataRdRecReserveItem r;
        const TNhkProgramme p(TDateTimeCtrl(2004, 5, 7, 20, 0), TDateTimeCtrl(2004, 5, 7, 21, 0));
        // Only recorders 0 and 1 exist. An index outside them returns false and leaves the
        // reservation untouched.
        QVERIFY(!rig.dm.SetRdRecReserve(r, p, 2));
        QVERIFY(!rig.dm.SetRdRecReserve(r, p, -1));
        QVERIFY(!r.Execution);
        QVERIFY(r.Title.empty());
    }

    // Which reservations cover a programme of 20:00-21:00 on Friday 7 May.
    void coveringReservations_data()
    {
        QTest::addColumn<int>("startDay");
        QTest::addColumn<int>("sh");
        QTest::addColumn<int>("sm");
        QTest::addColumn<int>("eh");
        QTest::addColumn<int>("em");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("covers");
        // A reservation covers the programme when their spans overlap. Merely touching at 20:00 or
        // 21:00 does not count. A repeating reservation covers by weekday and time whatever its
        // date, even one weeks after the programme; the Friday, Thursday, Monday-to-Friday and
        // daily modes are 6, 5, 10 and 8.
        QTest::newRow("same slot, one time") << 7 << 20 << 0 << 21 << 0 << 0 << true;
        QTest::newRow("one time on another day") << 6 << 20 << 0 << 21 << 0 << 0 << false;
        QTest::newRow("starts inside the programme") << 7 << 20 << 30 << 22 << 0 << 0 << true;
        QTest::newRow("ends at the programme's start") << 7 << 19 << 0 << 20 << 0 << 0 << false;
        QTest::newRow("starts at the programme's stop") << 7 << 21 << 0 << 22 << 0 << 0 << false;
        QTest::newRow("inside a longer programme") << 7 << 20 << 10 << 20 << 50 << 0 << true;
        QTest::newRow("weekly on Friday, dated weeks later") << 28 << 20 << 0 << 21 << 0 << 6 << true;
        QTest::newRow("weekly on Thursday") << 6 << 20 << 0 << 21 << 0 << 5 << false;
        QTest::newRow("Monday to Friday") << 3 << 20 << 0 << 21 << 0 << 10 << true;
        QTest::newRow("daily, ending at the programme's start") << 3 << 19 << 0 << 20 << 0 << 8 << false;
    }
    void coveringReservations()
    {
        QFETCH(int, startDay);
        QFETCH(int, sh);
        QFETCH(int, sm);
        QFETCH(int, eh);
        QFETCH(int, em);
        QFETCH(int, mode);
        QFETCH(bool, covers);
        TRig rig;
        rig.Reserve(0, "NHK総合", TDateTimeCtrl(2004, 5, startDay, sh, sm), eh, em, mode, "hit");
        const TNhkProgramme p(TDateTimeCtrl(2004, 5, 7, 20, 0), TDateTimeCtrl(2004, 5, 7, 21, 0));
        QCOMPARE(rig.Covering(p), covers ? std::vector<std::string>{"hit"} : std::vector<std::string>{});
    }

    // The answer does not depend on the occurrences a view expanded last:
    // a programme weeks after the reservation was added is still covered,
    // and a stale expansion elsewhere is ignored and left alone.
    void occurrencesComputedForTheProgramme()
    {
        TRig rig;
        // A daily reservation from 23:30 to 0:30 the next day.
        TDataRdRecReserveItem* r = rig.Reserve(0, "NHK総合", TDateTimeCtrl(2004, 5, 3, 23, 30), 0, 30, 8, "daily");
        // Adding it expanded seven occurrences, starting from the held clock, to cover one week.
        QCOMPARE(r->DateTime.Items.Count(), 7);   // expanded from now over a week when added
        // 15 June, 00:00-00:20: inside the occurrence that began on 14 June.
        const TNhkProgramme late(TDateTimeCtrl(2004, 6, 15, 0, 0), TDateTimeCtrl(2004, 6, 15, 0, 20));
        // 15 June lies far past those seven occurrences yet is covered, so occurrences are
        // computed for the programme asked about.
        QCOMPARE(rig.Covering(late), std::vector<std::string>{"daily"});
        r->DateTime.Items.Clear();   // as if a view had expanded elsewhere
        const TNhkProgramme soon(TDateTimeCtrl(2004, 5, 4, 23, 30), TDateTimeCtrl(2004, 5, 5, 0, 0));
        QCOMPARE(rig.Covering(soon), std::vector<std::string>{"daily"});
        // The lookup leaves the reservation's own occurrence list as it found it.
        QCOMPARE(r->DateTime.Items.Count(), 0);
    }

    // Every recorder mapping the station adds its reservations, in recorder
    // and list order; a reservation on another channel of the recorder, or
    // whose channel the recorder's options lack, is not one of them.
    void recordersAndChannels()
    {
        TRig rig;
        const TDateTimeCtrl at(2004, 5, 7, 20, 0);
        // B's reservation is added first, but the results list A's before it: recorder order comes
        // first, then list order.
        rig.Reserve(1, "ＮＨＫ", at, 21, 0, 0, "B1");
        rig.Reserve(0, "NHK総合", at, 21, 0, 0, "A1");
        // "Other" is A's option for line "7", not NHK's line, and "unknown" matches no option.
        // Neither covers.
        rig.Reserve(0, "Other", at, 21, 0, 0, "A other channel");
        rig.Reserve(0, "unknown", at, 21, 0, 0, "A unknown channel");
        // A2 ends at 20:30, still overlapping the programme.
        rig.Reserve(0, "NHK総合", at, 20, 30, 0, "A2");
        rig.Reserve(0, "CS101", at, 21, 0, 0, "A satellite");
        const TNhkProgramme p(at, TDateTimeCtrl(2004, 5, 7, 21, 0));
        QCOMPARE(rig.Covering(p), (std::vector<std::string>{"A1", "A2", "B1"}));

        TDataTvScheduleItem cs;
        SetProgramme(cs, 0, 101, at, TDateTimeCtrl(2004, 5, 7, 21, 0), "cs");
        // Only A maps station (0, 101).
        QCOMPARE(rig.Covering(cs), std::vector<std::string>{"A satellite"});
        TDataTvScheduleItem unmapped;
        SetProgramme(unmapped, 3, -1, at, TDateTimeCtrl(2004, 5, 7, 21, 0), "x");
        // No recorder maps station 3, so nothing covers it.
        QCOMPARE(rig.Covering(unmapped), std::vector<std::string>{});
    }

    void listIsEmptiedFirst()
    {
        TRig rig;
        TDataRdRecReserveItem stray;
        TDataRdRecReserveItemsEx found;
        // The list starts out holding a reservation from no recorder, and the call must remove it.
        found.Add(&stray);
        // No reservations exist, so the result is false and the list is left empty.
        QVERIFY(!rig.dm.GetRdRecReserves(found, TNhkProgramme(TDateTimeCtrl(2004, 5, 7, 20, 0), TDateTimeCtrl(2004, 5, 7, 21, 0))));
        QCOMPARE(found.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDMJoins)
#include "test_dm_joins.moc"

// The grid data: station buckets of programmes and reservations, the station
// look-up of a reservation through its recorder, removal by identity, the
// cell geometry and the hit test.
#include <QtTest>

#include "GridTestKit.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using gridtest::TModel;

// Lets TDateTimeCtrl values travel as QTest data columns, which itemRectangles_data needs for its
// times.
Q_DECLARE_METATYPE(TDateTimeCtrl)

namespace {

// The held clock's time, used as the base of most itemRectangles rows.
const TDateTimeCtrl kNine(2004, 5, 3, 9, 0);

using gridtest::At;

// "tv/ex:programmes:reservations" per bucket.
QString Buckets(const TPanelTvProgramColumnData& d)
{
    QStringList parts;
    for (int b = 0; b < d.Items.Count(); ++b) {
        const TPanelTvProgramColumnDataChannelItem* k = d.Items.GetItem(b);
        // Each bucket reads "tv/ex:programmes:reservations"; for example "2/-1:1:0" is station (2,
        // -1) with one programme and no reservation.
        parts << QString("%1/%2:%3:%4")
                     .arg(k->ChannelTv)
                     .arg(k->ChannelEx)
                     .arg(k->Schedules.Count())
                     .arg(k->RecReserves.Count());
        // Each bucket keeps one cell per programme and one per reservation. A length mismatch is
        // written into the result, so every comparison catches it.
        if (static_cast<int>(k->ScheduleCells.size()) != k->Schedules.Count() ||
            static_cast<int>(k->RecReserveCells.size()) != k->RecReserves.Count())
            parts << "<cells out of step>";
    }
    return parts.join(' ');
}

// Two stations, (1, -1) and (2, -1), and recorder 0 mapping its options
// CH0 and CH1 to them.
struct TRig : TModel {
    TPanelTvProgramColumnData data;
    TRig() { AddRecorder("A", {{1, -1}, {2, -1}}); }
    TDataTvScheduleItem* Programme(int chTv, int fromHour, int toHour)
    {
        // A programme on station (chTv, -1), from fromHour to toHour on day 3, titled "p".
        return AddProgramme(chTv, -1, At(3, fromHour), At(3, toHour), "p");
    }
};

}  // namespace

class TestGridData : public QObject {
    Q_OBJECT

private slots:
    void init() { apptest::HoldClock(2004, 5, 3, 9, 0); }
    void cleanup() { apptest::ReleaseClock(); }

    void bucketsComeAndGoWithTheirProgrammes()
    {
        TRig rig;
        TDataTvScheduleItem* a = rig.Programme(1, 9, 10);
        TDataTvScheduleItem* b = rig.Programme(2, 9, 10);
        TDataTvScheduleItem* a2 = rig.Programme(1, 10, 11);
        // Buckets are made in the order their first programme arrives: b comes first, so station 2
        // leads.
        rig.data.AddSchedule(b);
        rig.data.AddSchedule(a);
        rig.data.AddSchedule(a2);
        rig.data.AddSchedule(a2);   // held twice: no duplicate check
        QCOMPARE(Buckets(rig.data), QString("2/-1:1:0 1/-1:3:0"));
        // Recorder 0, option CH1: station 2's bucket takes the reservation.
        TDataRdRecReserveItem* r = rig.Reserve(0, 1, At(3, 9), 9, 30);
        rig.data.AddRecReserve(r);
        QCOMPARE(Buckets(rig.data), QString("2/-1:1:1 1/-1:3:0"));
        rig.data.RemoveSchedule(a);
        rig.data.RemoveSchedule(a);   // no longer held: nothing
        QCOMPARE(Buckets(rig.data), QString("2/-1:1:1 1/-1:2:0"));
        // The last programme takes the bucket and its reservation with it.
        rig.data.RemoveSchedule(b);
        // Station 1 still holds a2 twice, hence its count of 2.
        QCOMPARE(Buckets(rig.data), QString("1/-1:2:0"));
        rig.data.Clear();
        QCOMPARE(Buckets(rig.data), QString(""));
    }

    void reservationsFindTheirStation()
    {
        TRig rig;
        rig.data.AddSchedule(rig.Programme(1, 9, 10));
        // Channel option CH1 maps to (2, -1), which has no bucket yet: one is made.
        TDataRdRecReserveItem* onTwo = rig.Reserve(0, 1, At(3, 9), 10, 0);
        rig.data.AddRecReserve(onTwo);
        // The new bucket is appended after station 1's, with no programme and the one reservation.
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:0 2/-1:0:1"));
        // An option whose value no map entry has, an option the recorder lacks,
        // a map entry of no station, a reservation in no recorder's list.
        TDataConfigRdItem* rd = rig.dm.Config->ConfigRd.Items.GetItem(0);
        // CH2's value "unmapped" matches no map entry. CH3's value "L3" matches the entry added
        // below, which points at no station, (-1, -1).
        apptest::AddChannelOption(rd->Info, "CH2", "unmapped", 1);
        apptest::AddChannelOption(rd->Info, "CH3", "L3", 1);
        TDataConfigRdChannelLineItem* none = rd->ChannelLine.Items.Add();
        none->Line = "L3";
        none->ChannelTv = -1;
        none->ChannelEx = -1;
        TDataRdRecReserveItem* unmapped = rig.Reserve(0, 2, At(3, 9), 10, 0);
        TDataRdRecReserveItem* noStation = rig.Reserve(0, 3, At(3, 9), 10, 0);
        // Option index 7 lies past the recorder's options.
        TDataRdRecReserveItem* noOption = rig.Reserve(0, 7, At(3, 9), 10, 0);
        TDataRdRecReserveItem loose;
        loose.Channel = "CH0";
        // For each of them the look-up fails, and adding then removing changes no bucket and makes
        // none.
        for (TDataRdRecReserveItem* r : {unmapped, noStation, noOption, &loose}) {
            QVERIFY(!rig.data.FindReserveChannel(r));
            rig.data.AddRecReserve(r);
            rig.data.RemoveRecReserve(r);
        }
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:0 2/-1:0:1"));
    }

    void removalLooksUpTheStationButFindsByIdentity()
    {
        TRig rig;
        TDataRdRecReserveItem* r = rig.Reserve(0, 0, At(3, 9), 10, 0);
        rig.data.RemoveRecReserve(r);   // no bucket at all: nothing is made
        QCOMPARE(Buckets(rig.data), QString(""));
        rig.data.AddSchedule(rig.Programme(1, 9, 10));
        TDataRdRecReserveItem* onTwo = rig.Reserve(0, 1, At(3, 9), 10, 0);
        rig.data.RemoveRecReserve(onTwo);   // not held; its station gets an empty bucket
        // Removal runs the station look-up and makes the missing bucket, although, as the first
        // removal shows, with no bucket at all nothing is made.
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:0 2/-1:0:0"));

        rig.data.AddRecReserve(r);
        rig.data.AddRecReserve(onTwo);
        // onTwo is added twice with no duplicate check, so station 2 counts 2 reservations.
        rig.data.AddRecReserve(onTwo);
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:1 2/-1:0:2"));
        // The recorder's channel list and map change before the removal: the
        // reservations still leave every bucket that held them.
        TDataConfigRdItem* rd = rig.dm.Config->ConfigRd.Items.GetItem(0);
        rd->Info.Channel.Items.Clear();
        rd->ChannelLine.Items.Clear();
        rig.data.RemoveRecReserve(r);
        rig.data.RemoveRecReserve(onTwo);
        // Both copies of onTwo and the one r go without any map to find their station. The emptied
        // buckets stay: removing reservations drops no bucket.
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:0 2/-1:0:0"));
    }

    void rebuildingTheRecorderSetLeavesNoReservationBehind()
    {
        TRig rig;
        rig.data.AddSchedule(rig.Programme(1, 9, 10));
        TMultiEventReceive added, deleted;
        // These receivers forward each batch the set announces into the grid data, as a view
        // would.
        added.OnUpdate = [&](TMultiEventReceive*, void* list) {
            rig.data.AddRecReserves(*static_cast<TDataRdRecReserveItemsEx*>(list));
        };
        deleted.OnUpdate = [&](TMultiEventReceive*, void* list) {
            rig.data.RemoveRecReserves(*static_cast<TDataRdRecReserveItemsEx*>(list));
        };
        rig.dm.DataRd->EventAdded.AddReceive(&added);
        rig.dm.DataRd->EventDeleted.AddReceive(&deleted);
        rig.Reserve(0, 0, At(3, 9), 10, 0);
        rig.Reserve(0, 1, At(3, 9), 10, 0);
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:1 2/-1:0:1"));
        // The set announces its old entries while it is rebuilt, when the
        // reservations are no longer found in any recorder.
        rig.dm.DataRd->SetConfig(rig.dm.Config->ConfigRd, rig.dm.Define->DefineRd, TDataRd::TBuild::AfterSettings);
        // Both reservations are gone even so, because removal finds them by identity; the buckets
        // themselves stay.
        QCOMPARE(Buckets(rig.data), QString("1/-1:1:0 2/-1:0:0"));
    }

    void cellsCountOnlyUnderTheirGeometry()
    {
        TRig rig;
        TDataTvScheduleItem* early = rig.Programme(1, 9, 10);
        TDataTvScheduleItem* late = rig.Programme(1, 10, 11);
        TDataRdRecReserveItem* r = rig.Reserve(0, 0, At(3, 9, 30), 10, 30);
        rig.data.AddSchedule(early);
        rig.data.AddSchedule(late);
        rig.data.AddRecReserve(r);
        TPanelTvProgramColumnDataChannelItem* k = rig.data.Items.GetItem(0);
        // Geometry is a nonzero stamp, and the hit test counts a cell only while that cell's stamp
        // equals the current one.
        const unsigned g = rig.data.Geometry();
        QVERIFY(g != 0);
        // A programme cell takes {left, top, right, bottom} and a stamp; a reservation cell takes
        // a list of rectangles and a stamp.
        k->ScheduleCells[0] = {{0, 0, 100, 30}, g};
        k->ScheduleCells[1] = {{0, 30, 100, 60}, g};
        k->RecReserveCells[0] = {{{42, 15, 58, 45}}, g};

        struct TCase {
            int x, y;
            const char* what;
        };
        // Names the hit: the reservation if any, else the programme, else "none"; "?" flags an
        // item other than the ones placed here.
        auto hitName = [&](int x, int y) {
            const TPanelTvProgramColumnHit hit = rig.data.HitTest(x, y);
            if (hit.RecReserve) return QString(hit.RecReserve == r ? "mark" : "?");
            if (hit.Schedule) return QString(hit.Schedule == early ? "early" : hit.Schedule == late ? "late" : "?");
            return QString("none");
        };
        for (const TCase& c : std::initializer_list<TCase>{
                 {50, 20, "mark"},   // the mark lies over the programme
                 {10, 20, "early"},
                 {10, 30, "early"},  // the shared edge: the earlier-listed cell
                 {10, 31, "late"},
                 {100, 60, "late"},  // right and bottom edges are inside
                 {101, 60, "none"},
                 {0, 61, "none"},
             })
            QCOMPARE(hitName(c.x, c.y), QString(c.what));

        // A new geometry drops every placing, the marks' included.
        const unsigned next = rig.data.ResetCells();
        // ResetCells returns the new stamp, which differs from g, and Geometry reports it from
        // then on.
        QVERIFY(next != g);
        QCOMPARE(rig.data.Geometry(), next);
        QCOMPARE(hitName(50, 20), QString("none"));
        QCOMPARE(hitName(10, 20), QString("none"));
        // The cells are emptied as well as outdated: the mark's rectangle list is cleared and the
        // programme's rectangle is zeroed.
        QVERIFY(k->RecReserveCells[0].Rects.empty());
        QCOMPARE(k->ScheduleCells[0].Rect, platform::TRect{});

        // A cell placed at (0, 0, 0, 0) holds the point (0, 0) only.
        k->ScheduleCells[1] = {{0, 0, 0, 0}, next};
        // With the current stamp, the zero rectangle counts because both its edges are inclusive;
        // its neighbours (1, 0) and (0, 1) fall outside.
        QCOMPARE(hitName(0, 0), QString("late"));
        QCOMPARE(hitName(1, 0), QString("none"));
        QCOMPARE(hitName(0, 1), QString("none"));
    }

    void itemRectangles_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<TDateTimeCtrl>("base");
        QTest::addColumn<TDateTimeCtrl>("start");
        QTest::addColumn<TDateTimeCtrl>("stop");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        // HourHeight 30, ColumnWidth 100 in every row.
        QTest::newRow("10:00-10:45 from 09:00") << 0 << kNine << At(3, 10) << At(3, 10, 45) << true << 0 << 30 << 100 << 52;
        // Top and bottom are the minutes from the base times 30/60, cut towards zero: 10:00 is 60
        // minutes after 09:00, giving 30, and 10:45 is 105 minutes, 52.5, giving 52. Column 2
        // spans 200 to 300.
        QTest::newRow("third column") << 2 << kNine << At(3, 9) << At(3, 9, 1) << true << 200 << 0 << 300 << 0;
        // 08:15 is 45 minutes before the base, so -22.5 is cut to -22, not -23; 09:01 gives 0.5,
        // cut to 0.
        QTest::newRow("before the base, towards zero")
            << 0 << kNine << At(3, 8, 15) << At(3, 9, 1) << true << 0 << -22 << 100 << 0;
        // From 2004/05/31 21:00, 23:30 is 150 minutes away (75), and 01:15 on June 1 is 255
        // minutes away (127.5, cut to 127).
        QTest::newRow("across midnight and a month end")
            << 0 << TDateTimeCtrl(2004, 5, 31, 21, 0) << TDateTimeCtrl(2004, 5, 31, 23, 30)
            << TDateTimeCtrl(2004, 6, 1, 1, 15) << true << 0 << 75 << 100 << 127;
        // 2004 is a leap year. 25 January to 4 March 12:00 is 7 + 29 + 3 days plus 12 hours, 948
        // hours, and 948 × 30 = 28440; 5 March is 960 hours, giving 28800.
        QTest::newRow("40 days, over a leap day")
            << 0 << TDateTimeCtrl(2004, 1, 25, 0, 0) << TDateTimeCtrl(2004, 3, 4, 12, 0)
            << TDateTimeCtrl(2004, 3, 5, 0, 0) << true << 0 << 28440 << 100 << 28800;
        // Base and start both drop their seconds: 09:00:59 counts as 09:00 and 10:00:30 as 10:00,
        // so top is 30.
        QTest::newRow("seconds ignored") << 0 << TDateTimeCtrl(2004, 5, 3, 9, 0, 59) << TDateTimeCtrl(2004, 5, 3, 10, 0, 30)
                                         << At(3, 11) << true << 0 << 30 << 100 << 60;
        // Times that are no real date, and a default-constructed base, are not placed, and the
        // rectangle is expected to read all zero.
        QTest::newRow("hour 25") << 0 << kNine << TDateTimeCtrl(2004, 5, 3, 25, 0) << At(3, 11) << false << 0 << 0 << 0 << 0;
        QTest::newRow("minute 75") << 0 << kNine << At(3, 10) << TDateTimeCtrl(2004, 5, 3, 10, 75) << false << 0 << 0 << 0 << 0;
        QTest::newRow("31 April") << 0 << kNine << TDateTimeCtrl(2004, 4, 31, 10, 0) << At(3, 11) << false << 0 << 0 << 0 << 0;
        QTest::newRow("base not a date") << 0 << TDateTimeCtrl() << At(3, 10) << At(3, 11) << false << 0 << 0 << 0 << 0;
    }
    void itemRectangles()
    {
        QFETCH(int, column);
        QFETCH(TDateTimeCtrl, base);
        QFETCH(TDateTimeCtrl, start);
        QFETCH(TDateTimeCtrl, stop);
        TPanelTvProgramColumnConfig config;
        config.BaseTime = base;
        config.HourHeight = 30;
        config.ColumnWidth = 100;
        platform::TRect rect;
        // GridItemRect returns whether it placed the item and writes the rectangle through its
        // last argument.
        QTEST(GridItemRect(config, column, start, stop, rect), "placed");
        QTEST(rect.Left, "left");
        QTEST(rect.Top, "top");
        QTEST(rect.Right, "right");
        QTEST(rect.Bottom, "bottom");
    }
};

QTEST_GUILESS_MAIN(TestGridData)
#include "test_griddata.moc"

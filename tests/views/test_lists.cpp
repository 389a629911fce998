// The programme and reservation lists: what each cell says, how a row is
// painted, and how the rows follow the programme store and the recorder
// set.
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "KeepPng.h"
#include "ViewTestKit.h"
#include "platform/Cp932.h"
#include "support/Color.h"
#include "tv/DataTvColumn.h"
#include "views/ListCells.h"
#include "views/ListRows.h"
#include "views/PanelRdList.h"
#include "views/PanelTvList.h"

using namespace viewtest;

namespace {

QString Q(const std::string& sjis)
{
    return platform::ToQString(sjis);
}

QColor Rgb(platform::TColor c)
{
    c = platform::ColorToRGB(c);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool IsLight(QColor c)
{
    return c.red() > 220 && c.green() > 220 && c.blue() > 220;
}

bool IsDark(QColor c)
{
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}

bool IsRed(QColor c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

// How many pixels of the rectangle satisfy the test.
template <class TTest>
int Count(const QImage& image, const QRect& r, TTest test)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The live item each row finds (nullptr for a row whose item is gone).
std::vector<const void*> Live(const TPanelTvList& panel)
{
    std::vector<const void*> items;
    for (int i = 0; i < panel.ListView->Items.Count(); ++i) items.push_back(panel.Programme(i));
    return items;
}

std::vector<const void*> Live(const TPanelRdList& panel)
{
    std::vector<const void*> items;
    for (int i = 0; i < panel.ListView->Items.Count(); ++i) items.push_back(panel.Reserve(i));
    return items;
}

template <class T>
std::vector<const void*> Items(std::initializer_list<T*> items)
{
    return std::vector<const void*>(items.begin(), items.end());
}

// The titles of the rows' copies.
template <class TPanel, class TCopy>
QStringList CopyTitles(const TPanel& panel, TCopy copy)
{
    QStringList titles;
    for (int i = 0; i < panel.ListView->Items.Count(); ++i) titles << platform::ToQString((panel.*copy)(i)->Title);
    return titles;
}

// The rectangle of a cell in the list's coordinates.
QRect Cell(const TListViewV& view, int col, int row)
{
    int x = 0;
    for (int i = 0; i < col; ++i) x += view.Columns.GetItem(i)->GetWidth();
    const int h = view.GetItemHeight();
    return QRect(x, (row - view.GetTopIndex()) * h, view.Columns.GetItem(col)->GetWidth(), h);
}

}  // namespace

class TestLists : public QObject {
    Q_OBJECT

private slots:
    void init() { apptest::HoldClock(2004, 5, 3, 12, 0); }
    void cleanup() { apptest::ReleaseClock(); }

    // Every programme cell kind, by the column's Mode.
    void programmeCells_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("flags");   // extended, episode 3 of 12
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 reserved") << 0 << 54 << true << true << u"●"_qs;
        QTest::newRow("0 not reserved") << 0 << 54 << true << false << u"　"_qs;
        QTest::newRow("1 extended") << 1 << 54 << true << false << u"延"_qs;
        QTest::newRow("1 not extended") << 1 << 54 << false << false << u"　"_qs;
        QTest::newRow("2 Saturday") << 2 << 54 << true << false << u"08日(土)"_qs;
        QTest::newRow("3 start") << 3 << 54 << true << false << u"21:05"_qs;
        QTest::newRow("4 minutes") << 4 << 54 << true << false << u"  54分"_qs;
        QTest::newRow("4 five minutes") << 4 << 5 << true << false << u"   5分"_qs;
        QTest::newRow("4 over midnight") << 4 << 235 << true << false << u" 235分"_qs;
        QTest::newRow("5 station") << 5 << 54 << true << false << u"ＮＨＫ総合"_qs;
        QTest::newRow("6 marks are drawn") << 6 << 54 << true << false << u""_qs;
        QTest::newRow("7 title") << 7 << 54 << true << false << u"ニュース＆天気"_qs;
        QTest::newRow("8 episode") << 8 << 54 << true << false << u"3"_qs;
        QTest::newRow("8 no episode") << 8 << 54 << false << false << u""_qs;
        QTest::newRow("9 episodes") << 9 << 54 << true << false << u"12"_qs;
        QTest::newRow("9 no count") << 9 << 54 << false << false << u""_qs;
        QTest::newRow("10 genre") << 10 << 54 << true << false << u"Drama"_qs;
        QTest::newRow("0x85 station") << 0x85 << 54 << true << false << u"ＮＨＫ総合"_qs;
        QTest::newRow("12 blank") << 12 << 54 << true << false << u""_qs;
    }
    void programmeCells()
    {
        QFETCH(int, mode);
        QFETCH(int, minutes);
        QFETCH(bool, flags);
        QFETCH(bool, reserved);
        QFETCH(QString, text);
        TModel m;
        TDataTvScheduleItem* p = m.Programme("ニュース＆天気", TDateTimeCtrl(2004, 5, 8, 21, 5), minutes);
        p->Genre = tgDrama;
        p->Status.GetStatus(tsExtended).Flag = flags;
        p->TalkNo = flags ? 3 : 0;
        p->TalkMax = flags ? 12 : 0;
        QCOMPARE(Q(TvListCellText(*p, mode, reserved)), text);
    }

    // The day column's parts and weekday colours; a start that is no real
    // date gives nothing.
    void dayParts()
    {
        TDataTvScheduleItem p;
        TTvListDayParts parts;
        const std::pair<int, platform::TColor> days[] = {{2, clRed}, {3, clBlack}, {8, clBlue}};
        for (auto [day, color] : days) {
            p.Start.Assign(TDateTimeCtrl(2004, 5, day, 20, 0));
            QVERIFY(TvListDayParts(p, parts));
            QCOMPARE(parts.WeekdayColor, color);
        }
        QCOMPARE(Q(parts.Day) + "|" + Q(parts.Weekday) + "|" + Q(parts.Close), u"08日(|土|)"_qs);
        p.Start.Assign(TDateTimeCtrl(2004, 2, 30, 20, 0));
        QVERIFY(!TvListDayParts(p, parts));
        QCOMPARE(Q(TvListCellText(p, 2, false)), QString());
    }

    // The seven reservation columns.
    void reservationCells_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("execution");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one-time on a Sunday")
            << 0 << true
            << QStringList{u"Ｖ"_qs, u"TS1"_qs, u"05月02日(日)"_qs, u"21:00-21:54"_qs, u"NHK"_qs, u"映画"_qs, u"普通"_qs};
        QTest::newRow("weekly, not executed")
            << 3 << false
            << QStringList{u"  "_qs, u"TS1"_qs, u"毎週火曜日"_qs, u"21:00-21:54"_qs, u"NHK"_qs, u"映画"_qs, u"普通"_qs};
    }
    void reservationCells()
    {
        QFETCH(int, mode);
        QFETCH(bool, execution);
        QFETCH(QStringList, texts);
        TDataRdRecReserveItem r;
        r.Execution = execution;
        r.Encoder = 2;
        r.Channel = "NHK";
        r.Title = "映画";
        r.RecPriority = 2;
        r.DateTime.DateTimeStart.Assign(TDateTimeCtrl(2004, 5, 2, 21, 0));
        r.DateTime.DateTimeStart.SetMode(mode);
        r.DateTime.DateTimeStop.Assign(TDateTimeCtrl(2004, 5, 2, 21, 54));
        QStringList got;
        for (int col = 0; col < kRdListColumnCount; ++col) got << Q(RdListCellText(r, col));
        QCOMPARE(got, texts);
        QCOMPARE(Q(RdListCellText(r, 7)), QString());
    }

    // The programme list's columns come from the definitions; the rows
    // stay.
    void programmeColumns()
    {
        TModel m;
        m.Programme("a", TDateTimeCtrl(2004, 5, 3, 20, 0), 30);
        TPanelTvList panel;
        panel.ReloadColumns();
        const TListViewV& view = *panel.ListView;
        QCOMPARE(view.Columns.Count(), 11);
        QCOMPARE(view.Columns.GetItem(7)->Tag, 7);
        QCOMPARE(Q(view.Columns.GetItem(7)->GetCaption()), u"番組名"_qs);
        QCOMPARE(view.Columns.GetItem(7)->GetWidth(), 320);
        QCOMPARE(view.Items.Count(), 1);
        QCOMPARE(view.WheelStep, 6);
    }

    // A store filled before the panel existed is listed whole, in store
    // order; then the rows follow additions, deletions and clearing.
    void programmeListFollowsTheStore()
    {
        TModel m;
        TDataTvScheduleItem* a = m.Programme("a", TDateTimeCtrl(2004, 5, 3, 20, 0), 30);
        TDataTvScheduleItem* b = m.Programme("b", TDateTimeCtrl(2004, 5, 3, 22, 0), 30);
        TPanelTvList panel;
        QCOMPARE(Live(panel), Items({a, b}));
        TDataTvScheduleItem* c = m.Programme("c", TDateTimeCtrl(2004, 5, 3, 21, 0), 30);
        TDataTvScheduleItem* d = m.Programme("d", TDateTimeCtrl(2004, 5, 3, 21, 0), 30, kCsTv, kCsEx);
        QCOMPARE(Live(panel), Items({a, b, c, d}));
        panel.Reload();
        QCOMPARE(Live(panel), Items({a, b, c, d}));
        // A programme that overlaps a stored one is not taken: no row.
        m.Programme("overlap", TDateTimeCtrl(2004, 5, 3, 21, 10), 30);
        QCOMPARE(panel.ListView->Items.Count(), 4);

        panel.ListView->SetItemIndex(3);
        m.dm.TvSchedule->Items.Remove(c);
        QCOMPARE(Live(panel), Items({a, b, d}));
        QCOMPARE(panel.ListView->GetItemIndex(), 2);

        // Going to a time: the first row, in row order, starting at or
        // after it; none changes nothing.
        panel.GoToTime(TDateTimeCtrl(2004, 5, 3, 21, 0));
        QCOMPARE(panel.ListView->GetItemIndex(), 1);
        panel.GoToTime(TDateTimeCtrl(2004, 5, 3, 20, 0));
        QCOMPARE(panel.ListView->GetItemIndex(), 0);
        panel.ListView->SetItemIndex(2);
        panel.GoToTime(TDateTimeCtrl(2004, 5, 3, 22, 1));
        QCOMPARE(panel.ListView->GetItemIndex(), 2);

        m.dm.TvSchedule->Items.Clear();
        QCOMPARE(panel.ListView->Items.Count(), 0);
    }

    // A notice of several programmes leaving takes one row for each, found
    // by what it is (of two rows alike, the first), keeps the selection on
    // its row and moves the later rows' store positions down.
    void aBatchLeavesAtOnce()
    {
        TModel m;
        TDataTvScheduleItem* a = m.Programme("a", TDateTimeCtrl(2004, 5, 4, 21, 0), 30);
        TDataTvScheduleItem* b = m.Programme("b", TDateTimeCtrl(2004, 5, 4, 21, 30), 30);
        TDataTvScheduleItem* c = m.Programme("c", TDateTimeCtrl(2004, 5, 4, 21, 0), 30, kCsTv, kCsEx);
        TDataTvScheduleItem* z1 = m.Programme("z", TDateTimeCtrl(2004, 5, 4, 23, 0), 0);
        TDataTvScheduleItem* z2 = m.Programme("z", TDateTimeCtrl(2004, 5, 4, 23, 0), 0);
        TDataTvScheduleItem* e = m.Programme("e", TDateTimeCtrl(2004, 5, 4, 22, 0), 30);
        TDataTvSchedule& store = *m.dm.TvSchedule;
        QCOMPARE(store.Items.Count(), 6);   // two alike, which overlap nothing
        TPanelTvList panel;
        panel.ListView->SetItemIndex(5);
        TDataTvScheduleItemsEx batch;
        for (TDataTvScheduleItem* p : {z2, c, a}) batch.Add(p);
        store.SendDeleted(&batch);
        // The store lets them go after the notice, as it would in one batch.
        store.Items.Schedule = nullptr;
        for (TDataTvScheduleItem* p : {z2, c, a}) store.Items.Remove(p);
        store.Items.Schedule = &store;
        QCOMPARE(panel.ListView->Items.Count(), 3);
        QCOMPARE(panel.ListView->GetItemIndex(), 2);
        QCOMPARE(RowOf<TPanelTvListRow>(*panel.ListView, 0)->StoreIndex, 0);
        QCOMPARE(RowOf<TPanelTvListRow>(*panel.ListView, 2)->StoreIndex, 2);
        QCOMPARE(Live(panel), Items({b, z1, e}));
        // The selected row going: none selected.
        batch.Clear();
        batch.Add(e);
        store.SendDeleted(&batch);
        QCOMPARE(panel.ListView->GetItemIndex(), -1);
        QCOMPARE(panel.ListView->Items.Count(), 2);
    }

    // A row holds a copy of its programme and is painted from it alone;
    // the live programme is found through the store by what it is, and is
    // nothing once it has gone, also when nobody told the panel and another
    // programme has taken its station and time. A programme whose start is
    // not before its stop, which the store's station index leaves out, is
    // found as well, though a later one overlaps its time.
    void programmeRowsHoldCopies()
    {
        TModel m;
        TDataTvScheduleItem* a = m.Programme("a", TDateTimeCtrl(2004, 5, 4, 20, 0), 30);
        TDataTvScheduleItem* b = m.Programme("b", TDateTimeCtrl(2004, 5, 4, 21, 0), 30);
        TDataTvScheduleItem* empty = m.Programme("empty", TDateTimeCtrl(2004, 5, 4, 23, 0), 0);
        TDataTvScheduleItem* wide = m.Programme("wide", TDateTimeCtrl(2004, 5, 4, 22, 30), 60);
        QCOMPARE(m.dm.TvSchedule->Items.Count(), 4);
        TPanelTvList panel;
        panel.ReloadColumns();
        QCOMPARE(Live(panel), Items({a, b, empty, wide}));
        QVERIFY(panel.ProgrammeCopy(1) != b);
        QCOMPARE(Q(TvListCellText(*panel.ProgrammeCopy(1), tlcChannel, false)), u"ＮＨＫ総合"_qs);
        QVERIFY(!panel.Programme(4));
        QVERIFY(!panel.ProgrammeCopy(-1));

        panel.EventTvSchedule->OnDelete = nullptr;
        m.dm.TvSchedule->Items.Remove(b);
        TDataTvScheduleItem* other = m.Programme("other", TDateTimeCtrl(2004, 5, 4, 21, 0), 30);
        QCOMPARE(Live(panel), Items<TDataTvScheduleItem>({a, nullptr, empty, wide, other}));
        QCOMPARE(CopyTitles(panel, &TPanelTvList::ProgrammeCopy), (QStringList{"a", "b", "empty", "wide", "other"}));
        panel.resize(900, 140);
        panel.show();
        Keep(panel.grab().toImage(), "programme_list_copies.png");
        const QImage image = panel.ListView->ListBox()->grab().toImage();
        QVERIFY(Count(image, Cell(*panel.ListView, 7, 1), IsDark) > 5);
        QVERIFY(Count(image, Cell(*panel.ListView, 5, 1), IsDark) > 20);

        // Same station, start and title, another stop: another programme.
        TDataTvScheduleItem longer;
        longer.Assign(*other);
        longer.Stop.IncMinute(1);
        QVERIFY(!panel.FindStored(longer));
        longer.Assign(*other);
        longer.Title = "Other";
        QVERIFY(!panel.FindStored(longer));
        longer.Assign(*other);
        longer.ChTvEx += 1;
        QVERIFY(!panel.FindStored(longer));
        longer.Assign(*other);
        QCOMPARE(panel.FindStored(longer), other);
    }

    // A reservation row holds a copy and its place (recorder, position);
    // the live reservation is the one at that place while it agrees with
    // the copy. A list read again gives its rows their new places. A
    // reservation moved, changed or freed without a word finds nothing,
    // and so do the rows after a freed one, rather than the reservation
    // that moved into their place; the rows are still painted from their
    // copies. A set rebuilt takes every row.
    void reservationRowsHoldCopies()
    {
        TModel m;
        const TDateTimeCtrl at(2004, 5, 4, 21, 0), to(2004, 5, 4, 21, 54);
        TDataRdRecReserveItem* a1 = m.Reserve(0, "a1", at, to);
        TDataRdRecReserveItem* a2 = m.Reserve(0, "a2", at, to);
        TDataRdRecReserveItem* a3 = m.Reserve(0, "a3", at, to);
        TDataRdRecReserveItem* b1 = m.Reserve(1, "b1", at, to);
        TPanelRdList panel;
        panel.SetDataRd(m.dm.DataRd.get());
        panel.Reload();
        auto keys = [&] {
            QList<QPair<int, int>> got;
            for (int i = 0; i < panel.ListView->Items.Count(); ++i)
                got << qMakePair(panel.ReserveKey(i).Rd, panel.ReserveKey(i).Index);
            return got;
        };
        QCOMPARE(keys(), (QList<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
        QCOMPARE(Live(panel), Items({a1, a2, a3, b1}));
        QVERIFY(panel.ReserveCopy(0) != a1);
        QVERIFY(panel.ReserveKey(4) == TRdListKey());
        QVERIFY(!panel.Reserve(4));
        // Reordered without a word: a row finds only its own reservation.
        m.Reserves(0).Exchange(0, 2);
        QCOMPARE(Live(panel), Items<TDataRdRecReserveItem>({nullptr, a2, nullptr, b1}));
        m.Reserves(0).Exchange(0, 2);
        QCOMPARE(Live(panel), Items({a1, a2, a3, b1}));

        m.Reserves(0).Clear();
        a1 = m.Reserve(0, "a1", at, to);
        a3 = m.Reserve(0, "a3", at, to);
        QCOMPARE(keys(), (QList<QPair<int, int>>{{1, 0}, {0, 0}, {0, 1}}));
        QCOMPARE(Live(panel), Items({b1, a1, a3}));

        // Changed in place: each field a recorder's list shows counts.
        auto changed = [&](auto change) {
            TDataRdRecReserveItem kept;
            kept.Assign(*a1);
            change(*a1);
            const bool found = panel.Reserve(1) != nullptr;
            a1->Assign(kept);
            return found;
        };
        QVERIFY(!changed([](TDataRdRecReserveItem& r) { r.Title = "a9"; }));
        QVERIFY(!changed([](TDataRdRecReserveItem& r) { r.Channel = "CS101"; }));
        QVERIFY(!changed([](TDataRdRecReserveItem& r) { r.DateTime.DateTimeStart.Minute = 1; }));
        QVERIFY(!changed([](TDataRdRecReserveItem& r) { r.DateTime.DateTimeStop.Hour = 23; }));
        QVERIFY(!changed([](TDataRdRecReserveItem& r) { r.DateTime.DateTimeStart.SetMode(3); }));
        QVERIFY(changed([](TDataRdRecReserveItem& r) { r.Comment = "kept"; }));
        QCOMPARE(panel.Reserve(1), a1);

        m.Reserves(0).Delete(0);
        QCOMPARE(m.Reserves(0).GetItem(0), a3);
        QCOMPARE(Live(panel), Items<TDataRdRecReserveItem>({b1, nullptr, nullptr}));
        QCOMPARE(CopyTitles(panel, &TPanelRdList::ReserveCopy), (QStringList{"b1", "a1", "a3"}));
        panel.resize(760, 120);
        panel.show();
        Keep(panel.grab().toImage(), "reservation_list_copies.png");
        const QImage image = panel.ListView->ListBox()->grab().toImage();
        for (int row = 1; row <= 2; ++row) QVERIFY(Count(image, Cell(*panel.ListView, 5, row), IsDark) > 5);

        // One reservation announced as leaving: the later rows of its list
        // move down one place.
        m.Reserves(0).Clear();
        a1 = m.Reserve(0, "a1", at, to);
        a2 = m.Reserve(0, "a2", at, to);
        a3 = m.Reserve(0, "a3", at, to);
        TDataRdRecReserveItemsEx leaving;
        leaving.Add(a2);
        m.dm.DataRd->EventDeleted.Send(&leaving);
        m.Reserves(0).Delete(1);
        QCOMPARE(keys(), (QList<QPair<int, int>>{{1, 0}, {0, 0}, {0, 1}}));
        QCOMPARE(Live(panel), Items({b1, a1, a3}));

        m.dm.DataRd->Items.Clear();
        QCOMPARE(panel.ListView->Items.Count(), 0);
    }

    // The cache's first chunk reaches the store inside the root's Load,
    // before any view exists; the rest follows by notification.
    void cacheLoadedBeforeAndAfter()
    {
        TModel m;
        const TStringListEx cache = apptest::CacheData(150, TDateTimeCtrl(2004, 5, 3, 13, 0));
        m.dm.TvSchedule->LoadFromList(&cache);
        QVERIFY(m.dm.TvSchedule->Loading());
        TPanelTvList panel;
        QCOMPARE(panel.ListView->Items.Count(), TDataTvSchedule::kChunkLines);
        m.dm.TvSchedule->LoadChunk();
        QCOMPARE(panel.ListView->Items.Count(), 150);
        for (int i = 0; i < 150; ++i)
            QCOMPARE(panel.Programme(i), m.dm.TvSchedule->Items.GetItem(i));
    }

    // The mark column follows the recorder set: a reservation added that
    // covers the programme turns its blank into a red "●", one removed
    // turns it back; nothing else need be repainted by hand. The mark is
    // kept with its row: rows moving up keep theirs.
    void markFollowsReservations()
    {
        TModel m;
        TDataTvScheduleItem* a = m.Programme("a", TDateTimeCtrl(2004, 5, 4, 20, 0), 60);
        m.Programme("b", TDateTimeCtrl(2004, 5, 4, 21, 0), 54);
        m.Programme("c", TDateTimeCtrl(2004, 5, 4, 22, 0), 54);
        TPanelTvList panel;
        panel.ReloadColumns();
        panel.resize(800, 200);
        panel.show();
        TListViewVListBox* box = panel.ListView->ListBox();
        const QRect mark = Cell(*panel.ListView, 0, 1);
        QCOMPARE(Count(box->grab().toImage(), mark, IsRed), 0);
        QVERIFY(!panel.Reserved(1));

        m.Reserve(1, "r", TDateTimeCtrl(2004, 5, 4, 21, 0), TDateTimeCtrl(2004, 5, 4, 21, 54));
        const QImage marked = box->grab().toImage();
        QVERIFY(Count(marked, mark, IsRed) > 10);
        QCOMPARE(Count(marked, Cell(*panel.ListView, 0, 0), IsRed), 0);
        QVERIFY(panel.Reserved(1));
        QVERIFY(!panel.Reserved(2));
        QVERIFY(!panel.Reserved(3));

        // b's row moves up to 0 with its mark; c's row below it has none.
        m.dm.TvSchedule->Items.Remove(a);
        QCOMPARE(CopyTitles(panel, &TPanelTvList::ProgrammeCopy), (QStringList{"b", "c"}));
        QVERIFY(panel.Reserved(0));
        QVERIFY(!panel.Reserved(1));
        const QImage moved = box->grab().toImage();
        QVERIFY(Count(moved, Cell(*panel.ListView, 0, 0), IsRed) > 10);
        QCOMPARE(Count(moved, Cell(*panel.ListView, 0, 1), IsRed), 0);

        m.Reserves(1).Clear();
        QCOMPARE(Count(box->grab().toImage(), Cell(*panel.ListView, 0, 0), IsRed), 0);
        QVERIFY(!panel.Reserved(0));
    }

    // A selected row: white text on the highlight colour in every cell, the
    // weekday drawn in its colour on an unselected row.
    void renderedRows()
    {
        TModel m;
        TDataTvScheduleItem* sat = m.Programme("土曜の番組", TDateTimeCtrl(2004, 5, 8, 21, 0), 54);
        sat->Status.GetStatus(tsTalkStereo).Flag = true;
        sat->Status.GetStatus(tsTalkRe).Flag = true;
        sat->TalkNo = 3;
        sat->TalkMax = 12;
        m.Programme("日曜の番組", TDateTimeCtrl(2004, 5, 9, 7, 30), 5);
        TDataTvScheduleItem* reserved = m.Programme("予約した映画", TDateTimeCtrl(2004, 5, 4, 21, 0), 114);
        reserved->Genre = tgMovie;
        reserved->Status.GetStatus(tsExtended).Flag = true;
        m.Programme("CSの番組", TDateTimeCtrl(2004, 5, 4, 21, 0), 30, kCsTv, kCsEx);
        m.Reserve(0, "映画", TDateTimeCtrl(2004, 5, 4, 21, 0), TDateTimeCtrl(2004, 5, 4, 22, 54));
        TPanelTvList panel;
        panel.ReloadColumns();
        panel.resize(900, 140);
        panel.show();
        panel.ListView->SetItemIndex(0);
        TListViewV& view = *panel.ListView;
        const QImage image = view.ListBox()->grab().toImage();
        Keep(view.grab().toImage(), "programme_list.png");

        const QColor highlight = Rgb(clHighlight);
        const QRect title = Cell(view, 7, 0);
        QCOMPARE(image.pixelColor(title.right() - 2, title.bottom() - 1), highlight);
        QVERIFY(Count(image, title, IsLight) > 20);
        QCOMPARE(Count(image, title, IsDark), 0);
        // An unselected row: black text on white, the Sunday kanji red.
        const QRect title1 = Cell(view, 7, 1);
        QCOMPARE(image.pixelColor(title1.right() - 2, title1.bottom() - 1), QColor(Qt::white));
        QVERIFY(Count(image, title1, IsDark) > 20);
        QVERIFY(Count(image, Cell(view, 2, 1), IsRed) > 10);
        QCOMPARE(Count(image, Cell(view, 2, 0), IsRed), 0);
        // The mark of the reserved programme.
        QVERIFY(Count(image, Cell(view, 0, 2), IsRed) > 10);
    }

    // The reservation list lists every recorder in recorder order; a
    // recorder's list read again moves its rows to the end.
    void reservationListFollowsTheSet()
    {
        TModel m;
        const TDateTimeCtrl at(2004, 5, 4, 21, 0), to(2004, 5, 4, 21, 54);
        TDataRdRecReserveItem* b1 = m.Reserve(1, "b1", at, to);
        TDataRdRecReserveItem* a1 = m.Reserve(0, "a1", at, to);
        TDataRdRecReserveItem* a2 = m.Reserve(0, "a2", at, to);
        TPanelRdList panel;
        panel.SetDataRd(m.dm.DataRd.get());
        panel.Reload();
        QCOMPARE(panel.ListView->Columns.Count(), 7);
        QCOMPARE(Q(panel.ListView->Columns.GetItem(5)->GetCaption()), u"タイトル"_qs);
        QCOMPARE(panel.ListView->Columns.GetItem(5)->GetWidth(), 320);
        QCOMPARE(Live(panel), Items({a1, a2, b1}));

        // Given the set again: still one row per addition.
        panel.SetDataRd(m.dm.DataRd.get());
        m.Reserves(0).Clear();
        QCOMPARE(Live(panel), Items({b1}));
        TDataRdRecReserveItem* a3 = m.Reserve(0, "a3", at, to);
        TDataRdRecReserveItem* a4 = m.Reserve(0, "a4", at, to);
        QCOMPARE(Live(panel), Items({b1, a3, a4}));

        panel.resize(760, 120);
        panel.show();
        panel.ListView->SetItemIndex(1);
        Keep(panel.grab().toImage(), "reservation_list.png");
        const QImage image = panel.ListView->ListBox()->grab().toImage();
        const QRect title = Cell(*panel.ListView, 5, 1);
        QCOMPARE(image.pixelColor(title.right() - 2, title.bottom() - 1), Rgb(clHighlight));
        QVERIFY(Count(image, title, IsLight) > 4);
    }

    // A press on the reservation list reaches OnMouseDown with the panel as
    // sender after selecting the row pressed.
    void reservationListPress()
    {
        TModel m;
        const TDateTimeCtrl at(2004, 5, 4, 21, 0), to(2004, 5, 4, 21, 54);
        for (const char* t : {"a", "b", "c", "d"}) m.Reserve(0, t, at, to);
        TPanelRdList panel;
        panel.SetDataRd(m.dm.DataRd.get());
        panel.Reload();
        panel.resize(760, 200);
        panel.show();
        panel.ListView->SetItemIndex(1);
        std::string pressed;
        panel.OnMouseDown = [&](TPanelRdList* sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
            QCOMPARE(sender, &panel);
            QCOMPARE(button, Qt::RightButton);
            pressed = sender->Reserve(sender->GetItemIndex())->Title;
        };
        const QRect row3 = Cell(*panel.ListView, 5, 3);
        QTest::mousePress(panel.ListView->ListBox(), Qt::RightButton, Qt::NoModifier, row3.center());
        QCOMPARE(pressed, std::string("d"));
    }

    // Freed panels leave the senders with the model root's own receivers.
    void freedPanelsLeaveTheModel()
    {
        TModel m;
        auto counts = [&] {
            return std::vector<int>{m.dm.TvSchedule->EventAdded.ReceiveCount(),
                                    m.dm.TvSchedule->EventDeleted.ReceiveCount(),
                                    m.dm.TvSchedule->EventCleared.ReceiveCount(),
                                    m.dm.DataRd->EventAdded.ReceiveCount(),
                                    m.dm.DataRd->EventDeleted.ReceiveCount(),
                                    m.dm.DataRd->EventCleared.ReceiveCount()};
        };
        const std::vector<int> own = counts();
        {
            TPanelTvList tv;
            TPanelRdList rd;
            rd.SetDataRd(m.dm.DataRd.get());
            QVERIFY(counts() != own);
        }
        QCOMPARE(counts(), own);
        m.Programme("after", TDateTimeCtrl(2004, 5, 3, 20, 0), 30);
        m.Reserve(0, "after", TDateTimeCtrl(2004, 5, 4, 21, 0), TDateTimeCtrl(2004, 5, 4, 22, 0));
        m.Reserves(0).Clear();
        m.dm.TvSchedule->Items.Clear();
    }
};

QTEST_MAIN(TestLists)
#include "test_lists.moc"

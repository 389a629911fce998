// The programme and reservation lists: what each cell says, how a row is
// painted, and how the rows follow the programme store and the recorder
// set.
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestKit.h"
#include "platform/Cp932.h"
#include "support/Color.h"
#include "views/ListCells.h"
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

// The saved image for a look, when TIVALO_PNG_DIR names a folder.
void Keep(const QImage& image, const char* name)
{
    const QByteArray dir = qgetenv("TIVALO_PNG_DIR");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + "/" + name);
}

std::vector<void*> RowData(const TListViewV& view)
{
    std::vector<void*> data;
    for (int i = 0; i < view.Items.Count(); ++i) data.push_back(view.Items.GetItem(i)->Data);
    return data;
}

template <class T>
std::vector<void*> Items(std::initializer_list<T*> items)
{
    return std::vector<void*>(items.begin(), items.end());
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
        QCOMPARE(RowData(*panel.ListView), Items({a, b}));
        TDataTvScheduleItem* c = m.Programme("c", TDateTimeCtrl(2004, 5, 3, 21, 0), 30);
        TDataTvScheduleItem* d = m.Programme("d", TDateTimeCtrl(2004, 5, 3, 21, 0), 30, kCsTv, kCsEx);
        QCOMPARE(RowData(*panel.ListView), Items({a, b, c, d}));
        panel.Reload();
        QCOMPARE(RowData(*panel.ListView), Items({a, b, c, d}));
        // A programme that overlaps a stored one is not taken: no row.
        m.Programme("overlap", TDateTimeCtrl(2004, 5, 3, 21, 10), 30);
        QCOMPARE(panel.ListView->Items.Count(), 4);

        panel.ListView->SetItemIndex(3);
        m.dm.TvSchedule->Items.Remove(c);
        QCOMPARE(RowData(*panel.ListView), Items({a, b, d}));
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
            QCOMPARE(panel.ListView->Items.GetItem(i)->Data, static_cast<void*>(m.dm.TvSchedule->Items.GetItem(i)));
    }

    // The mark column follows the recorder set: a reservation added that
    // covers the programme turns its blank into a red "●", one removed
    // turns it back; nothing else need be repainted by hand.
    void markFollowsReservations()
    {
        TModel m;
        m.Programme("a", TDateTimeCtrl(2004, 5, 4, 20, 0), 60);
        TDataTvScheduleItem* b = m.Programme("b", TDateTimeCtrl(2004, 5, 4, 21, 0), 54);
        TPanelTvList panel;
        panel.ReloadColumns();
        panel.resize(800, 200);
        panel.show();
        TListViewVListBox* box = panel.ListView->ListBox();
        const QRect mark = Cell(*panel.ListView, 0, 1);
        QCOMPARE(Count(box->grab().toImage(), mark, IsRed), 0);
        QVERIFY(!panel.Reserved(b));

        m.Reserve(1, "r", TDateTimeCtrl(2004, 5, 4, 21, 0), TDateTimeCtrl(2004, 5, 4, 21, 54));
        const QImage marked = box->grab().toImage();
        QVERIFY(Count(marked, mark, IsRed) > 10);
        QCOMPARE(Count(marked, Cell(*panel.ListView, 0, 0), IsRed), 0);
        QVERIFY(panel.Reserved(b));

        m.Reserves(1).Clear();
        QCOMPARE(Count(box->grab().toImage(), mark, IsRed), 0);
        QVERIFY(!panel.Reserved(b));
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
        QCOMPARE(RowData(*panel.ListView), Items({a1, a2, b1}));

        // Given the set again: still one row per addition.
        panel.SetDataRd(m.dm.DataRd.get());
        m.Reserves(0).Clear();
        QCOMPARE(RowData(*panel.ListView), Items({b1}));
        TDataRdRecReserveItem* a3 = m.Reserve(0, "a3", at, to);
        TDataRdRecReserveItem* a4 = m.Reserve(0, "a4", at, to);
        QCOMPARE(RowData(*panel.ListView), Items({b1, a3, a4}));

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

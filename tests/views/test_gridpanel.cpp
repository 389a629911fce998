// The grid panel: layout and cell sizes, zooming, the scroll ranges, the
// wheel, jumping to an hour, and a press in the body selecting a
// reservation or a programme through the model's cursors.
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <set>

#include "GridTestKit.h"
#include "KeepPng.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnClientEvent.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using gridtest::TModel;

namespace {

using gridtest::At;

// A panel of 636 x 396 (a body of 600 x 360) over `columns` stations
// (ChannelTv 1..), the clock at 2004/05/03 10:20 and ReadDay / OldDay as given.
struct TGrid : TModel {
    // The panel writes its view sizes, base time, window and scroll positions back into this
    // configuration, which is how the tests read the panel's state.
    TPanelTvProgramColumnConfig config;
    TPanelTvProgramColumnData data;
    std::unique_ptr<TPanelTvProgramColumn> panel;
    // Counts OnScroll notices, so a test can tell a real move from a request that left the
    // position alone.
    int scrolled = 0;

    // ReadDay and OldDay are set before the panel is built, because the panel's first reload
    // computes the loaded range from them.
    explicit TGrid(int columns = 8, int readDay = 3, int oldDay = 1)
    {
        dm.Config->Normal.ReadDay = readDay;
        dm.Config->Normal.OldDay = oldDay;
        // Each station gets its own column item, so the column count equals `columns`.
        for (int ch = 1; ch <= columns; ++ch) {
            AddStation("局" + std::to_string(ch), ch, -1);
            TPanelTvProgramColumnConfigItem* c = config.Items.Add();
            c->ChannelTv = ch;
            c->ChannelEx = -1;
        }
        panel = std::make_unique<TPanelTvProgramColumn>();
        panel->SetConfig(&config);
        panel->SetData(&data);
        panel->OnScroll = [this](TPanelTvProgramColumn*) { ++scrolled; };
        // Per the layout test, the 36 is the 20-pixel time axis plus the 16-pixel right strip
        // across, and the 20-pixel header plus the 16-pixel bottom strip down, so the body is
        // exactly 600 x 360.
        panel->resize(600 + 36, 360 + 36);
        panel->show();
        // A resize is only laid out once the event loop turns, so pending work is run here before
        // any test reads geometry or sizes.
        panel->RunPending();
    }
    ~TGrid() { panel.reset(); }   // the views go before the model

    // The programme goes into the model's store only, under one fixed title; it reaches the
    // panel's data only where the body's data follows the store.
    TDataTvScheduleItem* Show(int chTv, const TDateTimeCtrl& start, const TDateTimeCtrl& stop)
    {
        TDataTvScheduleItem* p = AddProgramme(chTv, -1, start, stop, "番組");
        return p;
    }
    // A full press and release at one point in the body's own coordinates, which is what the hit
    // test receives.
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(panel->Body, button, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(panel->Body, button, Qt::NoModifier, QPoint(x, y));
    }
    // Builds a vertical angle delta in which 120 is one notch. The event is sent straight to the
    // given widget, so it tests that each part of the panel forwards the wheel.
    void Wheel(QWidget* over, int delta)
    {
        QWheelEvent e(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    }
    // Paints the body off screen, so the pixels checked come from a fresh paint.
    QImage Grab() { return panel->Body->grab().toImage(); }
};

}  // namespace

class TestGridPanel : public QObject {
    Q_OBJECT

private slots:
    // Every test starts from the clock pinned at 2004/05/03 10:20, so the base time and range
    // stamps are fixed.
    void init() { apptest::HoldClock(2004, 5, 3, 10, 20); }
    void cleanup() { apptest::ReleaseClock(); }

    // The expected numbers follow from the fixture. 600 / 6 gives columns of 100 and 360 / 6 gives
    // hours of 60. The base is 10:00 of the day before the clock (OldDay 1), and the range runs
    // ReadDay 3 + OldDay 1 = 96 hours to 2004/05/06 10:00. So the vertical bar reaches 96 - 6 = 90
    // and the horizontal one 8 stations - 6 = 2.
    void layoutReloadsAndSizesTheCells()
    {
        TGrid g;
        QCOMPARE(g.panel->Body->geometry(), QRect(20, 20, 600, 360));
        QCOMPARE(g.panel->ChannelHeader->geometry(), QRect(20, 0, 600, 20));
        QCOMPARE(g.panel->TimeAxis->geometry(), QRect(0, 20, 20, 360));
        QCOMPARE(g.panel->BottomStrip->geometry(), QRect(20, 380, 600, 16));
        QCOMPARE(g.panel->RightStrip->geometry(), QRect(620, 20, 16, 360));
        QCOMPARE(g.panel->ColZoomOutButton->geometry(), QRect(570, 0, 30, 16));
        QCOMPARE(g.panel->ColZoomInButton->geometry(), QRect(540, 0, 30, 16));
        QCOMPARE(g.config.ViewWidth, 600);
        QCOMPARE(g.config.ViewHeight, 360);
        QCOMPARE(g.config.ColumnWidth, 100);
        QCOMPARE(g.config.HourHeight, 60);
        QCOMPARE(fetchtest::Stamp(g.config.BaseTime), QString("2004/05/02 10:00"));
        QCOMPARE(g.config.BaseTime.Second, 0);
        QCOMPARE(fetchtest::Stamp(g.config.RangeEnd), QString("2004/05/06 10:00"));
        QCOMPARE(g.panel->VertBar->maximum(), 90);
        QCOMPARE(g.panel->HorzBar->maximum(), 2);

        // A resize is laid out and reloaded once the loop turns, and again
        // re-bases to the hour it is then.
        fetchtest::SetClock(2004, 5, 3, 12, 5);
        // Two resizes before the loop turns: only the last one is laid out.
        g.panel->resize(400 + 36, 300 + 36);
        g.panel->resize(300 + 36, 120 + 36);
        QCOMPARE(g.config.ViewWidth, 600);
        // The last size gives a body of 300 x 120, so 300 / 6 = 50 for columns and 120 / 6 = 20
        // for hours.
        QCoreApplication::processEvents();
        QCOMPARE(g.config.ViewWidth, 300);
        QCOMPARE(g.config.ColumnWidth, 50);
        QCOMPARE(g.config.HourHeight, 20);
        QCOMPARE(fetchtest::Stamp(g.config.BaseTime), QString("2004/05/02 12:00"));
        // Cell sizes never go below one pixel.
        g.panel->resize(30, 30);
        g.panel->RunPending();
        QCOMPARE(g.config.ColumnWidth, 1);
        QCOMPARE(g.config.HourHeight, 1);
    }

    // `tag` indexes the buttons in zoom(): 0 column zoom-out, 1 column zoom-in, 2 row zoom-out, 3
    // row zoom-in. In these rows a click moves the count by two only when the result stays within
    // 3..11. So 6 becomes 4 and 5 becomes 3, while 4 stays on "+" and 10 stays on "-".
    void zoom_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("columns + at 4") << 1 << 4 << 4;
        QTest::newRow("columns - at 10") << 0 << 10 << 10;
        QTest::newRow("columns + at 6") << 1 << 6 << 4;
        QTest::newRow("columns - at 8") << 0 << 8 << 10;
        QTest::newRow("columns + at 5") << 1 << 5 << 3;
        QTest::newRow("columns - at 9") << 0 << 9 << 11;
        QTest::newRow("rows + at 4") << 3 << 4 << 4;
        QTest::newRow("rows - at 10") << 2 << 10 << 10;
        QTest::newRow("rows + at 5") << 3 << 5 << 3;
        QTest::newRow("rows - at 6") << 2 << 6 << 8;
    }
    void zoom()
    {
        QFETCH(int, tag);
        QFETCH(int, before);
        QFETCH(int, after);
        TGrid g;
        const bool rows = tag >= 2;
        (rows ? g.config.RowCount : g.config.ColCount) = before;
        QPushButton* buttons[] = {g.panel->ColZoomOutButton, g.panel->ColZoomInButton, g.panel->RowZoomOutButton,
                                  g.panel->RowZoomInButton};
        buttons[tag]->click();
        QCOMPARE(rows ? g.config.RowCount : g.config.ColCount, after);
        // An unchanged count is not checked any further.
        if (before == after) return;
        if (rows) {
            // For example rows "-" at 6 gives 8 rows: hours of 360 / 8 = 45, a bar maximum of 96 -
            // 8 = 88, and a window that ends at 10 + 8 = 18:00 because the top hour 0 is 10:00.
            QCOMPARE(g.config.HourHeight, 360 / after);
            QCOMPARE(g.panel->VertBar->maximum(), 96 - after);
            QCOMPARE(g.config.WindowEnd.Hour, (10 + after) % 24);
        } else {
            // Over 8 stations, 10 columns leave nothing to scroll (maximum 0), while 3 columns
            // give 5.
            QCOMPARE(g.config.ColumnWidth, 600 / after);
            QCOMPARE(g.panel->HorzBar->maximum(), std::max(0, 8 - after));
        }
    }

    void scrollRanges()
    {
        {
            // Five stations fit in six columns, so no horizontal bar; 96 hours over 6 rows still
            // need the vertical one.
            TGrid g(5);   // 5 columns, 6 a page
            QVERIFY(g.panel->HorzBar->isHidden());
            QVERIFY(!g.panel->VertBar->isHidden());
        }
        {
            // ReadDay 1 and OldDay 0 load 24 hours; 24 - 10 rows gives 14. Seven stations over six
            // columns give 1.
            TGrid g(7, 1, 0);   // one day of 10 rows: 14 hours to scroll
            g.config.RowCount = 10;
            // RowCount set by hand takes effect only on a reload.
            g.panel->Reload();
            QVERIFY(!g.panel->HorzBar->isHidden());
            QCOMPARE(g.panel->HorzBar->maximum(), 1);
            QCOMPARE(g.panel->VertBar->maximum(), 14);
            g.panel->SetVertPosition(9);
            QCOMPARE(g.config.TopHour, 9);
            QCOMPARE(g.scrolled, 1);
            g.panel->HorzBar->setValue(1);
            QCOMPARE(g.config.FirstColumn, 1);
            // Ranges that empty go back to the start.
            g.config.Items.Delete(6);
            g.config.Items.Delete(5);
            // With ReadDay and OldDay both 0 the range is empty, so both bars hide and both
            // positions fall back to 0.
            g.dm.Config->Normal.ReadDay = 0;
            g.panel->Reload();
            QVERIFY(g.panel->VertBar->isHidden());
            QVERIFY(g.panel->HorzBar->isHidden());
            QCOMPARE(g.config.TopHour, 0);
            QCOMPARE(g.config.FirstColumn, 0);
            QCOMPARE(g.scrolled, 2);
        }
    }

    void wheel()
    {
        TGrid g;
        // Starting at 5 leaves room both ways; the counter is cleared so only wheel moves are
        // counted.
        g.panel->SetVertPosition(5);
        g.scrolled = 0;
        g.Wheel(g.panel->Body, 120);   // away from the user: an hour earlier
        QCOMPARE(g.config.TopHour, 4);
        g.Wheel(g.panel->VertBar, 60);   // half a notch: nothing yet
        QCOMPARE(g.config.TopHour, 4);
        // The other half notch arrives over another widget and completes the step, so partial
        // deltas are kept across the panel's parts.
        g.Wheel(g.panel->ChannelHeader, 60);
        QCOMPARE(g.config.TopHour, 3);
        g.Wheel(g.panel->HorzBar, 0);
        QCOMPARE(g.config.TopHour, 3);
        // -360 is three notches towards the user: 3 + 3 = 6.
        g.Wheel(g.panel->TimeAxis, -360);
        QCOMPARE(g.config.TopHour, 6);
        // 960 is eight notches up from 6, which would be -2; the position is clamped at 0.
        g.Wheel(g.panel->RowZoomInButton, 960);   // held at the top
        QCOMPARE(g.config.TopHour, 0);
        // Four moves were made: to 4, 3, 6 and 0.
        QCOMPARE(g.scrolled, 4);
        // 90 is the bar's maximum, so a notch further is clamped, and an unchanged position sends
        // no notice.
        g.panel->SetVertPosition(90);
        g.scrolled = 0;
        g.Wheel(g.panel->Body, -120);   // towards the user at the last position
        QCOMPARE(g.config.TopHour, 90);
        QCOMPARE(g.scrolled, 0);
    }

    void goToTime()
    {
        TGrid g;   // from 2004/05/02 10:00 over 96 hours, 6 rows: the bar reaches 90
        // A time off the hour leaves the position alone and sends no notice.
        g.panel->GoToTime(At(3, 10, 30));
        QCOMPARE(g.config.TopHour, 0);
        QCOMPARE(g.scrolled, 0);
        // 2004/05/03 10:00 is 24 hours after the base, so the top hour, the bar and the window
        // start all move there. The target is recorded as well.
        g.panel->GoToTime(At(3, 10));
        QCOMPARE(g.config.TopHour, 24);
        QCOMPARE(g.panel->VertBar->value(), 24);
        QCOMPARE(fetchtest::Stamp(g.config.WindowStart), QString("2004/05/03 10:00"));
        QCOMPARE(g.scrolled, 1);
        QCOMPARE(fetchtest::Stamp(g.panel->GoToTarget), QString("2004/05/03 10:00"));
        g.panel->GoToTime(TDateTimeCtrl(2004, 5, 3, 11, 0, 1));   // seconds count
        QCOMPARE(g.config.TopHour, 24);
        // 93 hours after the base is clamped to the bar maximum of 90.
        g.panel->GoToTime(At(6, 7));   // hour 93: past the bar's maximum
        QCOMPARE(g.config.TopHour, 90);
        QCOMPARE(g.panel->VertBar->value(), 90);
        // A time past the range end, one before the base, and two dates that are not real are all
        // ignored.
        for (const TDateTimeCtrl& outside : {At(6, 11), At(2, 9), TDateTimeCtrl(2004, 5, 3, 25, 0),
                                             TDateTimeCtrl(2004, 5, 32, 1, 0)}) {
            g.panel->GoToTime(outside);
            QCOMPARE(g.config.TopHour, 90);
        }
        // Counted from the configuration's base after a later reload.
        fetchtest::SetClock(2004, 5, 3, 15, 0);
        g.panel->Reload();
        g.panel->GoToTime(At(3, 15));
        QCOMPARE(g.config.TopHour, 24);
    }

    void pressSelects()
    {
        TGrid g;
        // A recorder mapped to station 1 only, so marks can be placed in that column.
        g.AddRecorder("A", {{1, -1}});
        g.panel->Reload();   // the body's data follows the store from here on
        // The data is emptied, and from here on programmes added to the store show up in it
        // without another reload.
        g.data.Clear();
        TDataTvScheduleItem* early = g.Show(1, At(2, 10), At(2, 11));
        TDataTvScheduleItem* late = g.Show(1, At(2, 11), At(2, 12));
        TDataTvScheduleItem* other = g.Show(2, At(2, 10), At(2, 12));
        TDataRdRecReserveItem* mark = g.Reserve(0, 0, At(2, 11, 30), 12, 0);   // y 90 to 120
        // Two buckets, one each for stations 1 and 2 that have programmes; the mark joins station
        // 1's bucket.
        QCOMPARE(g.data.Items.Count(), 2);
        QCOMPARE(g.data.Items.GetItem(0)->RecReserves.Count(), 1);
        struct TCase {
            int x, y;
            const void* what;
        };
        // Columns are 100 wide and hours 60 tall from 10:00 on the 2nd. For example (10, 89) is
        // 11:29 in the first column, and (250, 90) falls in the empty third column, where nothing
        // is selected.
        const TCase cases[] = {
            {50, 100, mark},   // the mark lies over the later programme
            {10, 90, mark},    // its cell is the column's width
            {10, 89, late},
            {10, 20, early},
            {10, 60, early},   // the shared edge at 11:00: the earlier-listed
            {10, 61, late},
            {150, 90, other},
            {250, 90, nullptr},
        };
        for (const TCase& c : cases) {
            g.Press(c.x, c.y);
            // The reservation cursor is read first; the check below it also requires that the two
            // cursors are never both set.
            const void* selected = g.dm.CursorRd->Item ? static_cast<const void*>(g.dm.CursorRd->Item)
                                                       : static_cast<const void*>(g.dm.CursorTv->Item);
            QCOMPARE(selected, c.what);
            QVERIFY(!(g.dm.CursorRd->Item && g.dm.CursorTv->Item));
        }
        // The selected mark is drawn blue.
        g.Press(50, 100);
        // In TColor's 0xBBGGRR order, 0xFF0000 is blue, sampled in the fill left of the mark's
        // letters.
        QCOMPARE(gridtest::PixelOf(g.Grab(), 45, 105), platform::TColor(0xFF0000));
        // Scrolled: the press is taken in whole-range coordinates.
        g.panel->SetVertPosition(1);
        g.panel->HorzBar->setValue(1);
        g.Press(50, 0);
        QCOMPARE(static_cast<const void*>(g.dm.CursorTv->Item), static_cast<const void*>(other));

        // The selected programme is framed in red in every paint.
        g.panel->SetVertPosition(0);
        g.panel->HorzBar->setValue(0);
        g.Press(10, 20);
        // Pixel (50, 1) lies on the top edge of early's cell, where the red (0x0000FF) frame is
        // drawn.
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 1), platform::TColor(0x0000FF));
        g.panel->SetVertPosition(1);
        // Scrolling does not change the selection; only the picture of its frame moves.
        QCOMPARE(g.dm.CursorTv->Item, early);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 1), platform::TColor(0xFFFFFF));   // its frame scrolled away
        g.panel->SetVertPosition(0);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 1), platform::TColor(0x0000FF));

        // A right press selects before the menu opens.
        QMenu menu;
        menu.addAction(QStringLiteral("x"));
        g.panel->SetPopupMenu(&menu);
        // The right press selects first; the context menu request that follows then opens the menu
        // over that selection.
        g.Press(150, 90, Qt::RightButton);
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(150, 90), g.panel->Body->mapToGlobal(QPoint(150, 90)));
        QApplication::sendEvent(g.panel->Body, &request);
        QCOMPARE(g.dm.CursorTv->Item, other);
        QVERIFY(menu.isVisible());
        menu.hide();
    }

    void oldRectanglesAreNotHitAfterAZoom()
    {
        // Six stations in six columns of 100 pixels.
        TGrid g(6);
        g.panel->Reload();
        g.data.Clear();
        // Station 6's programme comes first in the data, so a stale cell of
        // it would be found before station 4's.
        TDataTvScheduleItem* sixth = g.Show(6, At(2, 10), At(2, 12));
        TDataTvScheduleItem* fourth = g.Show(4, At(2, 10), At(2, 12));
        g.Grab();   // six columns of 100 pixels placed
        // x 550 falls in the sixth column (500..600).
        g.Press(550, 30);
        QCOMPARE(g.dm.CursorTv->Item, sixth);
        // After the zoom-in, x 550 is in column 550 / 150 = 3, the fourth station. The sixth
        // station's old cell (500..600) would still contain it, so this checks that the hit test
        // uses only cells of the current geometry.
        g.panel->ColZoomInButton->click();   // four columns of 150
        QCOMPARE(g.config.ColumnWidth, 150);
        g.Press(550, 30);
        QCOMPARE(g.dm.CursorTv->Item, fourth);
    }

    void scrollingMovesThePictureAndPaintsTheRest()
    {
        TGrid g;
        g.AddRecorder("A", {{1, -1}, {2, -1}});
        g.panel->Reload();
        // Thirty 35-minute programmes per station, each station offset by 4 minutes, so cell edges
        // never line up across columns.
        for (int ch = 1; ch <= 8; ++ch)
            for (int k = 0; k < 30; ++k) {
                TDateTimeCtrl start = At(2, 10, ch * 4), stop;
                start.IncMinute(k * 35);
                stop = start;
                stop.IncMinute(35);
                g.Show(ch, start, stop);
            }
        g.Reserve(0, 0, At(2, 15, 40), 16, 20);
        g.Reserve(0, 1, At(2, 16, 50), 17, 10);
        // Pending paints are finished before the screen is compared.
        QCoreApplication::processEvents();
        // What the screen shows of the body against a fresh paint of it.
        auto onScreen = [&] {
            // Reads what the window actually shows at the body's place, as opposed to Grab's fresh
            // paint.
            const QPoint at = g.panel->Body->mapTo(g.panel.get(), QPoint(0, 0));
            return g.panel->screen()->grabWindow(g.panel->winId(), at.x(), at.y(), 600, 360).toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // The steps include a move back up, so scrolling is checked in both directions.
        for (int step : {1, 2, 1, 3, -1}) {
            g.panel->SetVertPosition(g.panel->GetTopHour() + step);
            QCoreApplication::processEvents();
            QCOMPARE(onScreen(), g.Grab().convertToFormat(QImage::Format_RGB32));
        }
        g.panel->HorzBar->setValue(1);
        QCoreApplication::processEvents();
        QCOMPARE(onScreen(), g.Grab().convertToFormat(QImage::Format_RGB32));
    }

    void deletionsRepaintAtOnce()
    {
        TGrid g;
        g.AddRecorder("A", {{1, -1}});
        g.panel->Reload();
        g.data.Clear();
        g.Show(1, At(2, 10), At(2, 12));
        // (50, 30) lies inside the 10:00 to 12:00 programme's cell.
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 30), platform::TColor(0xFFFFFF));
        // A recorder's list cleared: its marks go with it.
        g.Reserve(0, 0, At(2, 10), 11, 0);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 45, 30), platform::TColor(0x0000FF));
        // Clearing the recorder's list takes its marks out of the data at once, with no reload.
        g.dm.DataRd->Items.GetItem(0)->RecReserve->Items.Clear();
        QCOMPARE(g.data.Items.GetItem(0)->RecReserves.Count(), 0);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 45, 30), platform::TColor(0xFFFFFF));
        // With the programme deleted from the store, the point shows the empty background colour.
        g.dm.TvSchedule->Items.Delete(0);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 30), platform::TColor(0xC0C0C0));
        g.Show(1, At(2, 10), At(2, 12));
        // Clearing the whole schedule empties every bucket.
        g.dm.TvSchedule->Items.Clear();
        QCOMPARE(g.data.Items.Count(), 0);
        QCOMPARE(gridtest::PixelOf(g.Grab(), 50, 30), platform::TColor(0xC0C0C0));
    }

    // A guide as a user has it, painted whole (kept as grid.png): genre
    // backgrounds, some hatched, titles wrapped over two lines with their
    // comments, reservation marks over the programmes, the selected
    // programme framed.
    void aGuideAsItIsShown()
    {
        constexpr int kColumns = 6;
        gridtest::TGuide g;
        // ReadDay 2 and OldDay 1 load 72 hours from 2004/05/02 10:00.
        g.dm.Config->Normal.ReadDay = 2;
        g.dm.Config->Normal.OldDay = 1;
        g.AddStations(kColumns);
        g.AddGenreRules();
        g.AddMappedRecorder("A", kColumns);
        const TDateTimeCtrl from = At(2, 10);
        g.AddProgrammes(from, kColumns, 3, 100);
        g.AddReserves(0, from, kColumns, 3, 24);   // no two at one hour
        TPanelTvProgramColumnConfig config;
        // This panel has its own configuration and data, filled by hand below, not the ones of the
        // TGrid fixture.
        config.SetDefaultChannels();
        TPanelTvProgramColumnData data;
        TDataTvScheduleItemsEx programmes;
        for (const auto& p : g.dm.TvSchedule->Items) programmes.Add(p.get());
        data.AddSchedules(programmes);
        const TDataRdRecReserveItems& reserves = g.dm.DataRd->Items.GetItem(0)->RecReserve->Items;
        TDataRdRecReserveItemsEx marks;
        for (const auto& r : reserves) marks.Add(r.get());
        data.AddRecReserves(marks);
        TPanelTvProgramColumn panel;
        panel.SetConfig(&config);
        panel.SetData(&data);
        // Sized for six columns of 120 and six hours of 90, as checked below.
        panel.resize(kColumns * 120 + 36, 6 * 90 + 36);
        panel.show();
        panel.RunPending();
        // 18:00 on the 3rd is 32 hours after the base, so the rows shown start there.
        panel.GoToTime(At(3, 18));
        QCOMPARE(config.ColumnWidth, 120);
        QCOMPARE(config.HourHeight, 90);
        // x 130 lies in the second column (120..240).
        QTest::mousePress(panel.Body, Qt::LeftButton, Qt::NoModifier, QPoint(130, 100));   // the second station
        QTest::mouseRelease(panel.Body, Qt::LeftButton, Qt::NoModifier, QPoint(130, 100));
        QVERIFY(g.dm.CursorTv->Item);
        viewtest::Keep(panel.grab().toImage(), "grid.png");

        const QImage body = panel.Body->grab().toImage();
        std::set<TColor> seen;
        for (int y = 0; y < body.height(); ++y)
            for (int x = 0; x < body.width(); ++x) seen.insert(gridtest::PixelOf(body, x, y));
        QVERIFY(seen.count(0x60A0FF));   // the hatching's second colour
        int backs = 0;
        // Counts the genre rules whose background colour appears anywhere in the body.
        for (const auto& rule : g.dm.Config->TvGenre.Items) backs += seen.count(rule->ColorBack) ? 1 : 0;
        QVERIFY2(backs >= 5, qPrintable(QString::number(backs)));
        QVERIFY(seen.count(0x0000FF));   // the selection's frame
        // Every mark in view in its colour: the encoder's when the
        // reservation is active, gray otherwise; left of its letters.
        const TDataConfigRdConfig& markColors = g.dm.Config->ConfigRd.Items.GetItem(0)->DisplayConfig;
        // Offsets that turn whole-range rectangles into body coordinates.
        const int left = config.FirstColumn * config.ColumnWidth, top = config.TopHour * config.HourHeight;
        int shown[2] = {0, 0};   // inactive, active
        for (int b = 0; b < data.Items.Count(); ++b) {
            const TPanelTvProgramColumnDataChannelItem* bucket = data.Items.GetItem(b);
            for (int i = 0; i < bucket->RecReserves.Count(); ++i) {
                const TDataRdRecReserveItem* r = bucket->RecReserves.GetItem(i);
                const TPanelTvProgramColumnDataReserveItem& cell = bucket->RecReserveCells[static_cast<size_t>(i)];
                if (cell.Geometry != data.Geometry()) continue;   // not placed in this paint
                for (const platform::TRect& rect : cell.Rects) {
                    // The sample point is 6 pixels left of the mark's centre, in the fill before
                    // its letters: x 14 in markShapes' 40-pixel rectangle.
                    const int x = (rect.Left + rect.Right) / 2 - left - 6, y = (rect.Top + rect.Bottom) / 2 - top;
                    // Marks shorter than 40 pixels, and marks whose sample point is outside the
                    // body, are skipped.
                    if (rect.Bottom - rect.Top < 40 || x < 0 || x >= body.width() || y < 0 || y >= body.height())
                        continue;
                    // The mark's encoder must have a colour entry in the recorder's display
                    // settings.
                    const int encoder = markColors.Encode.Items.IndexOfMode(r->Encoder);
                    QVERIFY(encoder >= 0);
                    QCOMPARE(gridtest::PixelOf(body, x, y),
                             r->Execution ? markColors.Encode.Items.GetItem(encoder)->ColorBack : TColor(0x808080));
                    ++shown[r->Execution ? 1 : 0];
                }
            }
        }
        // Both an inactive and an active mark must have been checked.
        QVERIFY(shown[0] > 0 && shown[1] > 0);
    }

    void focusGoesToTheVerticalBarWhileShown()
    {
        TGrid g;
        g.panel->show();
        g.panel->activateWindow();
        // The window must be active before focus can be observed.
        QVERIFY(QTest::qWaitForWindowActive(g.panel.get(), 20000));
        g.panel->FocusGrid();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.panel->VertBar));
        g.panel->VertBar->clearFocus();
        // An empty range hides the vertical bar, so FocusGrid must not put focus on it.
        g.dm.Config->Normal.ReadDay = 0;
        g.dm.Config->Normal.OldDay = 0;
        g.panel->Reload();
        g.panel->FocusGrid();
        QVERIFY(QApplication::focusWidget() != g.panel->VertBar);
    }
};

QTEST_MAIN(TestGridPanel)
#include "test_gridpanel.moc"

// The grid file's page size drives the grid's loops: the window is stepped
// hour by hour, the hour axis paints a row per hour and the body a column
// per station of the page. A size the window cannot show reads as the
// default, so that a damaged or hand-edited file never stalls the start.
#include <QScrollBar>
#include <QtTest>

#include "GridTestKit.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using gridtest::TModel;

namespace {

void WritePageSize(const QString& rows, const QString& cols)
{
    apptest::WriteBytes(TPanelTvProgramColumnConfig::GetFileName(),
                        ("[TvProgColumn]\r\nRowCount=" + rows + "\r\nColCount=" + cols +
                         "\r\n[TvProgColumnChannel]\r\nChannelIndex=0,ChannelTv=1,ChannelEx=-1\r\n")
                            .toStdString());
}

// Hours between two times, counted by whole hours (at most limit).
int HoursBetween(const TDateTimeCtrl& from, const TDateTimeCtrl& to, int limit)
{
    TDateTimeCtrl t(from);
    for (int h = 0; h <= limit; ++h) {
        if (t.Compare(to) == 0) return h;
        t.IncHour(1);
    }
    return -1;
}

}  // namespace

class TestGridBounds : public QObject {
    Q_OBJECT

private slots:
    void init() { apptest::HoldClock(2004, 5, 3, 10, 0); }
    void cleanup() { apptest::ReleaseClock(); }

    void pageSizesOutsideTheWindowReadAsTheDefault_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<int>("wantRows");
        QTest::addColumn<int>("wantCols");
        QTest::newRow("INT_MAX") << "2147483647" << "2147483647" << 6 << 6;
        QTest::newRow("INT_MIN") << "-2147483648" << "-2147483648" << 6 << 6;
        QTest::newRow("hex INT_MAX and INT_MIN") << "$7FFFFFFF" << "$80000000" << 6 << 6;
        QTest::newRow("huge") << "1000000" << "65536" << 6 << 6;
        QTest::newRow("negative") << "-1" << "-48" << 6 << 6;
        QTest::newRow("one past the largest page") << "49" << "49" << 6 << 6;
        QTest::newRow("beyond an int") << "99999999999" << "-99999999999" << 6 << 6;
        QTest::newRow("largest page kept") << "48" << "48" << 48 << 48;
        QTest::newRow("smallest page kept") << "1" << "1" << 1 << 1;
        QTest::newRow("zoom's odd steps kept") << "3" << "11" << 3 << 11;
    }
    void pageSizesOutsideTheWindowReadAsTheDefault()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        TModel m;
        WritePageSize(rows, cols);
        TPanelTvProgramColumnConfig c;
        c.RowCount = 8;   // not kept: the file gives the size, or the default
        c.ColCount = 4;
        QVERIFY(c.LoadFromFile());
        QTEST(c.RowCount, "wantRows");
        QTEST(c.ColCount, "wantCols");
        QCOMPARE(c.Items.Count(), 1);
    }

    // The grid of such a file lays out, pages and paints at once. The page
    // size is checked before the grid is built, so that without the bound
    // the test fails there instead of stepping 2^31 hours.
    void gridOfTheFileShowsItsPage_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<int>("wantRows");
        QTest::addColumn<int>("wantCols");
        QTest::newRow("INT_MAX") << "2147483647" << "2147483647" << 6 << 6;
        QTest::newRow("INT_MIN") << "-2147483648" << "-2147483648" << 6 << 6;
        QTest::newRow("largest page") << "48" << "48" << 48 << 48;
    }
    void gridOfTheFileShowsItsPage()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        QFETCH(int, wantRows);
        QFETCH(int, wantCols);
        TModel m;
        m.dm.Config->Normal.ReadDay = 3;
        m.dm.Config->Normal.OldDay = 1;
        m.AddStation("局1", 1, -1);
        WritePageSize(rows, cols);
        TPanelTvProgramColumnConfig config;
        QVERIFY(config.LoadFromFile());
        QCOMPARE(config.RowCount, wantRows);
        QCOMPARE(config.ColCount, wantCols);

        TPanelTvProgramColumnData data;
        TPanelTvProgramColumn panel;
        panel.SetConfig(&config);
        panel.SetData(&data);
        panel.resize(960 + 36, 960 + 36);   // a body of 960 x 960
        panel.show();
        panel.RunPending();
        QCOMPARE(config.ViewHeight, 960);
        QCOMPARE(config.HourHeight, 960 / wantRows);
        QCOMPARE(config.ColumnWidth, 960 / wantCols);
        QCOMPARE(HoursBetween(config.WindowStart, config.WindowEnd, 48), wantRows);
        QCOMPARE(panel.VertBar->maximum(), 4 * 24 - wantRows);

        // The hour axis paints one blue cell per hour of the page (looked
        // at left of the hour numbers), the header the page's one station.
        const QImage axis = panel.TimeAxis->grab().toImage();
        const int h = config.HourHeight;
        for (int i = 0; i < wantRows; ++i)
            QCOMPARE(gridtest::PixelOf(axis, 1, i * h + h / 2), TColor(clBlue));
        const QImage header = panel.ChannelHeader->grab().toImage();
        QCOMPARE(gridtest::PixelOf(header, 1, 17), TColor(clBlue));
    }
};

QTEST_MAIN(TestGridBounds)
#include "test_gridbounds.moc"

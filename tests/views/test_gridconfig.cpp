// The grid configuration: its file (columns and page size), the default
// columns, copying between configurations and the window and range that
// follow the base time.
#include <QtTest>

#include "GridTestKit.h"
#include "support/FileLocations.h"
#include "views/PanelTvProgramColumnConfig.h"

using gridtest::TModel;

namespace {

// Writes the text byte for byte, so each case sets its own "\r\n" line ends and section order
// exactly as the loader will read them.
void WriteColumnFile(const std::string& text)
{
    apptest::WriteBytes(TPanelTvProgramColumnConfig::GetFileName(), text);
}

// Reads the file back raw, so a save is checked byte for byte, line ends included.
std::string ColumnFile()
{
    return apptest::ReadBytes(TPanelTvProgramColumnConfig::GetFileName());
}

// One "ChannelIndex/ChannelTv/ChannelEx" triple per column, joined by spaces in list order, or an
// empty string with no columns. For example, columns (0, 4, -1) and (0, 0, 101) read "0/4/-1
// 0/0/101".
QString Columns(const TPanelTvProgramColumnConfig& c)
{
    QStringList parts;
    for (int i = 0; i < c.Items.Count(); ++i) {
        const TPanelTvProgramColumnConfigItem* item = c.Items.GetItem(i);
        parts << QString("%1/%2/%3").arg(item->ChannelIndex).arg(item->ChannelTv).arg(item->ChannelEx);
    }
    return parts.join(' ');
}

}  // namespace

class TestGridConfig : public QObject {
    Q_OBJECT

private slots:
    // The held now is the last evening of May, so times derived from it cross into June: six rows
    // on from 21:17 end at 2004/06/01 03:17.
    void init() { apptest::HoldClock(2004, 5, 31, 21, 17); }
    void cleanup() { apptest::ReleaseClock(); }

    void creationTakesNowAndTheReadDays()
    {
        TModel m;
        m.dm.Config->Normal.ReadDay = 45;   // held to the most days the grid spans
        TPanelTvProgramColumnConfig c;
        // ReadDay 45 is held to 31 and OldDay starts at 0, so RangeEnd is 31 days after the held
        // now of 2004/05/31 21:17, which is 2004/07/01 21:17. WindowEnd is RowCount 6 hours after
        // that now.
        QCOMPARE(c.ReadDay, 31);
        QCOMPARE(c.OldDay, 0);
        QCOMPARE(c.RowCount, 6);
        QCOMPARE(c.ColCount, 6);
        QCOMPARE(fetchtest::Stamp(c.BaseTime), QString("2004/05/31 21:17"));
        QCOMPARE(fetchtest::Stamp(c.WindowEnd), QString("2004/06/01 03:17"));
        QCOMPARE(fetchtest::Stamp(c.RangeEnd), QString("2004/07/01 21:17"));
        QCOMPARE(c.Items.Count(), 0);
    }

    void withoutAFileTheVisibleStationsAreTheColumns()
    {
        TModel m;
        m.AddStation("A", 4, -1);
        m.AddStation("hidden", 5, -1, false);
        m.AddStation("B", 0, 101);
        TPanelTvProgramColumnConfig c;
        // A RowCount set before loading survives a load that finds no file, while the column count
        // stays at its default 6.
        c.RowCount = 8;
        // With no file, LoadFromFile returns false but still fills the columns from the stations,
        // leaving out the one added as not visible.
        QVERIFY(!c.LoadFromFile());
        QCOMPARE(Columns(c), QString("0/4/-1 0/0/101"));
        QCOMPARE(c.RowCount, 8);
        QCOMPARE(c.ColCount, 6);
        // The save writes the page section first, then one line per column in list order, each
        // with ChannelIndex spelt out.
        QVERIFY(c.SaveToFile());
        QCOMPARE(ColumnFile(), std::string("[TvProgColumn]\r\nRowCount=8\r\nColCount=6\r\n"
                                           "[TvProgColumnChannel]\r\n"
                                           "ChannelIndex=0,ChannelTv=4,ChannelEx=-1\r\n"
                                           "ChannelIndex=0,ChannelTv=0,ChannelEx=101\r\n"));
    }

    void fileCases_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("columns");
        // Every case loads into a configuration preset to 7 rows and 9 columns. A file without the
        // [TvProgColumn] section therefore shows 7 and 9, while a present section with unreadable,
        // zero or negative values shows the default 6.
        QTest::newRow("page size only, no columns")
            << "[TvProgColumn]\r\nRowCount=4\r\nColCount=10\r\n" << 4 << 10 << "";
        QTest::newRow("empty column section")
            << "[TvProgColumn]\r\nRowCount=8\r\nColCount=8\r\n[TvProgColumnChannel]\r\n" << 8 << 8 << "";
        QTest::newRow("odd sizes kept") << "[TvProgColumn]\r\nRowCount=5\r\nColCount=11\r\n" << 5 << 11 << "";
        QTest::newRow("zero and negative read as 6")
            << "[TvProgColumn]\r\nRowCount=0\r\nColCount=-3\r\n" << 6 << 6 << "";
        QTest::newRow("not numbers read as 6") << "[TvProgColumn]\r\nRowCount=abc\r\nColCount=\r\n" << 6 << 6 << "";
        QTest::newRow("no page section keeps the sizes")
            << "[TvProgColumnChannel]\r\nChannelIndex=3,ChannelTv=4,ChannelEx=-1\r\n" << 7 << 9 << "3/4/-1";
        // A line without ChannelIndex reads it as 0, and the keys of a line are matched in any
        // order.
        QTest::newRow("line without ChannelIndex")
            << "[TvProgColumn]\r\nRowCount=6\r\nColCount=6\r\n[TvProgColumnChannel]\r\n"
               "ChannelTv=8,ChannelEx=-1\r\nChannelEx=200,ChannelIndex=2,ChannelTv=0\r\n"
            << 6 << 6 << "0/8/-1 2/0/200";
    }
    void fileCases()
    {
        QFETCH(QString, file);
        TModel m;
        // Station A exists, yet here the file's columns win, even when the file lists none.
        m.AddStation("A", 4, -1);
        WriteColumnFile(file.toStdString());
        TPanelTvProgramColumnConfig c;
        c.RowCount = 7;
        c.ColCount = 9;
        c.Items.Add()->ChannelTv = 99;   // loading replaces the columns
        QVERIFY(c.LoadFromFile());
        QTEST(c.RowCount, "rows");
        QTEST(c.ColCount, "cols");
        QTEST(Columns(c), "columns");
    }

    void savedColumnsReadBackInOrder()
    {
        TModel m;
        TPanelTvProgramColumnConfig c;
        // The file has no page section, so the new configuration keeps 6 by 6. The save writes
        // that section back, along with ChannelIndex=0 for the line that left it out.
        WriteColumnFile("[TvProgColumnChannel]\r\nChannelTv=8,ChannelEx=-1\r\n");
        QVERIFY(c.LoadFromFile());
        // A fresh column reads ChannelIndex 0 and ChannelTv 0, as the saved line shows.
        c.Items.Add()->ChannelEx = 300;
        QVERIFY(c.SaveToFile());
        QCOMPARE(ColumnFile(), std::string("[TvProgColumn]\r\nRowCount=6\r\nColCount=6\r\n"
                                           "[TvProgColumnChannel]\r\n"
                                           "ChannelIndex=0,ChannelTv=8,ChannelEx=-1\r\n"
                                           "ChannelIndex=0,ChannelTv=0,ChannelEx=300\r\n"));
        TPanelTvProgramColumnConfig back;
        QVERIFY(back.LoadFromFile());
        QCOMPARE(Columns(back), Columns(c));
    }

    void aFailedWriteIsReported()
    {
        TModel m;
        // A file where the temp folder should be: nothing can be written under it.
        apptest::WriteBytes(m.folder.Path() + "temp", "x");
        // One column gives the save something to write, and SaveToFile reports the failure through
        // its return value.
        TPanelTvProgramColumnConfig c;
        c.Items.Add();
        QVERIFY(!c.SaveToFile());
    }

    void assignCopiesColumnsAndPageSizeOnly()
    {
        TModel m;
        TPanelTvProgramColumnConfig from, to;
        from.RowCount = 10;
        from.ColCount = 4;
        from.Items.Add()->ChannelTv = 1;
        TPanelTvProgramColumnConfigItem* second = from.Items.Add();
        second->ChannelIndex = 7;
        second->ChannelEx = 300;
        from.TopHour = 12;
        from.ColumnWidth = 99;
        from.BaseTime = TDateTimeCtrl(2000, 1, 1, 0, 0);
        to.Items.Add()->ChannelTv = 50;
        to.TopHour = 3;
        to.HourHeight = 40;
        to.ColumnWidth = 77;
        const TDateTimeCtrl base = to.BaseTime;
        int sent = 0;
        void* arg = nullptr;
        TMultiEventReceive receive;
        receive.OnUpdate = [&](TMultiEventReceive*, void* a) {
            ++sent;
            arg = a;
        };
        to.EventChanged.AddReceive(&receive);
        // Assign takes the columns, RowCount and ColCount. The target keeps its TopHour, cell
        // sizes and BaseTime, and EventChanged fires once with the target itself as the argument.
        to.Assign(from);
        // The first source column set only ChannelTv, so its other fields keep the fresh value 0
        // and read "0/1/0".
        QCOMPARE(Columns(to), QString("0/1/0 7/0/300"));
        QCOMPARE(to.RowCount, 10);
        QCOMPARE(to.ColCount, 4);
        QCOMPARE(to.TopHour, 3);
        QCOMPARE(to.HourHeight, 40);
        QCOMPARE(to.ColumnWidth, 77);
        QCOMPARE(to.BaseTime.Compare(base), 0);
        QCOMPARE(sent, 1);
        QCOMPARE(arg, static_cast<void*>(&to));
        from.Items.GetItem(0)->ChannelTv = 2;   // a copy, not shared
        QCOMPARE(to.Items.GetItem(0)->ChannelTv, 1);
    }

    void windowAndRangeFollowTheBase()
    {
        TPanelTvProgramColumnConfig c;
        c.BaseTime = TDateTimeCtrl(2004, 5, 31, 21, 0);
        // WindowStart is BaseTime plus TopHour hours: 21:00 plus 3 hours gives 2004/06/01 00:00,
        // and WindowEnd is RowCount 6 hours after that.
        c.SetTopHour(3);
        QCOMPARE(fetchtest::Stamp(c.WindowStart), QString("2004/06/01 00:00"));
        QCOMPARE(fetchtest::Stamp(c.WindowEnd), QString("2004/06/01 06:00"));
        c.SetReadDay(3);
        c.SetOldDay(1);
        // RangeEnd is BaseTime plus ReadDay + OldDay days: 3 + 1 = 4 days after 2004/05/31 21:00
        // is 2004/06/04 21:00.
        QCOMPARE(fetchtest::Stamp(c.RangeEnd), QString("2004/06/04 21:00"));
        QCOMPARE(c.RangeDays(), 4);
        c.BaseTime = TDateTimeCtrl(2004, 12, 31, 22, 0);
        c.RowCount = 4;
        // Fields written directly are followed by UpdateWindow and UpdateRange to recompute. From
        // 2004/12/31 22:00, 3 + 4 hours is 2005/01/01 05:00, and 4 days on is 2005/01/04 22:00.
        c.UpdateWindow();
        c.UpdateRange();
        QCOMPARE(fetchtest::Stamp(c.WindowEnd), QString("2005/01/01 05:00"));
        QCOMPARE(fetchtest::Stamp(c.RangeEnd), QString("2005/01/04 22:00"));
    }
};

QTEST_GUILESS_MAIN(TestGridConfig)
#include "test_gridconfig.moc"

// The programme list's reservation mark in the main window: a red "●"
// while a reservation covers the programme, gone as soon as none does,
// also when what changed is a recorder's option lists (read again from the
// recorder, without any change to its reservation list) rather than the
// reservations themselves.
#include <QTabWidget>
#include <QtTest>

#include "MainTestKit.h"
#include "ui/FrameTvPaper.h"
#include "views/PanelTvList.h"

using namespace maintest;

namespace {

bool IsRed(QColor c)
{
    return c.red() > 200 && c.green() < 90 && c.blue() < 90;
}

int RedPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += IsRed(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The rectangle of a cell in the list's coordinates.
QRect Cell(const TListViewV& view, int col, int row)
{
    int x = 0;
    for (int i = 0; i < col; ++i) x += view.Columns.GetItem(i)->GetWidth();
    const int h = view.GetItemHeight();
    return QRect(x, (row - view.GetTopIndex()) * h, view.Columns.GetItem(col)->GetWidth(), h);
}

int RowOf(const TPanelTvList& list, const std::string& title)
{
    for (int i = 0; i < list.ListView->Items.Count(); ++i)
        if (list.ProgrammeCopy(i)->Title == title) return i;
    return -1;
}

int MarkColumn(const TListViewV& view)
{
    for (int i = 0; i < view.Columns.Count(); ++i)
        if ((view.Columns.GetItem(i)->Tag & 0x7F) == 0) return i;
    return -1;
}

enum class TChange { OptionLists, Reservations };

}  // namespace

Q_DECLARE_METATYPE(TChange)

class TestListMarks : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    void markFollowsWhatCovers_data()
    {
        QTest::addColumn<TChange>("change");
        // The recorder now offers channel "1" under another value, which no
        // station maps to: its reservation there covers nothing.
        QTest::newRow("option lists read again") << TChange::OptionLists;
        QTest::newRow("reservation list read again") << TChange::Reservations;
    }
    void markFollowsWhatCovers()
    {
        QFETCH(TChange, change);
        TMainWorld w;
        w.WriteConfig(1);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60),
                                TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
        w.X5.AddEntry(TMainWorld::Entry("予約", 1));
        TFormMain form;
        form.resize(800, 600);
        form.show();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        ReadInfos();

        TFrameTvPaper& page = *form.Main->TvPaper;
        page.PCtrlTv->setCurrentWidget(page.TabSheetTvList);
        TPanelTvList& list = *page.List;
        const int row = RowOf(list, "朝の番組"), other = RowOf(list, "昼の番組");
        const int col = MarkColumn(*list.ListView);
        QVERIFY(row >= 0 && other >= 0 && col >= 0);
        QImage image = list.ListView->ListBox()->grab().toImage();
        QVERIFY(RedPixels(image, Cell(*list.ListView, col, row)) > 10);
        QCOMPARE(RedPixels(image, Cell(*list.ListView, col, other)), 0);
        QVERIFY(list.Reserved(row));

        if (change == TChange::OptionLists) {
            for (testhelpers::TEmuOption& option : w.X5.Options().Channel)
                if (option.Value == "1") option.Value = "99";
            QCOMPARE(uitest::RunRd(Rd(0), [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
            QCOMPARE(List(0).Count(), 1);   // the reservation is still there
        } else {
            w.X5.RemoveEntry(0);
            QCOMPARE(uitest::RunRd(Rd(0), [](TGetRd& rd) { rd.GetRecReserveList(); }).finished, 1);
            QCOMPARE(List(0).Count(), 0);
        }
        TDataRdRecReserveItemsEx hits;
        QVERIFY(!DM->GetRdRecReserves(hits, *list.ProgrammeCopy(row)));
        QVERIFY(!list.Reserved(row));
        image = list.ListView->ListBox()->grab().toImage();
        QCOMPARE(RedPixels(image, Cell(*list.ListView, col, row)), 0);
        image.save(QDir::temp().filePath("tivalo_list_marks.png"));
    }
};

QTEST_MAIN(TestListMarks)
#include "test_list_marks.moc"

// Filling a list's columns: inside a column update the header is laid out
// once, after the last change, with the geometry that laying out after each
// change gives; the programme list fills its columns from the definitions
// that way, so that a definition file with thousands of columns costs
// layout work in proportion to their number; it takes at most
// TDataTvColumn::kMaxColumns of them.
#include <QtTest>

#include <functional>

#include "ViewTestKit.h"
#include "tv/DataTvColumn.h"
#include "views/ListViewV.h"
#include "views/PanelTvList.h"

using viewtest::TModel;

namespace {

// Each panel's left edge and width, then the header's and the rows' widths.
QString Geometry(const TListViewV& view)
{
    QStringList parts;
    for (int i = 0; i < view.Header()->PanelCount(); ++i) {
        const TListViewVHeaderPanel* panel = view.Header()->GetPanel(i);
        parts << QString("%1+%2").arg(panel->x()).arg(panel->width());
    }
    parts << QString("header %1 rows %2").arg(view.Header()->width()).arg(view.ScrollBox()->InnerPanel->width());
    return parts.join(' ');
}

using TFill = std::function<void(TListViewV&, const std::function<void()>&)>;

}  // namespace

Q_DECLARE_METATYPE(TFill)

class TestListColumns : public QObject {
    Q_OBJECT

private slots:
    // Five columns of widths 30, 31, ... replacing two others, added one at
    // a time, in one update, or in nested updates.
    void updateLaysTheHeaderOutOnceAtItsEnd_data()
    {
        QTest::addColumn<TFill>("fill");
        QTest::addColumn<int>("passes");   // panels placed by the fill, -1: not counted
        QTest::newRow("one at a time") << TFill([](TListViewV&, const std::function<void()>& add) { add(); }) << -1;
        QTest::newRow("in one update") << TFill([](TListViewV& v, const std::function<void()>& add) {
            TListViewVColumnsUpdate update(v.Columns);
            add();
            QCOMPARE(v.Header()->width(), 100);   // still the old layout
            // Hidden meanwhile: panels come and go without the per-widget
            // work a shown strip costs.
            QVERIFY(v.Header()->isHidden());
        }) << 5;
        QTest::newRow("nested updates") << TFill([](TListViewV& v, const std::function<void()>& add) {
            TListViewVColumnsUpdate outer(v.Columns);
            {
                TListViewVColumnsUpdate inner(v.Columns);
                add();
            }
            QVERIFY(v.Columns.Updating());
            QCOMPARE(v.Header()->width(), 100);
        }) << 5;
    }
    void updateLaysTheHeaderOutOnceAtItsEnd()
    {
        QFETCH(TFill, fill);
        QFETCH(int, passes);
        TListViewV view;
        view.resize(400, 200);
        view.show();
        view.Columns.Add();
        view.Columns.Add();
        QCOMPARE(view.Header()->width(), 100);
        const long long before = view.Header()->PanelPlacements();
        fill(view, [&] {
            view.Columns.Clear();
            for (int i = 0; i < 5; ++i) {
                TListViewVColumn* column = view.Columns.Add();
                column->SetCaption("c" + std::to_string(i));
                column->SetWidth(30 + i);
            }
        });
        QVERIFY(!view.Columns.Updating());
        QVERIFY(view.Header()->isVisible());
        QCOMPARE(Geometry(view), QString("0+30 30+31 61+32 93+33 126+34 header 160 rows 160"));
        QCOMPARE(view.ListBox()->width(), 160);
        if (passes >= 0) QCOMPARE(view.Header()->PanelPlacements() - before, (long long)passes);
    }

    // The shipped definitions with junk lines after them under [TvColumn]:
    // every line up to TDataTvColumn::kMaxColumns is a column, and the
    // header is laid out once.
    void programmeListColumnsAreLaidOutOnce_data()
    {
        QTest::addColumn<int>("junk");
        QTest::addColumn<int>("count");   // columns listed
        QTest::newRow("shipped columns") << 0 << 11;
        QTest::newRow("junk up to the bound") << 245 << 256;
        QTest::newRow("2,000 junk lines") << 2000 << 256;
    }
    void programmeListColumnsAreLaidOutOnce()
    {
        QFETCH(int, junk);
        QFETCH(int, count);
        TModel m;
        if (junk > 0) {
            std::string define = apptest::ReadBytes(m.folder.Path() + "define.ini");
            for (int k = 0; k < junk; ++k) define += "ゴミ" + std::to_string(k) + "\r\n";
            apptest::WriteBytes(m.folder.Path() + "define.ini", define);
            QVERIFY(m.dm.Define->Load());
        }
        QCOMPARE(m.dm.Define->TvColumn.Items.Count(), count);
        TPanelTvList panel;
        panel.resize(600, 300);
        panel.show();
        panel.ReloadColumns();   // twice: the second replaces the columns of the first
        const long long before = panel.ListView->Header()->PanelPlacements();
        panel.ReloadColumns();
        const TListViewV& view = *panel.ListView;
        QCOMPARE(view.Columns.Count(), count);
        QCOMPARE(view.Header()->PanelCount(), count);
        QCOMPARE(view.Header()->PanelPlacements() - before, (long long)count);
        // The shipped widths 20, 20, 56, 48, 52, 96, 80, 320, ... side by side;
        // the junk columns have no width.
        QCOMPARE(view.Header()->GetPanel(7)->x(), 372);
        QCOMPARE(view.Header()->GetPanel(7)->width(), 320);
        QCOMPARE(view.Header()->width(), view.Columns.TotalWidth());
        QCOMPARE(view.Header()->width(), 836);
        QCOMPARE(view.ScrollBox()->InnerPanel->width(), 836);
    }

    // Widths in the definitions that no screen shows are kept within
    // 0..kMaxColumnWidth: as many as the list takes, side by side, stay
    // summable.
    void absurdColumnWidthsAreBounded()
    {
        TModel m;
        std::string define = apptest::ReadBytes(m.folder.Path() + "define.ini");
        for (int k = 0; k < 244; ++k) define += "ゴミ,広い,0,2147483647\r\n";
        define += "ゴミ,負,0,-2147483648\r\n";
        apptest::WriteBytes(m.folder.Path() + "define.ini", define);
        QVERIFY(m.dm.Define->Load());
        TPanelTvList panel;
        panel.resize(600, 300);
        panel.show();
        panel.ReloadColumns();
        const TListViewV& view = *panel.ListView;
        QCOMPARE(view.Columns.Count(), 11 + 245);
        QCOMPARE(view.Columns.GetItem(11)->GetWidth(), TPanelTvList::kMaxColumnWidth);
        QCOMPARE(view.Columns.GetItem(11 + 244)->GetWidth(), 0);
        QCOMPARE(view.Columns.TotalWidth(), 836 + 244 * TPanelTvList::kMaxColumnWidth);
        QCOMPARE(view.Header()->width(), view.Columns.TotalWidth());
    }
};

QTEST_MAIN(TestListColumns)
#include "test_listcolumns.moc"

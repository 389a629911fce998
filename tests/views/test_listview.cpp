// The list control: column resizing by dragging a caption's edge, caption
// presses, the vertical bar's range as rows come and go, the wheel, the
// keys, and presses that select the row under the pointer.
#include <QtTest>

#include <QWheelEvent>

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "support/Color.h"
#include "views/ListViewV.h"

namespace {

// A control whose list is exactly 200 pixels high (frame 2 + header 20 +
// rows 200 + frame 2) with rows of 20 pixels and one column of 50.
struct TRig {
    TListViewV view;

    explicit TRig(int rows = 0)
    {
        view.resize(300, 224);
        view.SetItemHeight(20);
        view.Columns.Add();
        for (int i = 0; i < rows; ++i) view.Items.Add();
        view.show();
    }
    TListViewVListBox* box() { return view.ListBox(); }
};

// A row's data: the number it was given.
struct TTag : TListViewVItemData {
    explicit TTag(int n) : N(n) {}
    int N;
};
int TagOf(const TListViewVItem* row)
{
    return static_cast<const TTag*>(row->Data.get())->N;
}

void Wheel(QWidget* target, QPoint angle)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

}  // namespace

class TestListView : public QObject {
    Q_OBJECT

private slots:
    // A drag of the right edge from width 50 by the delta, on release.
    void dragColumnEdge_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("width");
        QTest::newRow("narrower than the minimum") << -100 << 0 << 16;
        QTest::newRow("to the minimum") << -34 << 0 << 16;
        QTest::newRow("a little narrower") << -20 << 0 << 30;
        QTest::newRow("no maximum") << 1000 << 0 << 1050;
        QTest::newRow("beyond the maximum") << 1000 << 80 << 80;
        QTest::newRow("below the maximum") << 20 << 80 << 70;
    }
    void dragColumnEdge()
    {
        QFETCH(int, delta);
        QFETCH(int, maxWidth);
        QFETCH(int, width);
        TRig rig(3);
        TListViewVColumn* second = rig.view.Columns.Add();
        TListViewVColumn* first = rig.view.Columns.GetItem(0);
        first->MaxWidth = maxWidth;
        int resized = 0;
        rig.view.OnColumnResize = [&](TListViewV* sender) {
            QCOMPARE(sender, &rig.view);
            ++resized;
        };
        int clicks = 0;
        rig.view.OnColumnClick = [&](TListViewV*, int) { ++clicks; };
        TListViewVPanelColumns* header = rig.view.Header();
        TListViewVHeaderPanel* panel = header->GetPanel(0);
        const int y = 10, x = 48;   // inside the last 4 pixels
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QVERIFY(header->Dragging);
        QTest::mouseMove(panel, QPoint(x + delta / 2, y));
        // The line follows the pointer over header and rows; nothing is
        // resized before the release.
        QWidget* line = rig.view.ScrollBox()->DragLine;
        QVERIFY(line->isVisible());
        QCOMPARE(line->geometry(), QRect(x + delta / 2, 0, 1, rig.view.ScrollBox()->ClipPanel->height()));
        QCOMPARE(first->GetWidth(), 50);
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x + delta, y));
        QCOMPARE(first->GetWidth(), width);
        QVERIFY(!header->Dragging);
        QVERIFY(!line->isVisible());
        QCOMPARE(resized, 1);
        QCOMPARE(clicks, 0);
        // The header and the rows are laid out by the new width.
        QCOMPARE(header->GetPanel(1)->x(), width);
        QCOMPARE(header->GetPanel(1)->width(), second->GetWidth());
        QCOMPARE(rig.box()->width(), width + 50);
    }

    // A press 5 or more pixels from the right edge is a caption press: its
    // column's index, and the pressed look until the release.
    void captionPress()
    {
        TRig rig;
        rig.view.Columns.Add()->SetCaption("録画日付");
        std::vector<int> clicked;
        rig.view.OnColumnClick = [&](TListViewV* sender, int index) {
            QCOMPARE(sender, &rig.view);
            clicked.push_back(index);
        };
        TListViewVHeaderPanel* panel = rig.view.Header()->GetPanel(1);
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(45, 10));
        QCOMPARE(clicked, std::vector<int>{1});
        QVERIFY(panel->Lowered());
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(45, 10));
        QVERIFY(!panel->Lowered());
        // 4 pixels from the edge starts a drag instead.
        QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(46, 10));
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(46, 10));
        QCOMPARE(clicked, std::vector<int>{1});
        QVERIFY(!panel->Lowered());
    }

    // A caption press whose handler rebuilds the columns frees the pressed
    // caption only after its handler returned.
    void captionPressRebuildingColumns()
    {
        TRig rig;
        rig.view.OnColumnClick = [&](TListViewV* v, int) {
            v->Columns.Clear();
            v->Columns.Add();
            v->Columns.Add();
        };
        QTest::mousePress(rig.view.Header()->GetPanel(0), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(rig.view.Header()->PanelCount(), 2);
        QCOMPARE(rig.view.Columns.Count(), 2);
    }

    // The vertical bar counts rows: maximum rows - whole rows that fit;
    // hidden (and back at the top) when everything fits, whichever way the
    // rows went.
    void verticalRange()
    {
        TRig rig(30);
        TListViewVScrollBar* bar = rig.view.VertBar();
        QCOMPARE(rig.box()->height(), 200);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 20);
        QCOMPARE(bar->pageStep(), 10);
        // The bar stands beside header and rows.
        QCOMPARE(bar->y(), 0);
        QCOMPARE(bar->height(), 220);
        bar->setValue(20);
        QCOMPARE(rig.view.GetTopIndex(), 20);
        for (int i = 0; i < 25; ++i) rig.view.Items.Delete(0);
        QVERIFY(!bar->isVisible());
        QCOMPARE(rig.view.GetTopIndex(), 0);

        for (int i = 0; i < 25; ++i) rig.view.Items.Add();
        bar->setValue(15);
        rig.view.Items.Delete(0);   // maximum 19: the rows follow the bar
        QCOMPARE(bar->maximum(), 19);
        rig.view.Items.Clear();
        QVERIFY(!bar->isVisible());
        QCOMPARE(rig.view.GetTopIndex(), 0);
        QCOMPARE(rig.view.GetItemIndex(), -1);

        TRig fits(10);
        QVERIFY(!fits.view.VertBar()->isVisible());
    }

    // The horizontal bar counts pixels and moves header and rows together.
    void horizontalBar()
    {
        TRig rig(30);
        rig.view.Columns.GetItem(0)->SetWidth(600);
        TListViewVScrollBar* bar = rig.view.HorzBar();
        QVERIFY(bar->isVisible());
        const int clip = rig.view.ScrollBox()->ClipPanel->width();
        QCOMPARE(clip, 296 - rig.view.VertBar()->width());
        QCOMPARE(bar->maximum(), 600 - clip);
        QCOMPARE(bar->pageStep(), (600 - clip) / 10 + 1);
        // The rows lose the bar's height, so more of them need scrolling.
        QCOMPARE(rig.box()->height(), 200 - bar->height());
        QCOMPARE(rig.view.VertBar()->maximum(), 30 - rig.box()->height() / 20);
        bar->setValue(100);
        QCOMPARE(rig.view.ScrollBox()->InnerPanel->x(), -100);
        QCOMPARE(rig.view.Header()->parentWidget(), rig.view.ScrollBox()->InnerPanel);
        rig.view.Columns.GetItem(0)->SetWidth(50);
        QVERIFY(!bar->isVisible());
        QCOMPARE(rig.view.ScrollBox()->InnerPanel->x(), 0);
    }

    // Deleting a row renumbers the later ones, which keep their data; the
    // selection stays on its row, and goes with a deleted one.
    void deleteRenumbers()
    {
        TRig rig(5);
        for (int i = 0; i < 5; ++i) rig.view.Items.GetItem(i)->Data = std::make_unique<TTag>(i);
        rig.view.SetItemIndex(4);
        rig.view.Items.Delete(2);
        QCOMPARE(rig.view.Items.Count(), 4);
        for (int i = 0; i < 4; ++i) QCOMPARE(rig.view.Items.GetItem(i)->Index, i);
        QCOMPARE(TagOf(rig.view.Items.GetItem(2)), 3);
        QCOMPARE(rig.view.GetItemIndex(), 3);
        rig.view.Items.Delete(3);
        QCOMPARE(rig.view.GetItemIndex(), -1);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.view.Items.Delete(3));
    }

    // Several rows deleted in one go: the rest keep their order and are
    // renumbered, the selection stays on its row; positions out of order or
    // outside the rows delete nothing.
    void deleteRowsAtOnce()
    {
        TRig rig(7);
        for (int i = 0; i < 7; ++i) rig.view.Items.GetItem(i)->Data = std::make_unique<TTag>(i);
        auto tags = [&] {
            std::vector<int> left;
            for (int i = 0; i < rig.view.Items.Count(); ++i) {
                const TListViewVItem* row = rig.view.Items.GetItem(i);
                left.push_back(row->Index == i ? TagOf(row) : -1);
            }
            return left;
        };
        rig.view.SetItemIndex(5);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.view.Items.DeleteRows({3, 1}));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.view.Items.DeleteRows({1, 1}));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, rig.view.Items.DeleteRows({2, 7}));
        QCOMPARE(rig.view.Items.Count(), 7);
        rig.view.Items.DeleteRows({});
        rig.view.Items.DeleteRows({0, 3, 4});
        QCOMPARE(tags(), std::vector<int>({1, 2, 5, 6}));
        QCOMPARE(rig.view.GetItemIndex(), 2);
        rig.view.Items.DeleteRows({2, 3});
        QCOMPARE(tags(), std::vector<int>({1, 2}));
        QCOMPARE(rig.view.GetItemIndex(), -1);
    }

    // Every 120 units of wheel turn move WheelStep rows; a turn away from
    // the user goes back; a sideways turn or none does nothing.
    void wheel()
    {
        TRig rig(30);
        rig.view.WheelStep = 6;
        QWidget* box = rig.box();
        Wheel(box, QPoint(0, -120));
        QCOMPARE(rig.view.GetTopIndex(), 6);
        Wheel(box, QPoint(0, -60));
        QCOMPARE(rig.view.GetTopIndex(), 6);
        Wheel(box, QPoint(0, -60));
        QCOMPARE(rig.view.GetTopIndex(), 12);
        Wheel(box, QPoint(120, 0));
        Wheel(box, QPoint(0, 0));
        QCOMPARE(rig.view.GetTopIndex(), 12);
        Wheel(box, QPoint(0, 120));
        QCOMPARE(rig.view.GetTopIndex(), 6);
        QCOMPARE(rig.view.VertBar()->value(), 6);
        // The bar keeps the list within its range.
        Wheel(box, QPoint(0, -480));
        QCOMPARE(rig.view.GetTopIndex(), 20);
    }

    // Turns from row 12, WheelStep 3: a turn in the other direction starts
    // from nothing (half a notch left over does not eat half of it), and a
    // turn of several notches moves that many steps either way.
    void wheelTurns_data()
    {
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<int>("top");
        QTest::newRow("half back, then a notch forward") << QList<int>{60, -120} << 15;
        QTest::newRow("half forward, then a notch back") << QList<int>{-60, 120} << 9;
        QTest::newRow("two notches back at once") << QList<int>{240} << 6;
        QTest::newRow("two notches forward at once") << QList<int>{-240} << 18;
    }
    void wheelTurns()
    {
        QFETCH(QList<int>, turns);
        QFETCH(int, top);
        TRig rig(40);
        rig.view.WheelStep = 3;
        rig.view.VertBar()->setValue(12);
        QCOMPARE(rig.view.GetTopIndex(), 12);
        for (int turn : turns)
            Wheel(rig.box(), QPoint(0, turn));
        QCOMPARE(rig.view.GetTopIndex(), top);
    }

    // Any button selects the row under the pointer before OnMouseDown; a
    // press below the last row selects none. A left click also fires
    // OnClick, a double click OnDblClick.
    void pressSelectsRow()
    {
        TRig rig(5);
        // button, selected row at the time, y
        std::vector<std::vector<int>> downs;
        rig.view.OnMouseDown = [&](TListViewV* sender, Qt::MouseButton b, Qt::KeyboardModifiers, int, int y) {
            QCOMPARE(sender, &rig.view);
            downs.push_back({int(b), sender->GetItemIndex(), y});
        };
        int clicks = 0, doubles = 0;
        rig.view.OnClick = [&](TListViewV*) { ++clicks; };
        rig.view.OnDblClick = [&](TListViewV*) { ++doubles; };
        rig.view.SetItemIndex(1);
        QTest::mousePress(rig.box(), Qt::RightButton, Qt::NoModifier, QPoint(10, 3 * 20 + 5));
        QTest::mouseRelease(rig.box(), Qt::RightButton, Qt::NoModifier, QPoint(10, 3 * 20 + 5));
        QTest::mouseClick(rig.box(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 2 * 20 + 1));
        QTest::mousePress(rig.box(), Qt::RightButton, Qt::NoModifier, QPoint(10, 5 * 20 + 1));
        QCOMPARE(downs, (std::vector<std::vector<int>>{{Qt::RightButton, 3, 65}, {Qt::LeftButton, 2, 41},
                                                       {Qt::RightButton, -1, 101}}));
        QCOMPARE(clicks, 1);
        QTest::mouseDClick(rig.box(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 4 * 20 + 1));
        QCOMPARE(doubles, 1);
        QCOMPARE(rig.view.GetItemIndex(), 4);
    }

    // The keys move the selection and keep it in view; the bar follows.
    void keys()
    {
        TRig rig(30);
        int clicks = 0;
        rig.view.OnClick = [&](TListViewV*) { ++clicks; };
        rig.box()->setFocus();
        struct TStep {
            Qt::Key key;
            int selected, top;
        };
        const TStep steps[] = {
            {Qt::Key_Down, 0, 0},     {Qt::Key_Down, 1, 0},      {Qt::Key_PageDown, 10, 1},
            {Qt::Key_PageDown, 19, 10}, {Qt::Key_End, 29, 20},   {Qt::Key_Down, 29, 20},
            {Qt::Key_PageUp, 20, 20}, {Qt::Key_Up, 19, 19},      {Qt::Key_Home, 0, 0},
        };
        for (const TStep& s : steps) {
            QTest::keyClick(rig.box(), s.key);
            QCOMPARE(rig.view.GetItemIndex(), s.selected);
            QCOMPARE(rig.view.GetTopIndex(), s.top);
            QCOMPARE(rig.view.VertBar()->value(), s.top);
        }
        QCOMPARE(clicks, 8);   // End then Down moved nothing
    }

    // Draw mode 0: the texts on white, a selected row white on the
    // highlight colour; in draw mode 1 every cell goes to OnDrawCell.
    void drawing()
    {
        TRig rig(3);
        rig.view.Columns.Add();
        rig.view.Items.GetItem(0)->SetStrings({"AAAA", "BBBB"});
        rig.view.SetItemIndex(1);
        QImage image = rig.box()->grab().toImage();
        const platform::TColor hl = platform::ColorToRGB(clHighlight);
        const QColor expected(hl & 0xFF, (hl >> 8) & 0xFF, (hl >> 16) & 0xFF);
        QCOMPARE(image.pixelColor(45, 20 + 18), expected);
        QCOMPARE(image.pixelColor(45, 18), QColor(Qt::white));
        bool dark = false;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 14; ++y) dark |= qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark);

        std::vector<std::string> cells;
        rig.view.DrawMode = kListViewVDrawOwner;
        rig.view.OnDrawCell = [&](platform::TCanvas&, int col, int row, const platform::TRect& r,
                                  platform::TOwnerDrawState state) {
            cells.push_back(std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(r.Left) + "-" +
                            std::to_string(r.Right) + " " + std::to_string(r.Top) +
                            ((state & platform::odSelected) ? " selected" : ""));
        };
        rig.box()->grab();
        QCOMPARE(cells, (std::vector<std::string>{"0,0 0-50 0", "1,0 50-100 0", "0,1 0-50 20 selected",
                                                  "1,1 50-100 20 selected", "0,2 0-50 40", "1,2 50-100 40"}));
    }
};

QTEST_MAIN(TestListView)
#include "test_listview.moc"

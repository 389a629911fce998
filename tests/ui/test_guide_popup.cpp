// Right presses on the guide page, delivered through the window as the
// platform delivers them (the press, then the context-menu request): one
// press opens one popup. On the grid body (a programme, a reservation mark
// or an empty cell) that is the grid's own menu; on a child control that
// leaves the press to its parents (the channel header) none; only on the
// page's own surface the reservation popup, beside the press point.
#include <QLayout>
#include <QMenu>
#include <QWindow>
#include <QtTest>

#include "MainTestKit.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "ui/DMMenu.h"
#include "ui/FrameTvPaper.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnClientEvent.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using namespace maintest;

namespace {

// The popup menus showing now.
std::vector<QMenu*> OpenMenus()
{
    std::vector<QMenu*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) out.push_back(menu);
    return out;
}

// Closes every popup and waits (bounded) until none shows.
bool CloseMenus()
{
    for (QMenu* menu : OpenMenus()) menu->hide();
    return uitest::WaitFor([] { return OpenMenus().empty(); });
}

enum class TTarget { Programme, Mark, EmptyCell, ChannelHeader, PageSurface };

int Marks(const TPanelTvProgramColumnData& data)
{
    int n = 0;
    for (int i = 0; i < data.Items.Count(); ++i) n += data.Items.GetItem(i)->RecReserves.Count();
    return n;
}

// The window with one recorder holding one reservation over the first
// programme, shown, its list read and placed in the grid.
struct TPopupWorld {
    TMainWorld w;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TDMMenu> menu;

    TPopupWorld()
    {
        w.WriteConfig(1);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60),
                                TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
        w.X5.AddEntry(TMainWorld::Entry("予約", 1));
        form = std::make_unique<TFormMain>();
        menu = std::make_unique<TDMMenu>(form.get());
        DMMenu = menu.get();
        form->resize(800, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        uitest::WaitFor([] { return AllIdle(); });
        ReadInfos();
    }
    ~TPopupWorld()
    {
        CloseMenus();
        DMMenu = nullptr;
        menu.reset();
        form.reset();
    }
    TFrameTvPaper& Page() const { return *form->Main->TvPaper; }

    // A point inside a whole-range rectangle of the grid, in the body's
    // coordinates.
    QPoint InBody(const platform::TRect& r) const
    {
        const TPanelTvProgramColumnConfig& c = *Page().Config;
        return {r.Left - c.FirstColumn * c.ColumnWidth + 4, r.Top - c.TopHour * c.HourHeight + 4};
    }

    // Where to press for the target: the widget and a point in it.
    std::pair<QWidget*, QPoint> Spot(TTarget target) const
    {
        TPanelTvProgramColumn& grid = *Page().Column;
        grid.Body->PlaceWindow();
        const TPanelTvProgramColumnData& data = *Page().Data;
        const int nhk = data.Items.IndexOfChannel(kNhk, -1);
        switch (target) {
        case TTarget::Programme: {
            // The second station's programme: no reservation over it.
            const auto* bucket = data.Items.GetItem(data.Items.IndexOfChannel(kEtv, -1));
            return {grid.Body, InBody(bucket->ScheduleCells.at(0).Rect)};
        }
        case TTarget::Mark: return {grid.Body, InBody(data.Items.GetItem(nhk)->RecReserveCells.at(0).Rects.at(0))};
        case TTarget::EmptyCell: return {grid.Body, QPoint(grid.Body->width() - 5, grid.Body->height() - 5)};
        case TTarget::ChannelHeader: return {grid.ChannelHeader, QPoint(20, 5)};
        case TTarget::PageSurface: return {&Page(), QPoint(200, 3)};
        }
        return {nullptr, QPoint()};
    }
};

}  // namespace

Q_DECLARE_METATYPE(TTarget)

class TestGuidePopup : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    void oneRightPressOneMenu_data()
    {
        QTest::addColumn<TTarget>("target");
        QTest::addColumn<QString>("menu");   // "grid", "page" or none
        QTest::newRow("programme") << TTarget::Programme << "grid";
        QTest::newRow("reservation mark") << TTarget::Mark << "grid";
        QTest::newRow("empty cell") << TTarget::EmptyCell << "grid";
        QTest::newRow("channel header") << TTarget::ChannelHeader << QString();
        QTest::newRow("page surface") << TTarget::PageSurface << "page";
    }
    void oneRightPressOneMenu()
    {
        QFETCH(TTarget, target);
        QFETCH(QString, menu);
        TPopupWorld p;
        QCOMPARE(Marks(*p.Page().Data), 1);
        if (target == TTarget::PageSurface) {
            // The page's own surface shows only where its layout leaves a
            // strip free; make one along the top.
            p.Page().layout()->setContentsMargins(0, 8, 0, 0);
            p.Page().layout()->activate();
            QVERIFY(!p.Page().childAt(QPoint(200, 3)));
        }
        const auto [widget, at] = p.Spot(target);
        QWindow* window = p.form->windowHandle();
        const QPoint inWindow = window->mapFromGlobal(widget->mapToGlobal(at));
        QTest::mouseClick(window, Qt::RightButton, {}, inWindow);

        const std::vector<QMenu*> open = OpenMenus();
        QMenu* expected = menu == "grid" ? p.Page().PMenu : menu == "page" ? DMMenu->PMenuRdRec.get() : nullptr;
        QCOMPARE(int(open.size()), expected ? 1 : 0);
        if (expected) QCOMPARE(open.front(), expected);
        if (menu == "page") QCOMPARE(expected->pos(), widget->mapToGlobal(at) + QPoint(150, 20));
        // The press selected what it hit before the menu opened.
        if (target == TTarget::Mark) QVERIFY(DM->CursorRd->Item == List(0).GetItem(0));
        if (target == TTarget::Programme) QVERIFY(DM->CursorTv->Item && DM->CursorTv->Item->Title == "昼の番組");
        QVERIFY(CloseMenus());
    }
};

QTEST_MAIN(TestGuidePopup)
#include "test_guide_popup.moc"

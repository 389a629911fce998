// The date jump list: one entry every four hours of the loaded range with
// day and hour labels in the weekday's colour, drawn selected or not, and
// a choice firing OnSelect only when the user makes it.
#include <QApplication>
#include <QListWidget>
#include <QtTest>

#include "GridTestKit.h"
#include "platform/Cp932.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramDateList.h"

namespace {

constexpr platform::TColor kRed = 0x0000FF;
constexpr platform::TColor kBlue = 0xFF0000;
constexpr platform::TColor kBlack = 0x000000;
constexpr platform::TColor kWhite = 0xFFFFFF;

// A list over ReadDay + OldDay days from base.
struct TList {
    TPanelTvProgramColumnConfig config;
    TPanelTvProgramDateList list;
    int selected = 0;

    TList(const TDateTimeCtrl& base, int readDay, int oldDay)
    {
        config.SetReadDay(readDay);
        config.SetOldDay(oldDay);
        list.Config = &config;
        list.BaseTime = base;
        list.OnSelect = [this](TPanelTvProgramDateList*) { ++selected; };
        list.resize(TPanelTvProgramDateList::kWidth, 300);
        list.show();
        list.Reload();
    }
    QString Labels() const
    {
        QStringList labels;
        for (int i = 0; i < list.Items.Count(); ++i)
            labels << QString::fromStdString(platform::Utf8FromCp932(list.Items.GetItem(i)->Label));
        return labels.join('|');
    }
    int Row() const { return list.ListBox->currentRow(); }
    // The middle of a row's right end, where no label reaches.
    platform::TColor Fill(int row)
    {
        const QImage image = list.ListBox->viewport()->grab().toImage();
        return gridtest::PixelOf(image, 74, row * TPanelTvProgramDateList::kItemHeight + 10);
    }
};

}  // namespace

class TestDateList : public QObject {
    Q_OBJECT

private slots:
    void entriesOverTheRange()
    {
        TList t(TDateTimeCtrl(2004, 5, 1, 13, 25, 40), 3, 1);   // from a Saturday afternoon
        QCOMPARE(t.list.Items.Count(), 24);
        QCOMPARE(t.Labels(), QString::fromUtf16(u"01(土)| 16:00| 20:00|"
                                                u"02(日)| 04:00| 08:00| 12:00| 16:00| 20:00|"
                                                u"03(月)| 04:00| 08:00| 12:00| 16:00| 20:00|"
                                                u"04(火)| 04:00| 08:00| 12:00| 16:00| 20:00|"
                                                u"05(水)| 04:00| 08:00"));
        const TPanelTvProgramDateListItem* first = t.list.Items.GetItem(0);
        QCOMPARE(fetchtest::Stamp(first->DateTime), QString("2004/05/01 13:00"));
        QCOMPARE(first->DateTime.Second, 0);
        QCOMPARE(fetchtest::Stamp(t.list.Items.GetItem(23)->DateTime), QString("2004/05/05 08:00"));
        struct TEntry {
            int index;
            platform::TColor color;
        };
        for (const TEntry& e : {TEntry{0, kBlue}, {2, kBlue}, {3, kRed}, {8, kRed}, {9, kBlack}, {23, kBlack}})
            QCOMPARE(t.list.Items.GetItem(e.index)->Color, e.color);
        // The first entry is selected, without a notification.
        QCOMPARE(t.Row(), 0);
        QCOMPARE(t.selected, 0);
        QCOMPARE(t.list.GetSelectedTime(), &t.list.Items.GetItem(0)->DateTime);
    }

    void drawing()
    {
        TList t(TDateTimeCtrl(2004, 5, 1, 13, 0), 1, 1);
        QCOMPARE(t.list.ListBox->visualItemRect(t.list.ListBox->item(1)).height(), 20);
        // Selected: filled in the weekday colour; not selected: white.
        QCOMPARE(t.Fill(0), kBlue);
        QCOMPARE(t.Fill(3), kWhite);   // Sunday 2004/05/02, not selected
        t.list.SelectTime(TDateTimeCtrl(2004, 5, 2, 0, 0));
        QCOMPARE(t.Row(), 3);
        QCOMPARE(t.Fill(3), kRed);
        QCOMPARE(t.Fill(0), kWhite);
        // Bold at midnight only: the same first label, "01(土)" selected,
        // draws more ink at 00:00 than at 13:00.
        TList midnight(TDateTimeCtrl(2004, 5, 1, 0, 0), 1, 1);
        TList afternoon(TDateTimeCtrl(2004, 5, 1, 13, 0), 1, 1);
        auto ink = [](TList& l) {
            const QImage image = l.list.ListBox->viewport()->grab().toImage();
            int n = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 70; ++x)
                    if (gridtest::PixelOf(image, x, y) != kBlue) ++n;
            return n;
        };
        QCOMPARE(midnight.Labels().left(6), afternoon.Labels().left(6));
        QVERIFY2(ink(midnight) > ink(afternoon) * 11 / 10,
                 qPrintable(QString("%1 against %2").arg(ink(midnight)).arg(ink(afternoon))));
    }

    void emptyRange()
    {
        TList t(TDateTimeCtrl(2004, 5, 1, 13, 0), 0, 0);
        QCOMPARE(t.list.Items.Count(), 0);
        QCOMPARE(t.list.ListBox->count(), 0);
        QVERIFY(!t.list.GetSelectedTime());
        t.list.SelectTime(TDateTimeCtrl(2004, 5, 1, 13, 0));
        QVERIFY(!t.list.GetSelectedTime());
    }

    void onlyTheUsersChoiceFires()
    {
        TList t(TDateTimeCtrl(2004, 5, 1, 13, 0), 3, 1);
        t.list.SelectTime(TDateTimeCtrl(2004, 5, 1, 14, 0));   // no entry at 14:00
        QCOMPARE(t.Row(), 0);
        t.list.SelectTime(TDateTimeCtrl(2004, 5, 1, 16, 0, 5));   // the seconds count
        QCOMPARE(t.Row(), 0);
        t.list.SelectTime(TDateTimeCtrl(2004, 5, 1, 16, 0));
        QCOMPARE(t.Row(), 1);
        QCOMPARE(t.selected, 0);
        t.list.Reload();
        QCOMPARE(t.Row(), 0);
        QCOMPARE(t.selected, 0);

        // A click, on a new entry or on the selected one, and a key that moves.
        QListWidget* box = t.list.ListBox;
        const QPoint second = box->visualItemRect(box->item(2)).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(t.Row(), 2);
        QCOMPARE(t.selected, 1);
        QCOMPARE(fetchtest::Stamp(*t.list.GetSelectedTime()), QString("2004/05/01 20:00"));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(t.selected, 2);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(t.Row(), 3);
        QCOMPARE(t.selected, 3);
        QTest::keyClick(box, Qt::Key_Shift);   // moves nothing
        QCOMPARE(t.selected, 3);
    }

    // Mouse gestures from row 0 as steps: p press, m move, r release, d
    // double-click event (left button), P and R press and release with the
    // right; each followed by the row. The selection follows the pointer
    // while the button is down: whatever row a gesture leaves selected
    // fires once, a click fires even on the row already selected.
    void mouseGestures_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("fired");
        QTest::newRow("drag down") << "p1 m2 m3 m4 r4" << 4 << 1;
        QTest::newRow("drag and back") << "p1 m3 m1 r1" << 1 << 1;
        QTest::newRow("drag back to the first") << "p1 m0 r0" << 0 << 1;
        QTest::newRow("click the selected") << "p0 r0" << 0 << 1;
        QTest::newRow("two clicks") << "p2 r2 p5 r5" << 5 << 2;
        QTest::newRow("double click") << "p3 r3 d3 r3" << 3 << 1;
        QTest::newRow("right button") << "P6 R6" << 6 << 1;
        QTest::newRow("right button, same row") << "P0 R0" << 0 << 0;
    }
    void mouseGestures()
    {
        QFETCH(QString, steps);
        QFETCH(int, row);
        QFETCH(int, fired);
        TList t(TDateTimeCtrl(2004, 5, 1, 13, 0), 3, 1);
        QListWidget* box = t.list.ListBox;
        QWidget* view = box->viewport();
        int rowAtFire = -1;
        t.list.OnSelect = [&](TPanelTvProgramDateList*) {
            ++t.selected;
            rowAtFire = t.Row();
        };
        int before = 0;
        for (const QString& step : steps.split(' ')) {
            const QPoint at = box->visualItemRect(box->item(step.mid(1).toInt())).center();
            switch (step[0].toLatin1()) {
            case 'p': QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at); break;
            case 'm': QTest::mouseMove(view, at); break;
            case 'r': QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at); break;
            case 'd': QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at); break;
            case 'P': QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, at); break;
            case 'R': QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, at); break;
            }
            // Nothing fires while a button is down.
            if (step[0] != 'r' && step[0] != 'R') QCOMPARE(t.selected, before);
            before = t.selected;
        }
        QCOMPARE(t.Row(), row);
        QCOMPARE(t.selected, fired);
        if (fired) QCOMPARE(rowAtFire, row);
        QCOMPARE(t.list.GetSelectedTime(), &t.list.Items.GetItem(row)->DateTime);
    }
};

QTEST_MAIN(TestDateList)
#include "test_datelist.moc"

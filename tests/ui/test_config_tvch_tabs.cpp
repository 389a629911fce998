// The station tab's tab bar marks the active sheet's tab as current when
// that tab shows, and no shown tab at all when the active sheet is of a kind
// whose tab is hidden (a click on an unchecked kind, or the active kind
// unchecked).
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

#include "ConfigTvChKit.h"
#include "ui/FrameConfigTvCh.h"

using namespace tvchtest;

namespace {

// The tab the bar marks as current among the shown ones; -1 for none.
int MarkedTab(const QTabBar& bar)
{
    const int i = bar.currentIndex();
    return i >= 0 && bar.isTabVisible(i) ? i : -1;
}

void ClickKind(TFrameConfigTvCh& frame, int item)
{
    QTest::mouseClick(frame.ChkLBoxMode->viewport(), Qt::LeftButton, {},
                      frame.ChkLBoxMode->visualItemRect(frame.ChkLBoxMode->item(item)).center());
}

// Steps: "click k" (the user clicks kind k of the list), "check k",
// "uncheck k" (its check box), "tab k" (a click on kind k's tab).
using TSteps = QStringList;

}  // namespace

class TestConfigTvChTabs : public QObject {
    Q_OBJECT

private slots:
    void markedTabIsTheActiveSheets_data()
    {
        QTest::addColumn<TSteps>("steps");
        QTest::addColumn<int>("sheet");    // the active sheet's kind
        QTest::addColumn<int>("marked");   // the tab marked current, -1 none
        // Kinds 0, 1 and 3 have their tabs shown before the steps.
        QTest::newRow("shown at first") << TSteps{} << 0 << 0;
        QTest::newRow("unchecked kind clicked") << TSteps{"click 2"} << 2 << -1;
        QTest::newRow("checked kind clicked") << TSteps{"click 2", "click 3"} << 3 << 3;
        QTest::newRow("tab clicked") << TSteps{"click 2", "tab 1"} << 1 << 1;
        QTest::newRow("tab clicked, another hidden") << TSteps{"click 2", "uncheck 0", "tab 1"} << 1 << 1;
        QTest::newRow("active kind unchecked") << TSteps{"click 1", "uncheck 1"} << 1 << -1;
        QTest::newRow("first kind unchecked") << TSteps{"uncheck 0"} << 0 << -1;
        QTest::newRow("active kind checked") << TSteps{"click 4", "check 4"} << 4 << 4;
        QTest::newRow("other kind checked") << TSteps{"click 4", "check 2"} << 4 << -1;
    }
    void markedTabIsTheActiveSheets()
    {
        QFETCH(TSteps, steps);
        QFETCH(int, sheet);
        QFETCH(int, marked);
        TSites sites;
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvCh frame;
        frame.Channel = &table;
        frame.resize(620, 360);
        frame.ShowConfig();
        frame.show();
        QCOMPARE(MarkedTab(*frame.PCtrlTabs), -1);   // no tab shows yet
        for (int kind : {0, 1, 3}) frame.ChkLBoxMode->item(kind)->setCheckState(Qt::Checked);

        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            const int kind = parts.at(1).toInt();
            if (parts[0] == "click") {
                ClickKind(frame, kind);
            } else if (parts[0] == "tab") {
                QVERIFY(frame.PCtrlTabs->isTabVisible(kind));
                QTest::mouseClick(frame.PCtrlTabs, Qt::LeftButton, {}, frame.PCtrlTabs->tabRect(kind).center());
            } else {
                frame.ChkLBoxMode->item(kind)->setCheckState(parts[0] == "check" ? Qt::Checked : Qt::Unchecked);
            }
        }
        QCOMPARE(frame.ActiveSheet(), sheet);
        QCOMPARE(frame.PCtrl->currentWidget(), frame.Sheet(sheet));
        QCOMPARE(MarkedTab(*frame.PCtrlTabs), marked);
        // Only the kinds' tabs ever show.
        QVERIFY(!frame.PCtrlTabs->isTabVisible(TFrameConfigTvCh::kNoTab));
        if (QString(QTest::currentDataTag()) == "unchecked kind clicked") uitest::SavePng(&frame, "tvch_no_tab_marked");
    }
};

QTEST_MAIN(TestConfigTvChTabs)
#include "test_config_tvch_tabs.moc"

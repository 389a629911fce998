#pragma once
// Shared pieces of the station settings page tests: the loopback OnTV Japan
// and SkyPerfecTV! sites with a temporary program folder pointing at them,
// a recorder of message boxes, a loop driver that lets manual time run
// (the list fetchers wait 1, 2 and 4 s before sending again) and check list
// helpers. The window test kit gives the rest.
#include <QListWidget>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "platform/Cp932.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "support/FileLocations.h"
#include "tv/FetchTestKit.h"
#include "UiTestKit.h"
#include "ui/MessageDialog.h"

namespace tvchtest {

using testhelpers::TFakeHttpFault;
using testhelpers::TFakeOnTvSite;
using testhelpers::TFakeSkyPerfectSite;
using testhelpers::TOnTvGrid;
using testhelpers::TOnTvHeaderStation;
using testhelpers::TOnTvOption;
using testhelpers::TSkySection;

struct TSites {
    TFakeOnTvSite onTv;
    TFakeSkyPerfectSite sky{false};
    TFakeSkyPerfectSite sky110{true};
    std::unique_ptr<fetchtest::TProgramFolder> folder;

    TSites()
    {
        onTv.Listen();
        sky.Listen();
        sky110.Listen();
        folder = std::make_unique<fetchtest::TProgramFolder>(
            fetchtest::SitesLine("OnTvJapan", onTv.Address()) + fetchtest::SitesLine("SkyPerfecTV", sky.Address()) +
            fetchtest::SitesLine("SkyPerfecTV110", sky110.Address()));
    }
};

using uitest::TMessageLog;

// Runs the loop (and manual time, stepMs a step, after up to 30 ms of real
// time and once nothing more is ready) until pred holds; maxMs of manual
// time at most.
inline bool Pump(const std::function<bool()>& pred, int maxMs = 20000, int stepMs = 100)
{
    for (int t = 0; t <= maxMs; t += stepMs) {
        platform::ProcessEventsUntil(pred, 30);
        fetchtest::DrainReady(pred);
        platform::ProcessPendingEvents();
        if (pred())
            return true;
        platform::AdvanceManualTime(stepMs);
    }
    return pred();
}

// Lets ms of manual time pass (and whatever the network brings meanwhile).
inline void Settle(int ms = 1000)
{
    Pump([] { return false; }, ms);
}

inline std::string RowText(const QListWidget* list, int row)
{
    return uitest::S(list->item(row)->text());
}
inline std::vector<std::string> RowTexts(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(RowText(list, i));
    return out;
}
inline std::vector<bool> RowChecks(const QListWidget* list)
{
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->checkState() == Qt::Checked);
    return out;
}
// The row showing that text; -1 when none.
inline int RowOf(const QListWidget* list, const std::string& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (RowText(list, i) == text)
            return i;
    return -1;
}
// What a user's click on a row's check box does to the list.
inline void ClickCheck(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->setCurrentRow(row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The stations' names in table order.
inline std::vector<std::string> Names(const TDataTvChannelItems& items)
{
    std::vector<std::string> out;
    for (const auto& s : items)
        out.push_back(s->Name);
    return out;
}
inline std::vector<std::string> VisibleNames(const TDataTvChannelItems& items)
{
    std::vector<std::string> out;
    for (const auto& s : items)
        if (s->Visible)
            out.push_back(s->Name);
    return out;
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

// A grid page whose station header holds these stations.
inline std::string HeaderPage(const std::vector<TOnTvHeaderStation>& stations)
{
    TOnTvGrid grid;
    grid.Header = stations;
    return TFakeOnTvSite::GridPage(grid);
}
// A grid page whose station selector holds these options.
inline std::string SelectorPage(const std::vector<TOnTvOption>& options)
{
    TOnTvGrid grid;
    grid.Options = options;
    return TFakeOnTvSite::GridPage(grid);
}

// Manual time and a fixed clock for every test of a suite.
inline void InitClock()
{
    platform::SetManualTime(true);
    fetchtest::SetClock(2004, 12, 14, 9, 7);
}
inline void CleanupClock()
{
    platform::SetManualTime(false);
    platform::ClearNowForTest();
}

}  // namespace tvchtest

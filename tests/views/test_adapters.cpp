// The adapters between the model's senders and the views: typed events in
// registration order, one set of receivers however often attached, and
// nothing left registered once an adapter is gone.
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestKit.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "views/EventCursorRd.h"
#include "views/EventCursorTv.h"
#include "views/EventRdRec.h"
#include "views/EventTvSchedule.h"

using namespace viewtest;

namespace {

// The receiver counts of the store's and the set's senders, in the order
// added, deleted, cleared.
std::vector<int> StoreCounts(TDM& dm)
{
    return {dm.TvSchedule->EventAdded.ReceiveCount(), dm.TvSchedule->EventDeleted.ReceiveCount(),
            dm.TvSchedule->EventCleared.ReceiveCount()};
}
std::vector<int> SetCounts(TDM& dm)
{
    return {dm.DataRd->EventAdded.ReceiveCount(), dm.DataRd->EventDeleted.ReceiveCount(),
            dm.DataRd->EventCleared.ReceiveCount()};
}

}  // namespace

class TestAdapters : public QObject {
    Q_OBJECT

private slots:
    void init() { apptest::HoldClock(2004, 5, 3, 12, 0); }
    void cleanup() { apptest::ReleaseClock(); }

    // Added, deleted and cleared batches reach the typed events with the
    // adapter as sender and the programmes of the batch; an event left
    // unset is skipped.
    void scheduleEvents()
    {
        TModel m;
        std::vector<std::string> log;
        TEventTvSchedule adapter;
        adapter.SetSchedule(m.dm.TvSchedule.get());
        QCOMPARE(adapter.Schedule(), m.dm.TvSchedule.get());
        auto titles = [&](const char* what, TEventTvSchedule* sender, TDataTvScheduleItemsEx* list) {
            QCOMPARE(sender, &adapter);
            std::string line = what;
            for (TDataTvScheduleItem* p : *list) line += " " + p->Title;
            log.push_back(line);
        };
        adapter.OnAdd = [&](TEventTvSchedule* s, TDataTvScheduleItemsEx* l) { titles("add", s, l); };
        adapter.OnDelete = [&](TEventTvSchedule* s, TDataTvScheduleItemsEx* l) {
            // Still stored while the event runs.
            QCOMPARE(m.dm.TvSchedule->Items.IndexOf(l->GetItem(0)), 0);
            titles("delete", s, l);
        };
        adapter.OnClear = [&](TEventTvSchedule* s) {
            QCOMPARE(s, &adapter);
            log.push_back("clear");
        };
        m.Programme("a", TDateTimeCtrl(2004, 5, 3, 20, 0), 30);
        m.Programme("b", TDateTimeCtrl(2004, 5, 3, 21, 0), 30);
        m.dm.TvSchedule->Items.Delete(0);
        m.dm.TvSchedule->Items.Clear();
        QCOMPARE(log, (std::vector<std::string>{"add a", "add b", "delete a", "clear"}));

        adapter.OnAdd = nullptr;
        m.Programme("c", TDateTimeCtrl(2004, 5, 3, 22, 0), 30);
        QCOMPARE(log.size(), size_t(4));
    }

    // Attaching again replaces the earlier receivers (one event per
    // notification); attaching elsewhere leaves the first store; a freed
    // adapter, or one detached with nullptr, leaves the senders with the
    // model root's own receivers.
    void scheduleAttachAgainAndFree()
    {
        TModel m;
        const std::vector<int> own = StoreCounts(m.dm);
        int adds = 0;
        auto adapter = std::make_unique<TEventTvSchedule>();
        adapter->OnAdd = [&](TEventTvSchedule*, TDataTvScheduleItemsEx*) { ++adds; };
        adapter->SetSchedule(m.dm.TvSchedule.get());
        adapter->SetSchedule(m.dm.TvSchedule.get());
        QCOMPARE(StoreCounts(m.dm), (std::vector<int>{own[0] + 1, own[1] + 1, own[2] + 1}));
        m.Programme("a", TDateTimeCtrl(2004, 5, 3, 20, 0), 30);
        QCOMPARE(adds, 1);

        TDataTvSchedule other;
        adapter->SetSchedule(&other);
        QCOMPARE(StoreCounts(m.dm), own);
        m.Programme("b", TDateTimeCtrl(2004, 5, 3, 21, 0), 30);
        QCOMPARE(adds, 1);
        TDataTvScheduleItem p;
        other.Items.AddItem(p);
        QCOMPARE(adds, 2);

        adapter->SetSchedule(m.dm.TvSchedule.get());
        adapter.reset();
        QCOMPARE(StoreCounts(m.dm), own);
        QCOMPARE(other.EventAdded.ReceiveCount(), 0);
        m.Programme("c", TDateTimeCtrl(2004, 5, 3, 22, 0), 30);
        QCOMPARE(adds, 2);

        TEventTvSchedule detached;
        detached.SetSchedule(m.dm.TvSchedule.get());
        detached.SetSchedule(nullptr);
        QVERIFY(!detached.Attached());
        QCOMPARE(StoreCounts(m.dm), own);
        TEventTvSchedule never;   // freed without having been attached
    }

    // A model freed before its adapter leaves nothing for the adapter to
    // unregister from.
    void modelFreedFirst()
    {
        TEventTvSchedule adapter;
        TEventCursorTv cursor;
        {
            TModel m;
            adapter.SetSchedule(m.dm.TvSchedule.get());
            cursor.SetCursor(m.dm.CursorTv.get());
        }
        QVERIFY(adapter.ReceiveAdded->GetSend() == nullptr);
        QVERIFY(cursor.Receive->GetSend() == nullptr);
    }

    // Reservations added to either recorder and a recorder's list cleared:
    // the deleted batch holds that list's reservations; before OnClear the
    // reservation cursor is none, and its listeners heard of it first.
    void recorderSetEvents()
    {
        TModel m;
        std::vector<std::string> log;
        TEventRdRec adapter;
        adapter.SetDataRd(m.dm.DataRd.get());
        QCOMPARE(adapter.DataRd(), m.dm.DataRd.get());
        TEventCursorRd cursorAdapter;
        cursorAdapter.SetCursor(m.dm.CursorRd.get());
        cursorAdapter.OnChange = [&](TEventCursorRd* s) {
            QCOMPARE(s, &cursorAdapter);
            log.push_back(m.dm.CursorRd->Item ? "cursor " + m.dm.CursorRd->Item->Title : "cursor none");
        };
        adapter.OnAdd = [&](TEventRdRec* s, TDataRdRecReserveItemsEx* l) {
            QCOMPARE(s, &adapter);
            log.push_back("add " + l->GetItem(0)->Title);
        };
        adapter.OnDelete = [&](TEventRdRec*, TDataRdRecReserveItemsEx* l) {
            std::string line = "delete";
            for (TDataRdRecReserveItem* r : *l) line += " " + r->Title;
            log.push_back(line);
        };
        adapter.OnClear = [&](TEventRdRec* s) {
            QCOMPARE(s, &adapter);
            QVERIFY(m.dm.CursorRd->Item == nullptr);
            log.push_back("clear");
        };
        const TDateTimeCtrl at(2004, 5, 4, 21, 0), to(2004, 5, 4, 21, 54);
        m.Reserve(0, "a1", at, to);
        m.Reserve(0, "a2", at, to);
        TDataRdRecReserveItem* b1 = m.Reserve(1, "b1", at, to);
        m.dm.CursorRd->SetItem(b1);
        m.Reserves(0).Clear();
        QCOMPARE(log, (std::vector<std::string>{"add a1", "add a2", "add b1", "cursor b1", "delete a1 a2",
                                                "cursor none", "clear"}));
    }

    void recorderSetAttachAgainAndFree()
    {
        TModel m;
        const std::vector<int> own = SetCounts(m.dm);
        int adds = 0;
        auto adapter = std::make_unique<TEventRdRec>();
        adapter->OnAdd = [&](TEventRdRec*, TDataRdRecReserveItemsEx*) { ++adds; };
        adapter->SetDataRd(m.dm.DataRd.get());
        adapter->SetDataRd(m.dm.DataRd.get());
        QCOMPARE(SetCounts(m.dm), (std::vector<int>{own[0] + 1, own[1] + 1, own[2] + 1}));
        m.Reserve(0, "a", TDateTimeCtrl(2004, 5, 4, 21, 0), TDateTimeCtrl(2004, 5, 4, 22, 0));
        QCOMPARE(adds, 1);
        adapter.reset();
        QCOMPARE(SetCounts(m.dm), own);
    }

    // Both cursor adapters: OnChange on every SetItem, once however often
    // attached; gone with the adapter.
    void cursors()
    {
        TModel m;
        int tv = 0, rd = 0;
        auto tvAdapter = std::make_unique<TEventCursorTv>();
        auto rdAdapter = std::make_unique<TEventCursorRd>();
        tvAdapter->OnChange = [&](TEventCursorTv*) { ++tv; };
        rdAdapter->OnChange = [&](TEventCursorRd*) { ++rd; };
        tvAdapter->SetCursor(m.dm.CursorTv.get());
        tvAdapter->SetCursor(m.dm.CursorTv.get());
        rdAdapter->SetCursor(m.dm.CursorRd.get());
        QCOMPARE(tvAdapter->Cursor(), m.dm.CursorTv.get());
        m.dm.CursorTv->SetItem(nullptr);
        m.dm.CursorRd->SetItem(nullptr);
        m.dm.CursorRd->SetItem(nullptr);
        QCOMPARE(tv, 1);
        QCOMPARE(rd, 2);
        QCOMPARE(m.dm.CursorTv->EventChanged.ReceiveCount(), 1);
        tvAdapter.reset();
        rdAdapter.reset();
        QCOMPARE(m.dm.CursorTv->EventChanged.ReceiveCount(), 0);
        QCOMPARE(m.dm.CursorRd->EventChanged.ReceiveCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAdapters)
#include "test_adapters.moc"

// The cache load on the real event loop: after the first chunk, one chunk
// per turn of the loop, each after what the window had waiting, and no
// pause on a clock between chunks.
#include "platform/Dispatch.h"
#include "platform/Timer.h"
#include "support/MultiEvent.h"
#include "support/StringListEx.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// n programmes on ten stations in half-hour slots.
TStringListEx CacheSection(int lines)
{
    TStringListEx s;
    s.Add("5");
    for (int k = 0; k < lines; ++k) {
        TDataTvScheduleItem p;
        p.ChTv = k % 10;
        p.ChTvEx = -1;
        p.Start = TDateTimeCtrlRd(2004, 5, 1, 0, 0);
        p.Start.IncMinute((k / 10) * 30);
        p.Stop.Assign(p.Start);
        p.Stop.IncMinute(30);
        p.Title = "cached " + std::to_string(k);
        TStringListEx record;
        p.SaveToList(record);
        s.Add(record.JoinText());
    }
    return s;
}

}  // namespace

class TestScheduleTurns : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::SetManualTime(false); }

    // 250 lines: 101 at once, then 101 and 48, each on a later turn of the
    // loop that does not wait; what a batch's receiver posts (as a window
    // would post its repaint) runs before the next batch.
    void oneChunkPerTurnAfterWhatWasWaiting()
    {
        TDataTvSchedule store;
        platform::TMessageTarget window;
        std::vector<int> sizes;
        std::vector<int> batchesSeenByPosted;
        TMultiEventReceive added;
        added.OnUpdate = [&](TMultiEventReceive*, void* arg) {
            sizes.push_back(static_cast<TDataTvScheduleItemsEx*>(arg)->Count());
            window.Post([&] { batchesSeenByPosted.push_back(static_cast<int>(sizes.size())); });
        };
        store.EventAdded.AddReceive(&added);

        const TStringListEx section = CacheSection(250);
        store.LoadFromList(&section);
        QCOMPARE(sizes, (std::vector<int>{101}));   // the first chunk at once
        QVERIFY(store.Loading());

        // Turns of the loop that never wait: a chunk held back on a clock
        // would not come within them.
        int turns = 0;
        while (store.Loading() && turns < 20) {
            platform::ProcessPendingEvents();
            ++turns;
        }
        QVERIFY2(!store.Loading(), "the load waited between chunks");
        QCOMPARE(sizes, (std::vector<int>{101, 101, 48}));
        QCOMPARE(store.Items.Count(), 250);
        platform::ProcessPendingEvents();
        // Each posted message ran before the batch after the one that posted it.
        QCOMPARE(batchesSeenByPosted, (std::vector<int>{1, 2, 3}));
    }
};

QTEST_MAIN(TestScheduleTurns)
#include "test_schedule_turns.moc"

// The programme store: the overlap rule, the batches it announces, chunked
// cache loading on a test-driven timer, purging and clearing.
#include "platform/Barrier.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "support/MultiEvent.h"
#include "support/StringListEx.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"

#include <QtTest>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Makes a programme on the station pair (chTv, chEx) running from sh:sm to eh:em on the given day
// of May 2004, titled by its start time; for example, Programme(1, -1, 10, 0, 11, 0) is titled
// "p10:0".
std::unique_ptr<TDataTvScheduleItem> Programme(int chTv, int chEx, int sh, int sm, int eh, int em,
                                               int day = 1)
{
    auto p = std::make_unique<TDataTvScheduleItem>();
    p->ChTv = chTv;
    p->ChTvEx = chEx;
    p->Start = TDateTimeCtrlRd(2004, 5, day, sh, sm);
    p->Stop = TDateTimeCtrlRd(2004, 5, day, eh, em);
    p->Title = "p" + std::to_string(sh) + ":" + std::to_string(sm);
    return p;
}

// Gives the one-line form of a programme, as SaveToList writes it and JoinText joins it; the tests
// compare programmes by this line.
std::string LineOf(const TDataTvScheduleItem& item)
{
    TStringListEx record;
    item.SaveToList(record);
    return record.JoinText();
}

// Programme k of a cache: ten stations, half-hour slots.
std::string CacheLine(int k)
{
    // Station k % 10, starting (k / 10) * 30 minutes after midnight and lasting 30 minutes; for
    // example, k = 23 gives station 3 from 01:00 to 01:30. The zero times passed to Programme are
    // overwritten, and ten consecutive lines share one slot on different stations, so no cache
    // line overlaps another.
    auto p = Programme(k % 10, -1, 0, 0, 0, 0);
    p->Start = TDateTimeCtrlRd(2004, 5, 1, 0, 0);
    p->Start.IncMinute((k / 10) * 30);
    p->Stop.Assign(p->Start);
    p->Stop.IncMinute(30);
    p->Title = "cached " + std::to_string(k);
    return LineOf(*p);
}

// The first line is the format tag and the programme lines follow; only "5" loads, as
// otherFormatsLoadNothing shows.
TStringListEx CacheSection(int lines, const std::string& format = "5")
{
    TStringListEx s;
    s.Add(format);
    for (int k = 0; k < lines; ++k) s.Add(CacheLine(k));
    return s;
}

// Records the batches a sender sends.
struct TBatchLog {
    // The receiver added to the sender in the constructor.
    TMultiEventReceive receive;
    // One entry per announcement, holding that batch's programmes in their order.
    std::vector<std::vector<TDataTvScheduleItem*>> batches;
    // Parallel to batches: whether each announcement came with a null argument, as the clear
    // announcements do.
    std::vector<bool> nullArgs;
    // An optional step run after each entry is recorded; tests use it to look at the store while
    // the receivers run, or to throw from a receiver.
    std::function<void()> then;

    explicit TBatchLog(TMultiEventSend& send)
    {
        // Records one entry per announcement, so an announcement with a null argument and one with
        // an empty batch both show up as an empty vector; a non-null argument is read as a
        // TDataTvScheduleItemsEx and its pointers are copied in order, and the hook runs last.
        receive.OnUpdate = [this](TMultiEventReceive*, void* arg) {
            nullArgs.push_back(arg == nullptr);
            std::vector<TDataTvScheduleItem*> v;
            if (arg)
                for (TDataTvScheduleItem* p : *static_cast<TDataTvScheduleItemsEx*>(arg)) v.push_back(p);
            batches.push_back(v);
            if (then) then();
        };
        send.AddReceive(&receive);
    }
    // The batch sizes in announcement order, which is what most tests compare.
    std::vector<int> Sizes() const
    {
        std::vector<int> s;
        for (const auto& b : batches) s.push_back(static_cast<int>(b.size()));
        return s;
    }
};

// The merge rule as written, over the whole store in order: the reference
// the indexed look-up must agree with.
int ReferenceOverlap(const TDataTvScheduleItemsPlus& items, const TDataTvScheduleItem& b)
{
    // Scans the store in order and returns the first programme on the same station pair where b's
    // start lies in [Start, Stop) or b's stop lies strictly inside (Start, Stop). If a stored
    // programme runs 10:00–11:00, an offer of 09:30–10:30 hits it through its stop, while
    // 09:00–12:00 hits neither test and is stored.
    for (int i = 0; i < items.Count(); ++i) {
        const TDataTvScheduleItem& a = *items.GetItem(i);
        if (a.ChTv != b.ChTv || a.ChTvEx != b.ChTvEx) continue;
        // A zero-length or reversed stored programme can satisfy neither test, so nothing ever
        // overlaps it.
        if ((a.Start.Compare(b.Start) <= 0 && b.Start.Compare(a.Stop) < 0) ||
            (a.Start.Compare(b.Stop) < 0 && b.Stop.Compare(a.Stop) < 0))
            return i;
    }
    return -1;
}

}  // namespace

class TestScheduleStore : public QObject {
    Q_OBJECT

private slots:
    // Each test runs on the manual clock, so timers fire only when AdvanceManualTime moves it,
    // with no exception reporter and no fixed "now".
    void init()
    {
        platform::SetManualTime(true);
        platform::SetExceptionReporter(nullptr);
        platform::ClearNowForTest();
    }
    // Puts the real clock back and clears the reporter and the fixed "now".
    void cleanup()
    {
        platform::SetManualTime(false);
        platform::SetExceptionReporter(nullptr);
        platform::ClearNowForTest();
    }

    // Each row offers one programme against the stored one; stored says whether the offer is kept
    // as a new programme.
    void overlapRule_data()
    {
        QTest::addColumn<int>("chTv");
        QTest::addColumn<int>("chEx");
        QTest::addColumn<int>("sh");
        QTest::addColumn<int>("sm");
        QTest::addColumn<int>("eh");
        QTest::addColumn<int>("em");
        QTest::addColumn<bool>("stored");
        // Stored: 10:00-11:00 on station (1, -1).
        QTest::newRow("touching before") << 1 << -1 << 9 << 0 << 10 << 0 << true;
        QTest::newRow("touching after") << 1 << -1 << 11 << 0 << 12 << 0 << true;
        // An enclosing programme is stored: 09:00 is before 10:00, and 12:00 is not before 11:00.
        QTest::newRow("enclosing") << 1 << -1 << 9 << 0 << 12 << 0 << true;
        // A stop equal to the stored stop is not strictly before it, so this offer is stored too.
        QTest::newRow("enclosing to its stop") << 1 << -1 << 9 << 0 << 11 << 0 << true;
        QTest::newRow("inside") << 1 << -1 << 10 << 30 << 10 << 45 << false;
        QTest::newRow("same times") << 1 << -1 << 10 << 0 << 11 << 0 << false;
        QTest::newRow("same start") << 1 << -1 << 10 << 0 << 10 << 30 << false;
        QTest::newRow("stop inside") << 1 << -1 << 9 << 30 << 10 << 30 << false;
        QTest::newRow("start inside") << 1 << -1 << 10 << 30 << 11 << 30 << false;
        // The stop 10:01 lies strictly between 10:00 and 11:00, so this offer is rejected.
        QTest::newRow("one minute in") << 1 << -1 << 9 << 0 << 10 << 1 << false;
        QTest::newRow("earlier") << 1 << -1 << 8 << 0 << 9 << 0 << true;
        // Different station pairs never conflict, whatever their times.
        QTest::newRow("other ChTv") << 2 << -1 << 10 << 30 << 10 << 45 << true;
        QTest::newRow("other ChTvEx") << 1 << 5 << 10 << 0 << 11 << 0 << true;
    }

    void overlapRule()
    {
        QFETCH(int, chTv);
        QFETCH(int, chEx);
        QFETCH(int, sh);
        QFETCH(int, sm);
        QFETCH(int, eh);
        QFETCH(int, em);
        QFETCH(bool, stored);
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        auto first = Programme(1, -1, 10, 0, 11, 0);
        store.Items.AddItem(*first);
        auto b = Programme(chTv, chEx, sh, sm, eh, em);
        // A rejected offer reports index 0, the only stored programme.
        QCOMPARE(store.Items.IndexOfOverlap(*b), stored ? -1 : 0);
        store.Items.AddItem(*b);
        QCOMPARE(store.Items.Count(), stored ? 2 : 1);
        // AddItem announces on every call, so a rejected offer gives an empty second batch: {1,
        // 0}.
        QCOMPARE(added.Sizes(), (std::vector<int>{1, stored ? 1 : 0}));
        if (stored) {
            TDataTvScheduleItem* copy = added.batches[1][0];
            QVERIFY(copy != b.get());   // a copy is stored, the caller keeps its own
            QCOMPARE(copy, store.Items.GetItem(1));
            QCOMPARE(copy->Title, b->Title);
            // The stored copy points back at the schedule that owns it.
            QCOMPARE(copy->Schedule, &store);
        }
        QCOMPARE(store.Items.GetItem(0)->Title, first->Title);   // the stored one is never changed
    }

    void zeroLengthStoredProgrammeIsNeverOverlapped()
    {
        TDataTvScheduleItemsPlus items;
        items.AddItem(*Programme(1, -1, 10, 0, 10, 0));
        // 09:00–11:00 is stored, because the zero-length 10:00–10:00 can never be overlapped.
        items.AddItem(*Programme(1, -1, 9, 0, 11, 0));
        items.AddItem(*Programme(1, -1, 10, 0, 10, 0));   // starts inside the second one
        QCOMPARE(items.Count(), 2);
        // Against 09:00–11:00, the start 12:00 is not inside and the stop 11:00 is not strictly
        // before 11:00, so the reversed programme is stored.
        items.AddItem(*Programme(1, -1, 12, 0, 11, 0));   // a reversed one
        // Neither 11:30 nor 11:45 lies inside 09:00–11:00, and the reversed 12:00–11:00 contains
        // nothing, so this one is stored as the fourth.
        items.AddItem(*Programme(1, -1, 11, 30, 11, 45));
        QCOMPARE(items.Count(), 4);
    }

    void firstMatchInStoreOrder()
    {
        TDataTvScheduleItemsPlus items;
        items.AddItem(*Programme(1, -1, 9, 0, 10, 0));
        items.AddItem(*Programme(1, -1, 8, 0, 14, 0));    // encloses the first: stored
        items.AddItem(*Programme(1, -1, 11, 0, 12, 0));   // inside the second: not stored
        QCOMPARE(items.Count(), 2);
        // 09:30 lies in both; the first stored wins although the second starts earlier.
        QCOMPARE(items.IndexOfOverlap(*Programme(1, -1, 9, 30, 9, 40)), 0);
        // 12:00 lies only inside 08:00–14:00, at index 1.
        QCOMPARE(items.IndexOfOverlap(*Programme(1, -1, 12, 0, 13, 0)), 1);
        bool stored = true;
        // MergeItem returns the stored programme that blocked the offer and clears stored.
        TDataTvScheduleItem* hit = items.MergeItem(*Programme(1, -1, 9, 30, 9, 40), &stored);
        QVERIFY(!stored);
        QCOMPARE(hit, items.GetItem(0));
    }

    // Checks IndexOfOverlap and MergeItem against ReferenceOverlap over thousands of random offers
    // and deletions.
    void indexAgreesWithTheLinearRule()
    {
        // Random offers and removals on a few stations, with touching,
        // enclosing, empty and reversed programmes.
        std::mt19937 rng(20040501);
        TDataTvScheduleItemsPlus items;
        for (int round = 0; round < 3000; ++round) {
            if (items.Count() > 0 && rng() % 7 == 0) {
                items.Delete(static_cast<int>(rng() % static_cast<unsigned>(items.Count())));
                continue;
            }
            // Starts fall on quarter hours from 00:00 to 11:45.
            const int start = static_cast<int>(rng() % 48) * 15;
            // Lengths run from -15 to 105 minutes in steps of 15, so some programmes are reversed
            // (-15) and some empty (0).
            const int length = static_cast<int>(rng() % 9) * 15 - 15;
            auto b = std::make_unique<TDataTvScheduleItem>();
            b->ChTv = static_cast<int>(rng() % 3);
            // About one offer in four gets the other ChTvEx value.
            b->ChTvEx = rng() % 4 == 0 ? 7 : -1;
            b->Start = TDateTimeCtrlRd(2004, 5, 1, 0, 0);
            b->Start.IncMinute(start);
            b->Stop.Assign(b->Start);
            if (length >= 0) b->Stop.IncMinute(length); else b->Stop.DecMinute(-length);
            // About one in fifty starts 30 seconds past the minute, off the quarter-hour grid.
            if (rng() % 50 == 0) b->Start.Second = 30;
            const int expected = ReferenceOverlap(items, *b);
            QCOMPARE(items.IndexOfOverlap(*b), expected);
            const int before = items.Count();
            bool stored = false;
            TDataTvScheduleItem* got = items.MergeItem(*b, &stored);
            QCOMPARE(stored, expected < 0);
            QCOMPARE(items.Count(), before + (stored ? 1 : 0));
            // A rejected offer returns the stored programme at the index the reference found.
            if (!stored) QCOMPARE(got, items.GetItem(expected));
        }
        // Dates outside the usual ranges follow the same rule.
        auto odd = Programme(1, -1, 10, 0, 11, 0);
        // An out-of-range minute and month must still give the reference answer.
        odd->Start.Minute = 75;
        odd->Stop.Month = -1;
        QCOMPARE(items.IndexOfOverlap(*odd), ReferenceOverlap(items, *odd));
        auto wide = Programme(2, -1, 0, 0, 23, 59);
        // A span from day 0 to day 70 on station 2 is checked, stored or rejected like any other
        // offer.
        wide->Start.Day = 0;
        wide->Stop.Day = 70;
        const int expected = ReferenceOverlap(items, *wide);
        const int before = items.Count();
        items.AddItem(*wide);
        QCOMPARE(items.Count(), before + (expected < 0 ? 1 : 0));
        auto inside = Programme(2, -1, 23, 59, 23, 59);
        inside->Start.Day = 30;
        QCOMPARE(items.IndexOfOverlap(*inside), ReferenceOverlap(items, *inside));
        // Deleting every other programme from the end makes the index follow removals before the
        // final checks.
        for (int i = items.Count() - 1; i >= 0; i -= 2) items.Delete(i);
        QCOMPARE(items.IndexOfOverlap(*inside), ReferenceOverlap(items, *inside));
        QCOMPARE(items.IndexOfOverlap(*odd), ReferenceOverlap(items, *odd));
    }

    void batchesListOnlyNewlyStoredProgrammes()
    {
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        TDataTvScheduleItems page;
        page.Add(Programme(1, -1, 10, 0, 11, 0));
        // The repeat is rejected against the copy stored earlier in the same call, so the batch
        // holds 2.
        page.Add(Programme(1, -1, 10, 0, 11, 0));   // the same one again in the page
        page.Add(Programme(1, -1, 11, 0, 12, 0));
        store.Items.AddItems(page);
        QCOMPARE(added.Sizes(), (std::vector<int>{2}));
        QCOMPARE(added.batches[0][0], store.Items.GetItem(0));
        QCOMPARE(added.batches[0][1], store.Items.GetItem(1));
        // Each of these three calls announces once even though nothing is new, giving {2, 0, 0,
        // 0}.
        store.Items.AddItems(page);   // offered again: nothing new
        store.Items.AddItem(*page.GetItem(0));
        TDataTvScheduleItems none;
        store.Items.AddItems(none);
        QCOMPARE(added.Sizes(), (std::vector<int>{2, 0, 0, 0}));
        QCOMPARE(store.Items.Count(), 2);
    }

    void deleteAndRemoveAnnounceFirst()
    {
        TDataTvSchedule store;
        store.Items.AddItem(*Programme(1, -1, 10, 0, 11, 0));
        store.Items.AddItem(*Programme(1, -1, 11, 0, 12, 0));
        TBatchLog deleted(store.EventDeleted);
        TDataTvScheduleItem* second = store.Items.GetItem(1);
        int countSeen = -1;
        // Reads the store's count from inside the deletion announcement.
        deleted.then = [&] { countSeen = store.Items.Count(); };
        store.Items.Remove(second);
        QCOMPARE(countSeen, 2);   // still stored while the receivers run
        QCOMPARE(deleted.batches.size(), size_t(1));
        QCOMPARE(deleted.batches[0], std::vector<TDataTvScheduleItem*>{second});
        QCOMPARE(store.Items.Count(), 1);
        // Its slot is free again.
        store.Items.AddItem(*Programme(1, -1, 11, 15, 11, 45));
        QCOMPARE(store.Items.Count(), 2);
        TDataTvScheduleItem stranger;
        // Remove of a programme that is not in the store throws, as do Delete one past the end
        // (the count is 2) and a negative index.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, store.Items.Remove(&stranger));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, store.Items.Delete(2));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, store.Items.GetItem(-1));
    }

    void chunkedLoading_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("sizes");   // batch sizes, the first at once, then one per turn of the loop
        // 101 + 101 + 48 = 250: 101 lines at once, then one chunk on each later turn.
        QTest::newRow("250") << 250 << QList<int>{101, 101, 48};
        // 100 lines fit in the first chunk, so no timer turn is needed.
        QTest::newRow("100") << 100 << QList<int>{100};
        // A full first chunk leaves one more turn, which finds no lines and announces an empty
        // batch.
        QTest::newRow("101") << 101 << QList<int>{101, 0};
        QTest::newRow("202") << 202 << QList<int>{101, 101, 0};
        // Only the format line gives a single empty batch at once.
        QTest::newRow("format line only") << 0 << QList<int>{0};
    }

    void chunkedLoading()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, sizes);
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        const TStringListEx section = CacheSection(lines);
        store.LoadFromList(&section);
        QCOMPARE(added.batches.size(), size_t(1));   // the first chunk at once
        for (int i = 1; i < sizes.size(); ++i) {
            QVERIFY(store.Loading());
            QVERIFY(store.Timer().Enabled());
            QCOMPARE(store.Timer().Interval(), 0);   // the next turn, no pause
            platform::AdvanceManualTime(0);           // not within the call before
            QCOMPARE(added.batches.size(), size_t(i));
            platform::AdvanceManualTime(1);           // one turn: one chunk
            QCOMPARE(added.batches.size(), size_t(i + 1));
        }
        QVERIFY(!store.Loading());
        QVERIFY(!store.Timer().Enabled());
        // Once loading is done, moving the clock far ahead adds no batch.
        platform::AdvanceManualTime(5000);
        QCOMPARE(added.Sizes(), std::vector<int>(sizes.begin(), sizes.end()));
        QCOMPARE(store.Items.Count(), lines);
        if (lines > 0) {
            QCOMPARE(store.Items.GetItem(0)->Title, std::string("cached 0"));
            QCOMPARE(store.Items.GetItem(lines - 1)->Title, "cached " + std::to_string(lines - 1));
        }
    }

    void otherFormatsLoadNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("4") << "4";
        QTest::newRow("text") << "Title=x";
        QTest::newRow("empty") << "";
    }

    void otherFormatsLoadNothing()
    {
        QFETCH(QString, format);
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        const TStringListEx section = CacheSection(3, format.toStdString());
        store.LoadFromList(&section);
        // A null list and an empty list load nothing and start no timer.
        store.LoadFromList(nullptr);
        const TStringListEx empty;
        store.LoadFromList(&empty);
        // Moves the clock past any turn, to show that no chunk was pending.
        platform::AdvanceManualTime(2000);
        QVERIFY(!store.Loading());
        QVERIFY(added.batches.empty());
        QCOMPARE(store.Items.Count(), 0);
    }

    void aThrowingReceiverDoesNotStopLoading()
    {
        std::vector<std::string> reported;
        // Collects the messages of exceptions caught on timer ticks.
        platform::SetExceptionReporter([&](const std::string& m) { reported.push_back(m); });
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        added.then = [] { throw std::runtime_error("view failed"); };
        const TStringListEx section = CacheSection(250);
        // The first chunk is announced inside LoadFromList, so the receiver's exception reaches
        // the caller, yet the timer is already armed for the rest.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.LoadFromList(&section));
        QVERIFY(store.Loading());
        QVERIFY(store.Timer().Enabled());
        platform::AdvanceManualTime(1);
        platform::AdvanceManualTime(1);
        QCOMPARE(added.Sizes(), (std::vector<int>{101, 101, 48}));
        QCOMPARE(reported.size(), size_t(2));   // the two ticks, through the barrier
        QVERIFY(!store.Loading());
        QVERIFY(!store.Timer().Enabled());
        QCOMPARE(store.Items.Count(), 250);
    }

    void linesWithoutRealDatesAreSkipped()
    {
        TStringListEx section = CacheSection(4);
        auto bad = Programme(1, -1, 10, 0, 11, 0);
        // 31 April is not a real date.
        bad->Start.Day = 31;
        bad->Start.Month = 4;   // 31 April
        section.Insert(2, LineOf(*bad));
        bad = Programme(1, -1, 10, 0, 11, 0);
        // Hour 24 makes the stop invalid.
        bad->Stop.Hour = 24;
        section.Insert(3, LineOf(*bad));
        section.Add("Title=no dates at all");
        section.Add("");
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        store.LoadFromList(&section);
        // Only the four valid cache lines arrive, in cache order, in one batch.
        QCOMPARE(added.Sizes(), (std::vector<int>{4}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(store.Items.GetItem(i)->Title, "cached " + std::to_string(i));
    }

    void loadingAgainStartsOver()
    {
        TDataTvSchedule store;
        TBatchLog added(store.EventAdded);
        const TStringListEx first = CacheSection(250);
        store.LoadFromList(&first);
        TStringListEx second;
        second.Add("5");
        for (int k = 0; k < 150; ++k) {
            // Stations 20 and up differ from the first section's stations 0–9, so no new line
            // overlaps a stored one.
            auto p = Programme(20 + k, -1, 10, 0, 11, 0);
            second.Add(LineOf(*p));
        }
        store.LoadFromList(&second);
        platform::AdvanceManualTime(1);
        platform::AdvanceManualTime(1);
        // The first load's 101 remain, and the second load starts over: 101 at once, then 150 −
        // 101 = 49, while the first section's other 149 lines never load.
        QCOMPARE(added.Sizes(), (std::vector<int>{101, 101, 49}));
        QVERIFY(!store.Loading());
        QCOMPARE(store.Items.Count(), 101 + 150);
    }

    void purgeByAgeCountsSeconds_data()
    {
        QTest::addColumn<int>("nowSecond");
        QTest::addColumn<int>("kept");
        // Programmes start on 1 May at 11:59, 12:00 and 12:01; now is 2 May 12:00:ss.
        QTest::newRow("on the minute") << 0 << 2;
        QTest::newRow("seconds past") << 30 << 1;
    }

    void purgeByAgeCountsSeconds()
    {
        QFETCH(int, nowSecond);
        QFETCH(int, kept);
        platform::TLocalTime now;
        now.Year = 2004;
        now.Month = 5;
        now.Day = 2;
        now.Hour = 12;
        now.Second = nowSecond;
        platform::SetNowForTest(now);
        TDataTvSchedule store;
        store.Items.AddItem(*Programme(1, -1, 11, 59, 12, 0));
        store.Items.AddItem(*Programme(2, -1, 12, 0, 12, 30));
        store.Items.AddItem(*Programme(3, -1, 12, 1, 13, 0));
        // The 09:00 programme on 2 May is younger than a day, so it is always kept; it is last in
        // store order.
        store.Items.AddItem(*Programme(4, -1, 9, 0, 10, 0, 2));
        TBatchLog deleted(store.EventDeleted);
        TStringListEx section;
        section.Add("old content");
        // SaveToList purges before writing and replaces the section's old content, which is why
        // the count is the format line plus the kept programmes.
        QVERIFY(store.SaveToList(section, 1));
        // Each purged programme comes in a deletion batch of its own.
        QCOMPARE(int(deleted.batches.size()), 3 - kept);
        QCOMPARE(store.Items.Count(), kept + 1);
        QCOMPARE(section.Count(), kept + 2);
        QCOMPARE(section[0], std::string("5"));
        for (int i = 0; i < store.Items.Count(); ++i)
            QCOMPARE(section[i + 1], LineOf(*store.Items.GetItem(i)));
        QCOMPARE(store.Items.GetItem(store.Items.Count() - 1)->ChTv, 4);
    }

    void savedSectionLoadsBack()
    {
        TDataTvSchedule a;
        for (int k = 0; k < 30; ++k) {
            auto p = Programme(k % 3, -1, 0, 0, 0, 0, 20);
            // Starts 20 minutes apart on three stations put each station's hour-long programmes
            // end to end, so all 30 are stored.
            p->Start.IncMinute(k * 20);
            p->Stop.Assign(p->Start);
            p->Stop.IncMinute(60);
            // The CR LF in the comment must survive the one-line record.
            p->Comment = "line\r\nline";
            a.Items.AddItem(*p);
        }
        TStringListEx section;
        // With -1 nothing is purged, as the equal counts below require.
        a.SaveToList(section, -1);
        TDataTvSchedule b;
        // 30 lines fit in the first chunk, so b is complete without a timer turn.
        b.LoadFromList(&section);
        QCOMPARE(b.Items.Count(), a.Items.Count());
        for (int i = 0; i < a.Items.Count(); ++i)
            QCOMPARE(LineOf(*b.Items.GetItem(i)), LineOf(*a.Items.GetItem(i)));
    }

    void clearAnnouncesOnceBeforeFreeing()
    {
        int destroyedSeen = -1;
        // Declared outside the block, so this receiver outlives the store.
        TMultiEventReceive late;
        {
            TDataTvSchedule store;
            TBatchLog cleared(store.EventCleared);
            int countSeen = -1;
            cleared.then = [&] { countSeen = store.Items.Count(); };
            store.Items.Clear();   // empty store: announced as well
            store.Items.AddItem(*Programme(1, -1, 10, 0, 11, 0));
            store.Items.AddItem(*Programme(1, -1, 11, 0, 12, 0));
            store.Items.Clear();
            QCOMPARE(countSeen, 2);
            // Both clear announcements pass a null argument instead of a batch.
            QCOMPARE(cleared.nullArgs, (std::vector<bool>{true, true}));
            QCOMPARE(store.Items.Count(), 0);
            store.Items.AddItem(*Programme(1, -1, 10, 0, 11, 0));   // the slot is free again
            QCOMPARE(store.Items.Count(), 1);
            late.OnUpdate = [&](TMultiEventReceive*, void* arg) {
                // Records the count seen at a null-argument announcement, and -2 if the argument
                // is not null.
                destroyedSeen = arg == nullptr ? store.Items.Count() : -2;
            };
            store.EventCleared.AddReceive(&late);
            const TStringListEx section = CacheSection(250);
            store.LoadFromList(&section);   // destroyed while loading
        }
        // Destruction during the load announces the clear with the earlier programme plus the
        // first 101-line chunk still stored: 102.
        QCOMPARE(destroyedSeen, 102);
        // Moves the clock past where the pending chunk would have fired, after the store is gone.
        platform::AdvanceManualTime(2000);
    }
};

QTEST_MAIN(TestScheduleStore)
#include "test_schedule_store.moc"

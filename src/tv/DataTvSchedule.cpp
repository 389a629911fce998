#include "tv/DataTvSchedule.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/Barrier.h"
#include "platform/Milestones.h"
#include "tv/DataTvChannel.h"

namespace {

// A date-time as one number ordered exactly as TDateTimeCtrl::Compare
// orders it, for fields in the ranges real dates use (year 0 and up, the
// other fields 0..63). False for anything else.
bool PackTime(const TDateTimeCtrl& t, std::int64_t& out)
{
    auto small = [](int v) { return v >= 0 && v <= 63; };
    if (t.Year < 0 || !small(t.Month) || !small(t.Day) || !small(t.Hour) || !small(t.Minute) ||
        !small(t.Second))
        return false;
    out = (static_cast<std::int64_t>(t.Year) << 30) | (static_cast<std::int64_t>(t.Month) << 24) |
          (static_cast<std::int64_t>(t.Day) << 18) | (t.Hour << 12) | (t.Minute << 6) | t.Second;
    return true;
}

std::uint64_t StationKey(const TDataTvScheduleItem& item)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.ChTv)) << 32) |
           static_cast<std::uint32_t>(item.ChTvEx);
}

// The merge rule on one pair of the same station.
bool Overlaps(const TDataTvScheduleItem& a, const TDataTvScheduleItem& b)
{
    return (a.Start.Compare(b.Start) <= 0 && b.Start.Compare(a.Stop) < 0) ||
           (a.Start.Compare(b.Stop) < 0 && b.Stop.Compare(a.Stop) < 0);
}

bool IsRealDateTime(const TDateTimeCtrl& t)
{
    try {
        t.GetDateTimeSec();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// The stored programmes of each station, for finding the first one (in
// store order) that a new programme overlaps without scanning the store.
// Programmes whose start is not before their stop can never be overlapped
// and are not indexed. The others are kept sorted by start with the running
// maximum of their stops, so that the programmes holding a point are found
// by walking back from the last one starting at or before it until no
// earlier programme reaches past the point. Programmes with dates outside
// the packable ranges are kept aside and compared field by field.
class TDataTvScheduleItemsPlus::TIndex {
public:
    TDataTvScheduleItem* FindOverlap(const TDataTvScheduleItem& b) const
    {
        const auto it = buckets_.find(StationKey(b));
        if (it == buckets_.end()) return nullptr;
        const TBucket& bucket = it->second;
        const TEntry* best = nullptr;
        auto consider = [&best](const TEntry& e) {
            if (!best || e.seq < best->seq) best = &e;
        };
        std::int64_t start = 0, stop = 0;
        if (PackTime(b.Start, start) && PackTime(b.Stop, stop)) {
            Holding(bucket.sorted, start, true, consider);
            Holding(bucket.sorted, stop, false, consider);
        } else {
            for (const TEntry& e : bucket.sorted)
                if (Overlaps(*e.item, b)) consider(e);
        }
        for (const TEntry& e : bucket.odd)
            if (Overlaps(*e.item, b)) consider(e);
        return best ? best->item : nullptr;
    }

    void Insert(TDataTvScheduleItem* item)
    {
        TEntry e{0, 0, 0, nextSeq_++, item};
        if (item->Start.Compare(item->Stop) >= 0) return;
        const auto [it, added] = buckets_.try_emplace(StationKey(*item));
        TBucket& bucket = it->second;
        if (added) bucket.sorted.reserve(perStation_);
        if (!PackTime(item->Start, e.start) || !PackTime(item->Stop, e.stop)) {
            bucket.odd.push_back(e);
            return;
        }
        auto& v = bucket.sorted;
        const auto pos = std::upper_bound(v.begin(), v.end(), e.start,
                                          [](std::int64_t s, const TEntry& x) { return s < x.start; });
        const size_t at = static_cast<size_t>(pos - v.begin());
        v.insert(pos, e);
        UpdateMaxStop(v, at);
    }

    void Erase(const TDataTvScheduleItem* item)
    {
        const auto it = buckets_.find(StationKey(*item));
        if (it != buckets_.end() && EraseFrom(it->second, item)) return;
        // Its fields were changed after it was stored: look everywhere.
        for (auto& station : buckets_)
            if (EraseFrom(station.second, item)) return;
    }

    void Clear() { buckets_.clear(); }

    // Room for perStation more programmes on each station, those seen first
    // later included.
    void Reserve(size_t perStation)
    {
        perStation_ = perStation;
        for (auto& station : buckets_) station.second.sorted.reserve(station.second.sorted.size() + perStation);
    }

private:
    struct TEntry {
        std::int64_t start, stop, maxStop;
        std::uint64_t seq;   // store order
        TDataTvScheduleItem* item;
    };
    struct TBucket {
        std::vector<TEntry> sorted;   // by start, then store order
        std::vector<TEntry> odd;
    };

    // Every entry holding point p: start <= p < stop (startInclusive) or
    // start < p < stop.
    template <class F>
    static void Holding(const std::vector<TEntry>& v, std::int64_t p, bool startInclusive, F&& f)
    {
        auto pos = startInclusive
                       ? std::upper_bound(v.begin(), v.end(), p,
                                          [](std::int64_t q, const TEntry& x) { return q < x.start; })
                       : std::lower_bound(v.begin(), v.end(), p,
                                          [](const TEntry& x, std::int64_t q) { return x.start < q; });
        for (auto i = pos - v.begin() - 1; i >= 0 && v[static_cast<size_t>(i)].maxStop > p; --i)
            if (v[static_cast<size_t>(i)].stop > p) f(v[static_cast<size_t>(i)]);
    }

    // Recomputes the running maximum from position at on.
    static void UpdateMaxStop(std::vector<TEntry>& v, size_t at)
    {
        for (size_t i = at; i < v.size(); ++i) {
            const std::int64_t before = i ? v[i - 1].maxStop : std::numeric_limits<std::int64_t>::min();
            const std::int64_t m = std::max(before, v[i].stop);
            if (i > at && m == v[i].maxStop) break;
            v[i].maxStop = m;
        }
    }

    static bool EraseFrom(TBucket& bucket, const TDataTvScheduleItem* item)
    {
        auto& v = bucket.sorted;
        std::int64_t start = 0;
        if (PackTime(item->Start, start)) {
            auto lo = std::lower_bound(v.begin(), v.end(), start,
                                       [](const TEntry& x, std::int64_t q) { return x.start < q; });
            for (auto i = lo; i != v.end() && i->start == start; ++i)
                if (i->item == item) return EraseAt(v, i);
        }
        for (auto i = v.begin(); i != v.end(); ++i)
            if (i->item == item) return EraseAt(v, i);
        for (auto i = bucket.odd.begin(); i != bucket.odd.end(); ++i)
            if (i->item == item) {
                bucket.odd.erase(i);
                return true;
            }
        return false;
    }

    static bool EraseAt(std::vector<TEntry>& v, std::vector<TEntry>::iterator i)
    {
        const size_t at = static_cast<size_t>(i - v.begin());
        v.erase(i);
        if (at < v.size()) UpdateMaxStop(v, at);
        return true;
    }

    std::unordered_map<std::uint64_t, TBucket> buckets_;
    std::uint64_t nextSeq_ = 0;
    size_t perStation_ = 0;   // the room a station seen first starts with
};

// --- TDataTvScheduleItemsPlus ------------------------------------------------------

TDataTvScheduleItemsPlus::TDataTvScheduleItemsPlus() : index_(std::make_unique<TIndex>()) {}

TDataTvScheduleItemsPlus::~TDataTvScheduleItemsPlus() { FreeAll(); }

int TDataTvScheduleItemsPlus::IndexOfOverlap(const TDataTvScheduleItem& b) const
{
    const TDataTvScheduleItem* found = index_->FindOverlap(b);
    return found ? IndexOf(found) : -1;
}

TDataTvScheduleItem* TDataTvScheduleItemsPlus::MergeItem(const TDataTvScheduleItem& b, bool* stored)
{
    if (TDataTvScheduleItem* found = index_->FindOverlap(b)) {
        if (stored) *stored = false;
        return found;
    }
    auto copy = std::make_unique<TDataTvScheduleItem>();
    copy->Assign(b);
    if (stored) *stored = true;
    return Store(std::move(copy));
}

TDataTvScheduleItem* TDataTvScheduleItemsPlus::Store(std::unique_ptr<TDataTvScheduleItem> item)
{
    item->Schedule = Schedule;
    TDataTvScheduleItem* stored = item.get();
    items_.Add(std::move(item));
    index_->Insert(stored);
    return stored;
}

void TDataTvScheduleItemsPlus::AddItem(const TDataTvScheduleItem& b)
{
    TDataTvScheduleItemsEx batch;
    bool stored = false;
    TDataTvScheduleItem* item = MergeItem(b, &stored);
    if (stored) batch.Add(item);
    if (Schedule) Schedule->SendAdded(&batch);
}

void TDataTvScheduleItemsPlus::AddItems(const TDataTvScheduleItems& list)
{
    TDataTvScheduleItemsEx batch;
    for (const auto& b : list) {
        bool stored = false;
        TDataTvScheduleItem* item = MergeItem(*b, &stored);
        if (stored) batch.Add(item);
    }
    if (Schedule) Schedule->SendAdded(&batch);
}

void TDataTvScheduleItemsPlus::AddItems(std::vector<std::unique_ptr<TDataTvScheduleItem>> list)
{
    TDataTvScheduleItemsEx batch;
    for (auto& b : list) {
        if (!index_->FindOverlap(*b)) batch.Add(Store(std::move(b)));
    }
    list.clear();
    if (Schedule) Schedule->SendAdded(&batch);
}

void TDataTvScheduleItemsPlus::Reserve(int count, int stations)
{
    if (count <= 0) return;
    items_.Reserve(items_.Count() + count);
    if (stations > 0) index_->Reserve(static_cast<size_t>((count + stations - 1) / stations));
}

void TDataTvScheduleItemsPlus::Delete(int index)
{
    TDataTvScheduleItem* item = GetItem(index);
    if (Schedule) {
        TDataTvScheduleItemsEx batch;
        batch.Add(item);
        Schedule->SendDeleted(&batch);
        // A receiver may have changed the list meanwhile.
        if (index >= Count() || GetItem(index) != item) index = IndexOf(item);
        if (index < 0) return;
    }
    index_->Erase(item);
    items_.Delete(index);
}

void TDataTvScheduleItemsPlus::Remove(TDataTvScheduleItem* item) { Delete(IndexOf(item)); }

void TDataTvScheduleItemsPlus::Clear()
{
    if (Schedule) Schedule->SendCleared();
    FreeAll();
}

void TDataTvScheduleItemsPlus::FreeAll()
{
    index_->Clear();
    while (items_.Count() > 0) items_.Delete(items_.Count() - 1);
}

// --- TDataTvSchedule ---------------------------------------------------------------

TDataTvSchedule::TDataTvSchedule()
{
    Items.Schedule = this;
    timer_.SetInterval(kChunkIntervalMs);
    timer_.SetEnabled(false);
    timer_.OnTimer = [this] { OnTimer(); };
}

TDataTvSchedule::~TDataTvSchedule()
{
    timer_.SetEnabled(false);
    timer_.OnTimer = nullptr;
    try {
        Items.Clear();
    } catch (...) {
        platform::ReportException(
            platform::ExceptionText("番組表のデータを消去する途中でエラーが起きました", platform::CaughtExceptionWhat()));
    }
    Items.Schedule = nullptr;
}

bool TDataTvSchedule::IsCacheSection(const TTextLines& section)
{
    TTextLines::TReader reader(section);
    std::string_view first;
    int format = -1;
    return reader.Next(first) && TStringListEx::TextToInteger(first, format) && format == kFormat;
}

void TDataTvSchedule::LoadFromList(const TStringListEx* section)
{
    if (section) LoadFromLines(TTextLines::FromList(*section));
}

void TDataTvSchedule::LoadFromLines(TTextLines section)
{
    if (!IsCacheSection(section)) return;
    pending_ = std::move(section);
    reader_ = TTextLines::TReader(pending_);
    std::string_view format;
    reader_.Next(format);
    readIndex_ = 1;   // line 0 is the format number
    loading_ = true;
    roomMade_ = false;
    platform::MilestoneLoadStarted();   // for the start-up benchmark; nothing when off
    RunChunk();
}

bool TDataTvSchedule::LoadChunk()
{
    if (!loading_) return true;
    if (!roomMade_ && readIndex_ > 1) {
        // Room for the programmes still to come, made with the second chunk
        // so that the first one does not wait for it.
        Items.Reserve(pending_.Count() - readIndex_, Channel ? Channel->Items.Count() : 0);
        roomMade_ = true;
    }
    std::vector<std::unique_ptr<TDataTvScheduleItem>> batch;
    batch.reserve(kChunkLines);
    bool finished = false;
    int i = readIndex_;
    std::string_view line;
    for (int n = 0; n < kChunkLines; ++n, ++i) {
        if (!reader_.Next(line)) {
            loading_ = false;
            reader_ = TTextLines::TReader();
            pending_.Clear();
            finished = true;
            platform::MilestoneLoadFinished();
            break;
        }
        auto item = std::make_unique<TDataTvScheduleItem>();
        item->LoadFromLine(line);
        if (IsRealDateTime(item->Start) && IsRealDateTime(item->Stop)) batch.push_back(std::move(item));
    }
    readIndex_ = i;
    Items.AddItems(std::move(batch));
    return finished;
}

void TDataTvSchedule::RunChunk()
{
    timer_.SetEnabled(false);
    // Re-arms for the next chunk however this one ends.
    struct TRearm {
        TDataTvSchedule* store;
        ~TRearm()
        {
            if (store->loading_) store->timer_.SetEnabled(true);
        }
    } rearm{this};
    LoadChunk();
}

void TDataTvSchedule::OnTimer() { RunChunk(); }

template <class Add>
void TDataTvSchedule::SaveLines(int oldDay, Add&& add)
{
    DeleteOlderThan(oldDay);
    add(std::to_string(kFormat));
    std::string line;
    for (const auto& item : Items) {
        line.clear();
        item->AppendRecordLine(line);
        add(line);
    }
}

bool TDataTvSchedule::SaveToList(TStringListEx& section, int oldDay)
{
    section.Clear();
    section.Reserve(Items.Count() + 1);
    SaveLines(oldDay, [&section](const std::string& line) { section.Add(line); });
    return true;
}

TTextLines TDataTvSchedule::SaveToLines(int oldDay)
{
    TTextLinesBuilder lines;
    SaveLines(oldDay, [&lines](const std::string& line) { lines.Add(line); });
    return lines.Finish();
}

void TDataTvSchedule::DeleteOlderThan(int days)
{
    TDateTimeCtrl limit;
    limit.SetNow();
    limit.DecDay(days);
    for (int i = Items.Count() - 1; i >= 0; --i) {
        if (i >= Items.Count()) continue;   // a receiver removed some meanwhile
        if (Items.GetItem(i)->Start.Compare(limit) < 0) Items.Delete(i);
    }
}

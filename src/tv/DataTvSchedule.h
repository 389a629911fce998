#pragma once
// The programme store: every programme the program knows, in the order it
// was taken in, with the merge rule, the change notifications and the
// programme cache (section "Data" of temp/tmp_tv.ini), which is loaded in
// chunks on a timer.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Timer.h"
#include "support/MultiEvent.h"
#include "support/StringListEx.h"
#include "support/TextLines.h"
#include "tv/DataTvScheduleItem.h"

class TDataTvChannel;
class TDataTvSchedule;

// The stored programmes (owned). Merge rule: a programme b offered to the
// store is not taken in when it overlaps a stored programme a of the same
// station (same ChTv and ChTvEx):
//     a.Start <= b.Start < a.Stop   or   a.Start < b.Stop < a.Stop.
// So one that only touches a stored programme, or encloses it, is taken in;
// a stored programme whose start is not before its stop is never
// overlapped. The stored programme always wins and is never changed.
class TDataTvScheduleItemsPlus {
public:
    TDataTvScheduleItemsPlus();
    ~TDataTvScheduleItemsPlus();   // frees the programmes (no notification)
    TDataTvScheduleItemsPlus(const TDataTvScheduleItemsPlus&) = delete;
    TDataTvScheduleItemsPlus& operator=(const TDataTvScheduleItemsPlus&) = delete;

    // The owning store, not owned; no notifications while it is nullptr.
    TDataTvSchedule* Schedule = nullptr;

    int Count() const { return items_.Count(); }
    // Position 0..Count()-1; anything else throws std::out_of_range.
    TDataTvScheduleItem* GetItem(int index) const { return items_.GetItem(index); }
    int IndexOf(const TDataTvScheduleItem* item) const { return items_.IndexOf(item); }
    TDataTvScheduleItems::const_iterator begin() const { return items_.begin(); }
    TDataTvScheduleItems::const_iterator end() const { return items_.end(); }

    // The position of the first stored programme (in store order) that b
    // overlaps; -1 when none.
    int IndexOfOverlap(const TDataTvScheduleItem& b) const;
    // Takes in a copy of b unless b overlaps a stored programme; gives the
    // copy, or the stored programme it overlaps. *stored tells which.
    TDataTvScheduleItem* MergeItem(const TDataTvScheduleItem& b, bool* stored = nullptr);
    // MergeItem, then EventAdded with the programme when it was taken in (an
    // empty batch when it was not).
    void AddItem(const TDataTvScheduleItem& b);
    // MergeItem for each programme in order, then one EventAdded with the
    // programmes this call took in, in order.
    void AddItems(const TDataTvScheduleItems& list);
    // The same for programmes nobody else holds: each one taken in is
    // stored itself rather than a copy of it, the others are freed.
    void AddItems(std::vector<std::unique_ptr<TDataTvScheduleItem>> list);
    // Makes room for count more programmes spread over about `stations`
    // stations (0: not known), so that taking them in moves nothing.
    void Reserve(int count, int stations);
    // EventDeleted with the programme, then frees it. Throws
    // std::out_of_range for a position outside the list.
    void Delete(int index);
    // Delete at item's position (throws when item is not stored).
    void Remove(TDataTvScheduleItem* item);
    // EventCleared, then frees every programme from the last to the first.
    void Clear();

    class TIndex;

private:
    void FreeAll();
    // Appends item to the store and its index; gives it.
    TDataTvScheduleItem* Store(std::unique_ptr<TDataTvScheduleItem> item);
    TDataTvScheduleItems items_;
    std::unique_ptr<TIndex> index_;   // programmes by station, for the overlap rule
};

class TDataTvSchedule {
public:
    TDataTvSchedule();
    // Stops loading, clears the store (one EventCleared) and frees it.
    ~TDataTvSchedule();
    TDataTvSchedule(const TDataTvSchedule&) = delete;
    TDataTvSchedule& operator=(const TDataTvSchedule&) = delete;

    // The configured station table (not owned); set right after creation.
    TDataTvChannel* Channel = nullptr;
    TDataTvScheduleItemsPlus Items;

    // Sent with a TDataTvScheduleItemsEx* that is valid only during the call.
    TMultiEventSend EventDeleted;   // before the one programme in it is freed
    TMultiEventSend EventCleared;   // with nullptr, before the store is emptied
    TMultiEventSend EventAdded;     // after a batch was taken in

    static constexpr int kFormat = 5;         // the first line of the section
    static constexpr int kChunkLines = 101;   // programme lines per chunk
    // 0: the next chunk runs on the next turn of the event loop, after the
    // input and paint events waiting by then (a zero-interval timer), so the
    // window answers between chunks without the load waiting on a clock.
    static constexpr int kChunkIntervalMs = 0;

    // Starts loading a cache section (nullptr: nothing): when its first line
    // is 5, the first chunk is taken in at once and the rest one chunk per
    // turn of the event loop. Loading again while loading starts over with the new
    // section.
    void LoadFromList(const TStringListEx* section);
    // The same for a section's lines handed over (no lines: nothing).
    void LoadFromLines(TTextLines section);
    // Parses up to 101 pending lines (a line whose start or stop is not a
    // real date-time is skipped) and takes them in as one batch (one
    // EventAdded, also when empty). Gives true when the load has finished.
    bool LoadChunk();
    // One chunk; the timer is re-armed for the next one unless the load has
    // finished, also when a receiver of the batch throws.
    void OnTimer();
    bool Loading() const { return loading_; }

    // Drops the programmes that started more than oldDay days before now
    // (DeleteOlderThan), then writes the section: "5" and one record line
    // per programme in store order. Gives true.
    bool SaveToList(TStringListEx& section, int oldDay = 1);
    // The same, giving the section's lines built as one text.
    TTextLines SaveToLines(int oldDay = 1);
    // Deletes (one EventDeleted each, from the last to the first) every
    // programme whose Start is before now minus days (seconds counted).
    void DeleteOlderThan(int days);

    void SendAdded(TDataTvScheduleItemsEx* batch) { EventAdded.Send(batch); }
    void SendDeleted(TDataTvScheduleItemsEx* batch) { EventDeleted.Send(batch); }
    void SendCleared() { EventCleared.Send(nullptr); }

    // The chunk timer (interval 0: the next turn of the loop; one manual
    // millisecond under manual time); tests drive it.
    platform::TTimer& Timer() { return timer_; }
    int ReadIndex() const { return readIndex_; }

private:
    void RunChunk();
    static bool IsCacheSection(const TTextLines& section);
    // DeleteOlderThan(oldDay), then add(line) for every line of the section.
    template <class Add>
    void SaveLines(int oldDay, Add&& add);

    platform::TTimer timer_;
    TTextLines pending_;
    TTextLines::TReader reader_;   // the next line of pending_
    int readIndex_ = 0;
    bool loading_ = false;
    bool roomMade_ = false;   // the store has made room for the rest of the load
};

#pragma once
// One broadcast programme: its station (ChTv, ChTvEx), start and stop, title,
// genre, comment, episode numbers and status flags, and its record line in
// the programme cache.
#include <string>
#include <string_view>

#include "support/DateTimeCtrl.h"
#include "tv/OwnedList.h"
#include "tv/TvGenre.h"
#include "tv/TvScheduleStatus.h"

class TStringListEx;
class TDataTvSchedule;
class TDataTvChannelItem;

class TDataTvScheduleItem {
public:
    TDataTvScheduleItem() = default;
    TDataTvScheduleItem(const TDataTvScheduleItem&) = delete;
    TDataTvScheduleItem& operator=(const TDataTvScheduleItem&) = delete;

    // Programmes are made by the thousand when a cache is taken in: they
    // come from a slab pool (support/SlabPool.h), or from the heap in a
    // build with the address sanitizer, which then keeps watching them.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    TDataTvSchedule* Schedule = nullptr;  // the store holding it, not owned; set by the store
    std::string Title;                    // "Title"
    TTvGenre Genre = 0;                   // "GenreStr", written as the genre key
    std::string GenreName;                // "GenreName": the station's genre heading
    TDateTimeCtrlRd Start;                // "DateTimeStart", to the minute
    TDateTimeCtrlRd Stop;                 // "DateTimeStop", to the minute
    std::string Comment;                  // "Comment": lines joined by CR LF
    int ExtensionIndex = 0;               // "ExtensionIndex"
    std::string SubTitle;                 // "SubTitle"
    int TalkNo = 0;                       // "TalkNo": episode number, 0 when none
    int TalkMax = 0;                      // "TalkMax": number of episodes, 0 when not given
    TTvScheduleStatus Status;             // the 13 flag keys
    bool ReadTvGuide = false;             // "ReadTvGuide"
    int ChTv = 0;                         // "ChTv": the station's ChannelTv
    int ChTvEx = 0;                       // "ChTvEx": the station's ChannelEx

    // Copies every field but Schedule.
    void Assign(const TDataTvScheduleItem& source);
    // Reads every record key; defaults are the current values, except a
    // missing or unknown "GenreStr", which gives genre 9. Gives true.
    bool LoadFromList(const TStringListEx& record);
    // Writes the record keys: Title, GenreStr, GenreName, ChTv, ChTvEx,
    // DateTimeStart, DateTimeStop, Comment, ExtensionIndex, SubTitle, TalkNo,
    // TalkMax, ReadTvGuide, then the 13 flags (empty texts are left out).
    // Gives true.
    bool SaveToList(TStringListEx& record) const;
    // The same two on the record line itself, without splitting it into a
    // list or joining one: LoadFromLine reads what SplitText and
    // LoadFromList read; AppendRecordLine appends what SaveToList into an
    // empty record and JoinText give.
    void LoadFromLine(std::string_view line);
    void AppendRecordLine(std::string& out) const;

    std::string GetGenreKey() const { return GetTvGenreKey(Genre); }
    // Genre := the code of key (9 for an unknown key); gives it.
    TTvGenre SetGenreKey(const std::string& key);
    // The duration from the clock times alone: (stop - start) modulo 24
    // hours, 0..1439.
    int GetMinutes() const;
    // The station of the store's table with this programme's numbers, or
    // nullptr (also when the programme is not in a store).
    TDataTvChannelItem* GetChannelItem() const;
};

// Owns its programmes.
class TDataTvScheduleItems : public TOwnedList<TDataTvScheduleItem> {
public:
    // Appends a new programme; gives it.
    TDataTvScheduleItem* Add() { return Append(std::make_unique<TDataTvScheduleItem>()); }
    // Takes item over; gives its position.
    int Add(std::unique_ptr<TDataTvScheduleItem> item)
    {
        Append(std::move(item));
        return Count() - 1;
    }
};

// Pointers to programmes owned elsewhere: the batches the store sends and
// the per-station lists of the views.
class TDataTvScheduleItemsEx : public TRefList<TDataTvScheduleItem> {};

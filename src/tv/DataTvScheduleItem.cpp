/*
 * Converts one programme to and from two record forms. One is the keyed TStringListEx list
 * (LoadFromList/SaveToList); the other is the single record line of the programme cache
 * (LoadFromLine/AppendRecordLine). Both name their fields by RecordKeys, with the status flags
 * last. Programmes are allocated from a shared slab pool, except in AddressSanitizer builds. The
 * file also derives a duration from the clock fields, and finds the station through the owning
 * schedule's channel table.
 */
#include "tv/DataTvScheduleItem.h"

#include <array>
#include <vector>

#include "support/SlabPool.h"
#include "support/StringListEx.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"

namespace {

// The record keys, in the order SaveToList writes them; the 13 flags last.
enum TRecordKey {
    rkTitle, rkGenreStr, rkGenreName, rkChTv, rkChTvEx, rkStart, rkStop, rkComment,
    rkExtensionIndex, rkSubTitle, rkTalkNo, rkTalkMax, rkReadTvGuide, rkFlags,
    // rkCount is the 13 fixed keys plus one per status flag. The enum order indexes both
    // RecordKeys and RecordNames, so a new fixed key must go at the same position in the enum and
    // in the initialiser list below.
    rkCount = rkFlags + kTvScheduleFlagCount
};

const std::array<std::string_view, rkCount>& RecordKeys()
{
    // Built once, on the first call; the flag keys fill slots rkFlags onward from
    // GetTvScheduleFlagInfo.
    static const std::array<std::string_view, rkCount> keys = [] {
        std::array<std::string_view, rkCount> k = {
            "Title", "GenreStr", "GenreName", "ChTv", "ChTvEx", "DateTimeStart", "DateTimeStop", "Comment",
            "ExtensionIndex", "SubTitle", "TalkNo", "TalkMax", "ReadTvGuide"};
        for (int f = 0; f < kTvScheduleFlagCount; ++f) k[rkFlags + f] = GetTvScheduleFlagInfo(f).Key;
        return k;
    }();
    return keys;
}

// The readers of TStringListEx on a value found in the line: an empty one
// keeps the field as it is.
void ReadText(std::string_view value, std::string& field)
{
    // An empty value, which is how entries of LoadFromLine's array start out, keeps what the
    // object already held.
    if (value.empty()) return;
    field.clear();
    TStringListEx::AppendUnescaped(field, value);
}

void ReadBool(std::string_view value, bool& field)
{
    // Starting from the field's current value means it is kept whenever TextToInteger leaves
    // number unchanged.
    int number = field ? 1 : 0;
    TStringListEx::TextToInteger(value, number);
    // Only the low byte counts: 1 or 257 gives true, while 256 gives false.
    field = (number & 0xFF) != 0;
}

void ReadDate(std::string_view value, TDateTimeCtrl& field, std::string& work)
{
    if (value.empty()) return;
    // work is a buffer passed in by the caller so that one string is reused for every date of a
    // line.
    work.clear();
    TStringListEx::AppendUnescaped(work, value);
    field.LoadFromRecordText(work);
}

void WriteDate(TRecordLineWriter& record, const TRecordName& key, const TDateTimeCtrl& field, std::string& work)
{
    work.clear();
    field.AppendRecordText(work);
    record.WriteString(key, work);
}

#if defined(__SANITIZE_ADDRESS__)
// With AddressSanitizer, each programme gets its own allocation, so the sanitizer can track it.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Never destroyed: programmes held by objects that outlive this file's
// statics still go back to it.
TSlabPool& ItemPool()
{
    static TSlabPool* pool = new TSlabPool(sizeof(TDataTvScheduleItem));
    return *pool;
}

// The record keys as written.
const std::vector<TRecordName>& RecordNames()
{
    static const std::vector<TRecordName> names = [] {
        std::vector<TRecordName> n;
        // Each TRecordName is built once per key for TRecordLineWriter, rather than on every line
        // written.
        for (std::string_view key : RecordKeys()) n.emplace_back(key);
        return n;
    }();
    return names;
}

}  // namespace

void* TDataTvScheduleItem::operator new(std::size_t size)
{
    // Only requests of exactly this class's size use the pool; any other size falls back to the
    // global allocator.
    if (!kPooled || size != sizeof(TDataTvScheduleItem)) return ::operator new(size);
    return ItemPool().Allocate();
}

void TDataTvScheduleItem::operator delete(void* p, std::size_t size) noexcept
{
    // This must mirror the test in operator new, so that each block goes back to the allocator it
    // came from.
    if (kPooled && size == sizeof(TDataTvScheduleItem))
        ItemPool().Free(p);
    else
        ::operator delete(p);
}

void TDataTvScheduleItem::Assign(const TDataTvScheduleItem& source)
{
    // The guard keeps a self-assignment from doing any copying.
    if (&source == this) return;
    Start.Assign(source.Start);
    Stop.Assign(source.Stop);
    Genre = source.Genre;
    GenreName = source.GenreName;
    ChTv = source.ChTv;
    ChTvEx = source.ChTvEx;
    Title = source.Title;
    Comment = source.Comment;
    ExtensionIndex = source.ExtensionIndex;
    SubTitle = source.SubTitle;
    TalkNo = source.TalkNo;
    TalkMax = source.TalkMax;
    Status.AssignStatus(source.Status);
    ReadTvGuide = source.ReadTvGuide;
}

bool TDataTvScheduleItem::LoadFromList(const TStringListEx& r)
{
    using L = TStringListEx;
    const auto& k = RecordKeys();
    auto key = [&k](TRecordKey i) { return std::string(k[i]); };
    Title = L::ReadString(r, key(rkTitle), Title);
    // Unlike the other fields, GenreStr's fallback is an empty key rather than the current one, so
    // a record without it still sets Genre through GetTvGenreIndex.
    SetGenreKey(L::ReadString(r, key(rkGenreStr), ""));
    GenreName = L::ReadString(r, key(rkGenreName), GenreName);
    ChTv = L::ReadInteger(r, key(rkChTv), ChTv);
    ChTvEx = L::ReadInteger(r, key(rkChTvEx), ChTvEx);
    Start.LoadFromList(key(rkStart), r);
    Stop.LoadFromList(key(rkStop), r);
    Comment = L::ReadString(r, key(rkComment), Comment);
    ExtensionIndex = L::ReadInteger(r, key(rkExtensionIndex), ExtensionIndex);
    SubTitle = L::ReadString(r, key(rkSubTitle), SubTitle);
    TalkNo = L::ReadInteger(r, key(rkTalkNo), TalkNo);
    TalkMax = L::ReadInteger(r, key(rkTalkMax), TalkMax);
    ReadTvGuide = L::ReadBool(r, key(rkReadTvGuide), ReadTvGuide);
    Status.LoadFromList(r);
    return true;
}

bool TDataTvScheduleItem::SaveToList(TStringListEx& r) const
{
    using L = TStringListEx;
    const auto& k = RecordKeys();
    auto key = [&k](TRecordKey i) { return std::string(k[i]); };
    L::WriteString(r, key(rkTitle), Title);
    L::WriteString(r, key(rkGenreStr), GetGenreKey());
    L::WriteString(r, key(rkGenreName), GenreName);
    L::WriteInteger(r, key(rkChTv), ChTv);
    L::WriteInteger(r, key(rkChTvEx), ChTvEx);
    Start.SaveToList(key(rkStart), r);
    Stop.SaveToList(key(rkStop), r);
    L::WriteString(r, key(rkComment), Comment);
    L::WriteInteger(r, key(rkExtensionIndex), ExtensionIndex);
    L::WriteString(r, key(rkSubTitle), SubTitle);
    L::WriteInteger(r, key(rkTalkNo), TalkNo);
    L::WriteInteger(r, key(rkTalkMax), TalkMax);
    L::WriteBool(r, key(rkReadTvGuide), ReadTvGuide);
    Status.SaveToList(r);
    return true;
}

void TDataTvScheduleItem::LoadFromLine(std::string_view line)
{
    const auto& keys = RecordKeys();
    std::string_view v[rkCount];
    TStringListEx::FindRecordValues(line, keys.data(), rkCount, v);
    std::string work;
    ReadText(v[rkTitle], Title);
    // work is still empty here, and the genre key is always set, even from an empty value; the
    // text fields read by ReadText keep their value instead.
    TStringListEx::AppendUnescaped(work, v[rkGenreStr]);
    SetGenreKey(work);
    ReadText(v[rkGenreName], GenreName);
    TStringListEx::TextToInteger(v[rkChTv], ChTv);
    TStringListEx::TextToInteger(v[rkChTvEx], ChTvEx);
    ReadDate(v[rkStart], Start, work);
    ReadDate(v[rkStop], Stop, work);
    ReadText(v[rkComment], Comment);
    TStringListEx::TextToInteger(v[rkExtensionIndex], ExtensionIndex);
    ReadText(v[rkSubTitle], SubTitle);
    TStringListEx::TextToInteger(v[rkTalkNo], TalkNo);
    TStringListEx::TextToInteger(v[rkTalkMax], TalkMax);
    ReadBool(v[rkReadTvGuide], ReadTvGuide);
    // The flag at index rkFlags + f pairs with the key written for the same f in AppendRecordLine.
    for (int f = 0; f < kTvScheduleFlagCount; ++f) ReadBool(v[rkFlags + f], Status.GetItem(f).Flag);
}

void TDataTvScheduleItem::AppendRecordLine(std::string& out) const
{
    const auto& keys = RecordNames();
    TRecordLineWriter r(out);
    std::string work;
    r.WriteString(keys[rkTitle], Title);
    r.WriteString(keys[rkGenreStr], GetGenreKey());
    r.WriteString(keys[rkGenreName], GenreName);
    r.WriteInteger(keys[rkChTv], ChTv);
    r.WriteInteger(keys[rkChTvEx], ChTvEx);
    WriteDate(r, keys[rkStart], Start, work);
    WriteDate(r, keys[rkStop], Stop, work);
    r.WriteString(keys[rkComment], Comment);
    r.WriteInteger(keys[rkExtensionIndex], ExtensionIndex);
    r.WriteString(keys[rkSubTitle], SubTitle);
    r.WriteInteger(keys[rkTalkNo], TalkNo);
    r.WriteInteger(keys[rkTalkMax], TalkMax);
    r.WriteBool(keys[rkReadTvGuide], ReadTvGuide);
    for (int f = 0; f < kTvScheduleFlagCount; ++f) r.WriteBool(keys[rkFlags + f], Status.GetItem(f).Flag);
}

TTvGenre TDataTvScheduleItem::SetGenreKey(const std::string& key)
{
    // The key is not stored itself; only the index from GetTvGenreIndex is kept.
    Genre = GetTvGenreIndex(key);
    return Genre;
}

// For example, Start 21:00 and Stop 23:30 take 30 single-minute steps to reach minute 30, then two
// hour steps, giving 150.
int TDataTvScheduleItem::GetMinutes() const
{
    // Walks the clock from Start to Stop: minutes until the minute matches,
    // then whole hours; the date never counts.
    TDateTimeCtrl work;
    work.Assign(Start);
    int minutes = 0;
    // The budget of one day's minutes stops the walk when the clock never meets Stop's hour and
    // minute.
    int budget = 1440;
    do {
        if (work.Minute != Stop.Minute) {
            work.IncMinute(1);
            minutes += 1;
            budget -= 1;
        } else if (work.Hour == Stop.Hour) {
            break;
        } else {
            work.IncHour(1);
            minutes += 60;
            budget -= 60;
        }
    } while (budget > 0);
    return minutes;
}

TDataTvChannelItem* TDataTvScheduleItem::GetChannelItem() const
{
    // Gives nullptr for a programme not stored in a schedule, or one whose schedule has no channel
    // table yet.
    if (!Schedule || !Schedule->Channel) return nullptr;
    return Schedule->Channel->Items.FindChannel(ChTv, ChTvEx);
}

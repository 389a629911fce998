/*
 * Holds reservation records and their lists, converts each reservation to and from its config
 * section, and announces list changes through callbacks. A list's Add expands the new
 * reservation's dates over the coming week and reports it in a one-item payload. Clear reports
 * every reservation before any is freed. TDataRdRecReserve stores a list as a header section with
 * Count, plus one numbered section per reservation, and reloads only the numbered sections present
 * below Count. A process-wide provider returns all recorder lists, so a reservation can be located
 * by its pointer.
 */
#include "recorder/DataRdRecReserve.h"

#include <algorithm>

#include "platform/Barrier.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

// Valid RecPriority codes are 0..4 and valid SportExt codes 0..4; values outside these ranges fall
// back to 0.
constexpr int kRecPriorityCount = 5;
constexpr int kSportExtCount = 5;

// For example, with count 5 the value 3 stays 3, while 5 or -1 becomes 0.
int InRangeOrZero(int value, int count) { return value >= 0 && value < count ? value : 0; }

TRdReserveListsProvider& Provider()
{
    // One provider serves the whole process; it is empty until SetRdReserveListsProvider sets it.
    static TRdReserveListsProvider provider;
    return provider;
}

// Recorder index and index in its list of the reservation; -1, -1 when not found.
std::pair<int, int> FindReserve(const TDataRdRecReserveItem* reserve)
{
    // A null reservation or an unset provider is reported as not found.
    if (!reserve || !Provider()) return {-1, -1};
    // The lists are fetched once per search, null list pointers are skipped, and the first list
    // that holds the pointer wins.
    const std::vector<const TDataRdRecReserveItems*> lists = Provider()();
    for (size_t rd = 0; rd < lists.size(); ++rd) {
        if (!lists[rd]) continue;
        const int index = lists[rd]->IndexOf(reserve);
        if (index >= 0) return {static_cast<int>(rd), index};
    }
    return {-1, -1};
}

}  // namespace

// --- TDataRdRecReserveItem ---

void TDataRdRecReserveItem::Assign(const TDataRdRecReserveItem& source)
{
    if (&source == this) return;
    Execution = source.Execution;
    Title = source.Title;
    Channel = source.Channel;
    ChannelStr = source.ChannelStr;
    BCMedhiaStr = source.BCMedhiaStr;
    DateTime.Assign(source.DateTime);
    RecMedia = source.RecMedia;
    RecRate = source.RecRate;
    RecAudio = source.RecAudio;
    RecDvdr = source.RecDvdr;
    Genre = source.Genre;
    Comment = source.Comment;
    HighRateSaved = source.HighRateSaved;
    SilentCut = source.SilentCut;
    CmChapter = source.CmChapter;
    Aspect = source.Aspect;
    ChapterMultiVoice = source.ChapterMultiVoice;
    Folder = source.Folder;
    AudioLine = source.AudioLine;
    DvdChChapter = source.DvdChChapter;
    MagicChapter = source.MagicChapter;
    TitleLink = source.TitleLink;
    Encoder = source.Encoder;
    RecPriority = source.RecPriority;
    AutoDel = source.AutoDel;
    SportExt = source.SportExt;
}

// Copies only the execution flag, title, channel, schedule and encoder; the recording options,
// channel and media names, and the comment keep their own values.
void TDataRdRecReserveItem::AssignBasic(const TDataRdRecReserveItem& source)
{
    if (&source == this) return;
    Execution = source.Execution;
    Title = source.Title;
    Channel = source.Channel;
    DateTime.Assign(source.DateTime);
    Encoder = source.Encoder;
}

bool TDataRdRecReserveItem::SaveToList(TStringListEx& list) const
{
    list.WriteBool("Execution", Execution);
    list.WriteString("Title", Title);
    list.WriteString("Channel", Channel);
    list.WriteString("ChannelStr", ChannelStr);
    list.WriteString("BCMedhiaStr", BCMedhiaStr);
    // The schedule writes its own keys into this same section.
    DateTime.SaveToList(list);
    // Modes are stored by name and read back through the matching FromName function.
    list.WriteString("RecMedia", MediaModeName(RecMedia));
    list.WriteString("RecRate", RateModeName(RecRate));
    list.WriteString("RecAudio", AudioModeName(RecAudio));
    list.WriteString("RecDvdr", DvdrModeName(RecDvdr));
    list.WriteInteger("Genre", Genre);
    // The comment travels as a one-line record, so its commas, ampersands
    // and line breaks are escaped.
    list.WriteString("Comment", TStringListEx::Escape(Comment));
    list.WriteBool("HighRateSaved", HighRateSaved);
    list.WriteString("SilentCut", MuteChapterModeName(SilentCut));
    list.WriteString("Aspect", AspectModeName(Aspect));
    list.WriteString("ChapterMultiVoice", ChapterMultiVoiceModeName(ChapterMultiVoice));
    list.WriteString("Folder", Folder);
    list.WriteString("AudioLine", LineVoiceModeName(AudioLine));
    list.WriteString("DvdChChapter", DvdChapterModeName(DvdChChapter));
    list.WriteString("Encoder", EncodeModeName(Encoder));
    list.WriteInteger("RecPriority", RecPriority);
    list.WriteBool("AutoDel", AutoDel);
    list.WriteString("TitleLink", TitleLinkModeName(TitleLink));
    list.WriteInteger("SportExt", SportExt);
    return true;
}

bool TDataRdRecReserveItem::LoadFromList(const TStringListEx& list)
{
    // Mode keys are read with an empty default, so a missing key becomes whatever the FromName
    // function gives for an empty name, not the current value.
    const auto byName = [&list](const char* key, int (*fromName)(const std::string&)) {
        return static_cast<std::uint8_t>(fromName(list.ReadString(key, std::string())));
    };
    Execution = list.ReadBool("Execution", Execution);
    Title = list.ReadString("Title", Title);
    Channel = list.ReadString("Channel", Channel);
    ChannelStr = list.ReadString("ChannelStr", ChannelStr);
    BCMedhiaStr = list.ReadString("BCMedhiaStr", BCMedhiaStr);
    DateTime.LoadFromList(list);
    RecMedia = byName("RecMedia", MediaModeFromName);
    RecRate = byName("RecRate", RateModeFromName);
    RecAudio = byName("RecAudio", AudioModeFromName);
    RecDvdr = byName("RecDvdr", DvdrModeFromName);
    Genre = list.ReadInteger("Genre", Genre);
    const std::string comment = list.ReadString("Comment", std::string());
    // An absent or empty Comment keeps the current comment instead of clearing it.
    if (!comment.empty()) Comment = TStringListEx::Unescape(comment);
    HighRateSaved = list.ReadBool("HighRateSaved", HighRateSaved);
    SilentCut = byName("SilentCut", MuteChapterModeFromName);
    Aspect = byName("Aspect", AspectModeFromName);
    ChapterMultiVoice = byName("ChapterMultiVoice", ChapterMultiVoiceModeFromName);
    // A missing Folder gets a fixed default folder name, not the current value.
    Folder = list.ReadString("Folder", "ルート");
    AudioLine = byName("AudioLine", LineVoiceModeFromName);
    DvdChChapter = byName("DvdChChapter", DvdChapterModeFromName);
    Encoder = byName("Encoder", EncodeModeFromName);
    // Unlike most keys, a missing RecPriority becomes 0 instead of keeping the current value, and
    // an out-of-range one also becomes 0.
    RecPriority = static_cast<TRdRecPriority>(
        InRangeOrZero(list.ReadInteger("RecPriority", 0), kRecPriorityCount));
    AutoDel = list.ReadBool("AutoDel", AutoDel);
    TitleLink = byName("TitleLink", TitleLinkModeFromName);
    // A missing SportExt keeps the current value, yet that value is range-checked as well.
    SportExt = static_cast<std::uint8_t>(
        InRangeOrZero(list.ReadInteger("SportExt", SportExt), kSportExtCount));
    return true;
}

// --- TDataRdRecReserveItems ---

TDataRdRecReserveItems::~TDataRdRecReserveItems()
{
    // Destroying the list runs Clear, so listeners get the delete and clear events for every
    // reservation still held.
    platform::RunGuarded([this] { Clear(); });
}

TDataRdRecReserveItem* TDataRdRecReserveItems::Add(std::unique_ptr<TDataRdRecReserveItem> item)
{
    // The list takes ownership, and the returned pointer stays valid until the list frees the
    // item.
    TDataRdRecReserveItem* added = Append(std::move(item));
    TDateTimeCtrl from;
    from.SetNow();
    TDateTimeCtrl to(from);
    // The schedule is expanded over a window that runs from now to seven days later.
    to.IncDay(7);
    added->DateTime.Expand(from, to);
    if (OnAdd) {
        // The payload lives only for the duration of the callback and lists just the added
        // reservation.
        TDataRdRecReserveItemsEx payload;
        payload.Add(added);
        OnAdd(this, &payload);
    }
    return added;
}

void TDataRdRecReserveItems::Clear()
{
    // Fires even for an empty list, with an empty payload; listeners see every reservation while
    // it is still alive, then the clear notice, and only after that are the items freed.
    if (OnDelete) {
        TDataRdRecReserveItemsEx payload;
        for (const auto& item : items_) payload.Add(item.get());
        OnDelete(this, &payload);
    }
    if (OnClear) OnClear(this);
    TOwnedList::Clear();
}

// --- TDataRdRecReserve ---

std::vector<int> NumberedSectionsPresent(const TStringListKey& key, const std::string& prefix,
                                         int count)
{
    // Example: with prefix "RD_0_" and count 3, the sections "RD_0_2", "RD_0_0", "RD_0_05",
    // "RD_0_7" and "RD_0_" give {0, 2}. "05" has a leading zero, 7 is not below count, and the
    // bare prefix has no digits.
    std::vector<int> found;
    for (int s = 0; s < key.SectionCount(); ++s) {
        const std::string& name = key.SectionName(s);
        // The prefix is compared with SameName rather than with ==.
        if (name.size() <= prefix.size() ||
            !TStringListEx::SameName(name.substr(0, prefix.size()), prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        // A limit of nine digits keeps stoi within int range, and rejecting a leading zero gives
        // each number a single spelling.
        if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0') ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int n = std::stoi(digits);
        if (n < count) found.push_back(n);
    }
    // Sorted and deduplicated, so each number loads once, in ascending order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool TDataRdRecReserve::LoadFromKey(const TStringListKey& key, const std::string& prefix)
{
    // The list is cleared before the header is checked, so a missing header leaves an empty list
    // and gives false.
    Items.Clear();
    const TStringListEx* head = key.GetSection(prefix);
    if (!head) return false;
    const int count = head->ReadInteger("Count", 0);
    // Gaps close on loading: sections 0 and 2 become items 0 and 1. Each Add also sends OnAdd and
    // expands the reservation's dates.
    for (int n : NumberedSectionsPresent(key, prefix + "_", count)) {
        auto item = std::make_unique<TDataRdRecReserveItem>();
        item->LoadFromList(*key.GetSection(prefix + "_" + std::to_string(n)));
        Items.Add(std::move(item));
    }
    return true;
}

bool TDataRdRecReserve::SaveToKey(TStringListKey& key, const std::string& prefix) const
{
    TStringListEx head;
    // The sections are numbered 0..Count-1 in list order.
    head.WriteInteger("Count", Items.Count());
    key.SetSection(prefix, head);
    for (int n = 0; n < Items.Count(); ++n) {
        TStringListEx section;
        Items.GetItem(n)->SaveToList(section);
        key.SetSection(prefix + "_" + std::to_string(n), section);
    }
    return true;
}

// --- look-ups through the model root ---

void SetRdReserveListsProvider(TRdReserveListsProvider provider)
{
    // Replaces any earlier provider; an empty provider makes every look-up give -1.
    Provider() = std::move(provider);
}

// Gives -1 when the reservation is in no list.
int IndexOfRdByReserve(const TDataRdRecReserveItem* reserve) { return FindReserve(reserve).first; }

int IndexOfReserveInRd(const TDataRdRecReserveItem* reserve) { return FindReserve(reserve).second; }

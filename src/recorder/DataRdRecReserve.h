#pragma once
// One recording reservation, the lists that hold a recorder's reservations,
// and their sections in a reservation file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recorder/DataRdRecReserveDateTime.h"
#include "recorder/DataRdRecReserveList.h"
#include "tv/OwnedList.h"

class TStringListEx;
class TStringListKey;

class TDataRdRecReserveItem {
public:
    TDataRdRecReserveItem() = default;
    TDataRdRecReserveItem(const TDataRdRecReserveItem&) = delete;
    TDataRdRecReserveItem& operator=(const TDataRdRecReserveItem&) = delete;

    bool Execution = false;        // "Execution": active on the recorder
    std::string Title;             // "Title"
    std::string Channel;           // "Channel": the channel's NameList
    std::string ChannelStr;        // "ChannelStr": the channel's form value
    std::string BCMedhiaStr;       // "BCMedhiaStr": the broadcast medium's form value
    TDataRdRecReserveDateTime DateTime;   // "DateTimeStart", "DateTimeStop"
    TRdMediaMode RecMedia = 0;     // "RecMedia" by name
    TRdRateMode RecRate = 0;       // "RecRate" by name
    TRdAudioMode RecAudio = 0;     // "RecAudio" by name
    TRdDvdrMode RecDvdr = 0;       // "RecDvdr" by name
    int Genre = 0;                 // "Genre": the recorder's genre value
    std::string Comment;           // "Comment": may hold line breaks
    bool HighRateSaved = false;    // "HighRateSaved"
    TRdOnOff SilentCut = 0;        // "SilentCut" by the MuteChapter names
    TRdOnOff CmChapter = 0;        // not stored
    TRdAspectMode Aspect = 0;      // "Aspect" by name
    TRdOnOff ChapterMultiVoice = 0;   // "ChapterMultiVoice" by name
    std::string Folder;            // "Folder"; a loaded record without it gets "ルート"
    TRdLineVoiceMode AudioLine = 0;   // "AudioLine" by the line-input names
    TRdDvdChapterMode DvdChChapter = 0;   // "DvdChChapter" by name
    TRdOnOff MagicChapter = 0;     // not stored
    TRdOnOff TitleLink = 0;        // "TitleLink" by name
    TRdEncodeMode Encoder = 0;     // "Encoder" by name
    int ReserveId = 0;             // the recorder's own number; not stored, not copied
    TRdRecPriority RecPriority = 0;   // "RecPriority" as a number 0..4
    bool AutoDel = false;          // "AutoDel"
    std::uint8_t SportExt = 0;     // "SportExt" as a number 0..4

    // Every field but ReserveId (the date-time without its occurrences).
    void Assign(const TDataRdRecReserveItem& source);
    // What a recorder's list page shows: Execution, Title, Channel, DateTime
    // and Encoder.
    void AssignBasic(const TDataRdRecReserveItem& source);

    // The stored keys in their file order. Gives true.
    bool SaveToList(TStringListEx& list) const;
    // Missing keys: Execution, texts (Comment included), Genre, the switches
    // and SportExt keep their value; option fields take their name table's
    // fallback; Folder becomes "ルート"; RecPriority 0. RecPriority and
    // SportExt outside 0..4 read as 0. Gives true.
    bool LoadFromList(const TStringListEx& list);
};

// Reservations held elsewhere (never freed here).
using TDataRdRecReserveItemsEx = TRefList<TDataRdRecReserveItem>;

// The owning list of one recorder's reservations, with the events through
// which its owner learns of changes. The payload list lives only while the
// event runs.
class TDataRdRecReserveItems : public TOwnedList<TDataRdRecReserveItem> {
public:
    using TItemsEvent = std::function<void(TDataRdRecReserveItems* sender, TDataRdRecReserveItemsEx* items)>;
    using TClearEvent = std::function<void(TDataRdRecReserveItems* sender)>;

    TDataRdRecReserveItems() = default;
    // Runs Clear (the events fire); an exception from an event is reported,
    // not thrown.
    ~TDataRdRecReserveItems();

    TItemsEvent OnDelete;   // by Clear, with every reservation, before they are freed
    TItemsEvent OnAdd;      // by Add, with the one added reservation
    TClearEvent OnClear;    // by Clear, after OnDelete

    // Takes the reservation, expands its occurrences from now over seven
    // days and fires OnAdd. Gives the reservation.
    TDataRdRecReserveItem* Add(std::unique_ptr<TDataRdRecReserveItem> item);
    // Fires OnDelete with every reservation and OnClear, then frees them.
    void Clear();
};

class TDataRdRecReserve {
public:
    TDataRdRecReserve() = default;
    TDataRdRecReserve(const TDataRdRecReserve&) = delete;
    TDataRdRecReserve& operator=(const TDataRdRecReserve&) = delete;

    TDataRdRecReserveItems Items;

    // Clears Items; then, when the section prefix exists, adds one
    // reservation per section prefix + "_" + n for n below its "Count"
    // (missing ones skipped) and gives true; false without the section.
    bool LoadFromKey(const TStringListKey& key, const std::string& prefix);
    // The section prefix with "Count", then prefix + "_" + n per reservation.
    bool SaveToKey(TStringListKey& key, const std::string& prefix) const;
};

// The indices n, in increasing order, below count for which the key has a
// section prefix + n (n in plain decimal). A count larger than the sections
// present costs nothing.
std::vector<int> NumberedSectionsPresent(const TStringListKey& key, const std::string& prefix,
                                         int count);

// The reservation lists of the configured recorders, in recorder order, as
// the application model root provides them; an empty function (the root or
// its recorder set not there) gives none.
using TRdReserveListsProvider = std::function<std::vector<const TDataRdRecReserveItems*>()>;
void SetRdReserveListsProvider(TRdReserveListsProvider provider);

// The index of the first recorder whose list holds this very reservation;
// -1 when none or when no provider is set.
int IndexOfRdByReserve(const TDataRdRecReserveItem* reserve);
// The reservation's index in that recorder's list; -1 as above.
int IndexOfReserveInRd(const TDataRdRecReserveItem* reserve);

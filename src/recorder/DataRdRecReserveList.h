#pragma once
// The choices a recorder's reservation form offers (folders, channels,
// rates, audio modes ...). Each option has the label the recorder's list
// page shows (NameList), the caption shown to the user (NameInfo) and the
// value its form posts (Value); every list but the folder list also gives
// each option a mode code, the option's meaning as the program understands
// it. Modes are stored by name ("SP", "TS1", "OFF" ...), never by number.
//
// Every option list X is a trio: TDataRdRecReserveX (the list, owning
// Items), TDataRdRecReserveXItems and TDataRdRecReserveXItem. The trios are
// one template over a names struct that carries the mode names; the name functions
// (RateModeName, RateModeFromName and their like) serve the reservation
// record too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/StringListEx.h"
#include "tv/OwnedList.h"
#include "tv/RecordSection.h"
#include "tv/TvGenre.h"

// --- mode codes ---
using TRdRateMode = std::uint8_t;        // 46 rates: SP, LP, Just, MN1.0 .. MN9.2, A1, A2, DL, SAVE
using TRdAudioMode = std::uint8_t;       // M1, M2, PCM
using TRdChannelKind = std::uint8_t;     // ETC, UVA, BSA, Line, CS, UVD, BSD, CS110
using TRdMediaMode = std::uint8_t;       // HDD, DVD, AB面
using TRdDvdrMode = std::uint8_t;        // OFF, Main, Sub
using TRdAspectMode = std::uint8_t;      // 4:3, 16:9
using TRdOnOff = std::uint8_t;           // OFF, ON
using TRdLineVoiceMode = std::uint8_t;   // Stereo, Left, Right, L_AND_R
using TRdEncodeMode = std::uint8_t;      // R1, R2, TS1, TS2, VR
using TRdDvdChapterMode = std::uint8_t;  // OFF, 5, 10, 15, 20
using TRdRecPriority = std::uint8_t;     // Higher, High, Normal, Low, User

// A table of mode names by code with the code a name outside it gives.
class TRdModeNames {
public:
    TRdModeNames(std::vector<std::string> names, int fallback);

    int Count() const { return static_cast<int>(names_.size()); }
    int Fallback() const { return fallback_; }
    bool Contains(int code) const { return code >= 0 && code < Count(); }
    // The name of code; the fallback code's name for a code outside the table.
    const std::string& Name(int code) const;
    // The first code whose name equals text exactly (case-sensitive); the
    // fallback code when none does.
    int FromName(const std::string& text) const;

private:
    std::vector<std::string> names_;
    int fallback_;
};

// One kind per option list: its mode names.
struct TRdRateNames { static const TRdModeNames& Names(); };
struct TRdAudioNames { static const TRdModeNames& Names(); };
struct TRdChannelNames { static const TRdModeNames& Names(); };
struct TRdGenreNames { static const TRdModeNames& Names(); };
struct TRdMediaNames { static const TRdModeNames& Names(); };
struct TRdDvdrNames { static const TRdModeNames& Names(); };
struct TRdAspectNames { static const TRdModeNames& Names(); };
struct TRdLineVoiceNames { static const TRdModeNames& Names(); };
struct TRdEncodeNames { static const TRdModeNames& Names(); };
struct TRdDvdChapterNames { static const TRdModeNames& Names(); };
struct TRdRecPriorityNames { static const TRdModeNames& Names(); };
// The five on/off switches share their names but are separate lists.
const TRdModeNames& RdOnOffNames();
struct TRdChapterMultiVoiceNames { static const TRdModeNames& Names() { return RdOnOffNames(); } };
struct TRdMagicChapterNames { static const TRdModeNames& Names() { return RdOnOffNames(); } };
struct TRdMuteChapterNames { static const TRdModeNames& Names() { return RdOnOffNames(); } };
struct TRdCmChapterNames { static const TRdModeNames& Names() { return RdOnOffNames(); } };
struct TRdTitleLinkNames { static const TRdModeNames& Names() { return RdOnOffNames(); } };

// Name functions: XModeName(code) gives the mode name (the fallback name
// for a code outside the table), XModeFromName(text) the code (the fallback
// code for a name outside the table).
inline std::string RateModeName(int code) { return TRdRateNames::Names().Name(code); }
inline int RateModeFromName(const std::string& text) { return TRdRateNames::Names().FromName(text); }
inline std::string AudioModeName(int code) { return TRdAudioNames::Names().Name(code); }
inline int AudioModeFromName(const std::string& text) { return TRdAudioNames::Names().FromName(text); }
inline std::string ChannelModeName(int code) { return TRdChannelNames::Names().Name(code); }
inline int ChannelModeFromName(const std::string& text) { return TRdChannelNames::Names().FromName(text); }
inline std::string GenreModeName(int code) { return TRdGenreNames::Names().Name(code); }
inline int GenreModeFromName(const std::string& text) { return TRdGenreNames::Names().FromName(text); }
inline std::string MediaModeName(int code) { return TRdMediaNames::Names().Name(code); }
inline int MediaModeFromName(const std::string& text) { return TRdMediaNames::Names().FromName(text); }
inline std::string DvdrModeName(int code) { return TRdDvdrNames::Names().Name(code); }
inline int DvdrModeFromName(const std::string& text) { return TRdDvdrNames::Names().FromName(text); }
inline std::string AspectModeName(int code) { return TRdAspectNames::Names().Name(code); }
inline int AspectModeFromName(const std::string& text) { return TRdAspectNames::Names().FromName(text); }
inline std::string ChapterMultiVoiceModeName(int code) { return RdOnOffNames().Name(code); }
inline int ChapterMultiVoiceModeFromName(const std::string& text) { return RdOnOffNames().FromName(text); }
inline std::string LineVoiceModeName(int code) { return TRdLineVoiceNames::Names().Name(code); }
inline int LineVoiceModeFromName(const std::string& text) { return TRdLineVoiceNames::Names().FromName(text); }
inline std::string EncodeModeName(int code) { return TRdEncodeNames::Names().Name(code); }
inline int EncodeModeFromName(const std::string& text) { return TRdEncodeNames::Names().FromName(text); }
inline std::string DvdChapterModeName(int code) { return TRdDvdChapterNames::Names().Name(code); }
inline int DvdChapterModeFromName(const std::string& text) { return TRdDvdChapterNames::Names().FromName(text); }
inline std::string RecPriorityModeName(int code) { return TRdRecPriorityNames::Names().Name(code); }
inline int RecPriorityModeFromName(const std::string& text) { return TRdRecPriorityNames::Names().FromName(text); }
inline std::string MagicChapterModeName(int code) { return RdOnOffNames().Name(code); }
inline int MagicChapterModeFromName(const std::string& text) { return RdOnOffNames().FromName(text); }
inline std::string MuteChapterModeName(int code) { return RdOnOffNames().Name(code); }
inline int MuteChapterModeFromName(const std::string& text) { return RdOnOffNames().FromName(text); }
inline std::string CmChapterModeName(int code) { return RdOnOffNames().Name(code); }
inline int CmChapterModeFromName(const std::string& text) { return RdOnOffNames().FromName(text); }
inline std::string TitleLinkModeName(int code) { return RdOnOffNames().Name(code); }
inline int TitleLinkModeFromName(const std::string& text) { return RdOnOffNames().FromName(text); }

// Captions and mail codes by code; "" for a code outside the table.
// The rate's code in a reservation mail: "SP", "LP", "Just", "MN10" ..
// "MN92", "A1", "A2", "DL", "SAVE".
std::string RateMailCode(int code);
// The audio mode's code in a reservation mail: "A", "B", "C".
std::string AudioMailCode(int code);
// The caption of a broadcast medium kind ("その他" .. "スカパー110°").
std::string ChannelKindCaption(int code);
// The caption of a recording priority ("最優先" .. "指定").
std::string RecPriorityModeCaption(int code);

// --- the option item and the owning lists ---

class TDataRdRecReserveListItem {
public:
    TDataRdRecReserveListItem() = default;
    virtual ~TDataRdRecReserveListItem() = default;
    TDataRdRecReserveListItem(const TDataRdRecReserveListItem&) = delete;
    TDataRdRecReserveListItem& operator=(const TDataRdRecReserveListItem&) = delete;

    std::string NameList;   // "NameList": the label on the recorder's list page
    std::string NameInfo;   // "NameInfo": the caption shown to the user
    std::string Value;      // "Value": the value the recorder's form posts

    // NameList, NameInfo and Value from any option.
    virtual void Assign(const TDataRdRecReserveListItem& source);
    // The three keys, each with the current value as default. Gives true.
    virtual bool LoadFromList(const TStringListEx& record);
    // NameList, NameInfo, Value (an empty text is left out). Gives true.
    virtual bool SaveToList(TStringListEx& record) const;
};

// Owning list of options.
class TDataRdRecReserveListItemsEx : public TOwnedList<TDataRdRecReserveListItem> {
public:
    // The first option whose Value / NameList equals text exactly; -1 when none.
    int IndexOfValue(const std::string& text) const;
    int IndexOfName(const std::string& text) const;
};

// Owning list of options of one item class.
template <class ItemT>
class TDataRdRecReserveTypedItems : public TDataRdRecReserveListItemsEx {
public:
    using Item = ItemT;

    ItemT* Add() { return static_cast<ItemT*>(Append(std::make_unique<ItemT>())); }
    ItemT* GetItem(int index) const { return static_cast<ItemT*>(TDataRdRecReserveListItemsEx::GetItem(index)); }
    // Clears, then appends a copy of every option of source, in order.
    void Assign(const TDataRdRecReserveTypedItems& source)
    {
        if (&source == this) return;
        Clear();
        for (int i = 0; i < source.Count(); ++i) Add()->Assign(*source.GetItem(i));
    }
};

// The generic list of plain options (name and value pairs).
using TDataRdRecReserveListItemsEx2 = TDataRdRecReserveTypedItems<TDataRdRecReserveListItem>;

class TDataRdRecReserveList {
public:
    TDataRdRecReserveList() = default;
    TDataRdRecReserveList(const TDataRdRecReserveList&) = delete;
    TDataRdRecReserveList& operator=(const TDataRdRecReserveList&) = delete;

    TDataRdRecReserveListItemsEx2 Items;

    void Assign(const TDataRdRecReserveList& source) { Items.Assign(source.Items); }
};

// An option with a mode code of Kind.
template <class Kind>
class TDataRdRecReserveModeItem : public TDataRdRecReserveListItem {
public:
    std::uint8_t Mode = 0;

    // The base fields; Mode as well from an option of the same class.
    void Assign(const TDataRdRecReserveListItem& source) override
    {
        TDataRdRecReserveListItem::Assign(source);
        if (const auto* same = dynamic_cast<const TDataRdRecReserveModeItem*>(&source))
            Mode = same->Mode;
    }
    // The base keys, then "Mode" by name; a missing Mode keeps the code.
    bool LoadFromList(const TStringListEx& record) override
    {
        TDataRdRecReserveListItem::LoadFromList(record);
        SetModeName(record.ReadString("Mode", GetModeName()));
        return true;
    }
    bool SaveToList(TStringListEx& record) const override
    {
        TDataRdRecReserveListItem::SaveToList(record);
        record.WriteString("Mode", GetModeName());
        return true;
    }
    std::string GetModeName() const { return Kind::Names().Name(Mode); }
    void SetModeName(const std::string& name) { Mode = static_cast<std::uint8_t>(Kind::Names().FromName(name)); }
};

// The options of one list with their look-ups by mode (first match wins).
template <class ItemT>
class TDataRdRecReserveModeItems : public TDataRdRecReserveTypedItems<ItemT> {
public:
    ItemT* ItemOfMode(int mode) const
    {
        const int i = IndexOfMode(mode);
        return i < 0 ? nullptr : this->GetItem(i);
    }
    int IndexOfMode(int mode) const
    {
        for (int i = 0; i < this->Count(); ++i)
            if (this->GetItem(i)->Mode == mode) return i;
        return -1;
    }
    // The Value of the first option with that mode; "" when none.
    std::string ValueOfMode(int mode) const
    {
        const ItemT* item = ItemOfMode(mode);
        return item ? item->Value : std::string();
    }
};

// An option list: owns Items and reads and writes them as a section.
template <class ItemsT>
class TDataRdRecReserveOptionList {
public:
    TDataRdRecReserveOptionList() = default;
    TDataRdRecReserveOptionList(const TDataRdRecReserveOptionList&) = delete;
    TDataRdRecReserveOptionList& operator=(const TDataRdRecReserveOptionList&) = delete;

    ItemsT Items;

    void Assign(const TDataRdRecReserveOptionList& source) { Items.Assign(source.Items); }
    // Clears Items, then one option per line of the section. Gives true.
    bool LoadFromStrings(const TStringListEx& lines)
    {
        Items.Clear();
        LoadRecordLines(lines, 0, Items);
        return true;
    }
    // Appends one record line per option, in order. Gives true.
    bool SaveToStrings(TStringListEx& lines) const
    {
        AppendRecordLines(Items, lines);
        return true;
    }
};

// --- the seventeen lists ---

// Folders: options without a mode.
class TDataRdRecReserveFolderItem : public TDataRdRecReserveListItem {};
using TDataRdRecReserveFolderItems = TDataRdRecReserveTypedItems<TDataRdRecReserveFolderItem>;
using TDataRdRecReserveFolder = TDataRdRecReserveOptionList<TDataRdRecReserveFolderItems>;

using TDataRdRecReserveRateItem = TDataRdRecReserveModeItem<TRdRateNames>;
using TDataRdRecReserveRateItems = TDataRdRecReserveModeItems<TDataRdRecReserveRateItem>;
using TDataRdRecReserveRate = TDataRdRecReserveOptionList<TDataRdRecReserveRateItems>;
using TDataRdRecReserveAudioItem = TDataRdRecReserveModeItem<TRdAudioNames>;
using TDataRdRecReserveAudioItems = TDataRdRecReserveModeItems<TDataRdRecReserveAudioItem>;
using TDataRdRecReserveAudio = TDataRdRecReserveOptionList<TDataRdRecReserveAudioItems>;
using TDataRdRecReserveMediaItem = TDataRdRecReserveModeItem<TRdMediaNames>;
using TDataRdRecReserveMediaItems = TDataRdRecReserveModeItems<TDataRdRecReserveMediaItem>;
using TDataRdRecReserveMedia = TDataRdRecReserveOptionList<TDataRdRecReserveMediaItems>;
using TDataRdRecReserveDvdrItem = TDataRdRecReserveModeItem<TRdDvdrNames>;
using TDataRdRecReserveDvdrItems = TDataRdRecReserveModeItems<TDataRdRecReserveDvdrItem>;
using TDataRdRecReserveDvdr = TDataRdRecReserveOptionList<TDataRdRecReserveDvdrItems>;
using TDataRdRecReserveAspectItem = TDataRdRecReserveModeItem<TRdAspectNames>;
using TDataRdRecReserveAspectItems = TDataRdRecReserveModeItems<TDataRdRecReserveAspectItem>;
using TDataRdRecReserveAspect = TDataRdRecReserveOptionList<TDataRdRecReserveAspectItems>;
using TDataRdRecReserveChapterMultiVoiceItem = TDataRdRecReserveModeItem<TRdChapterMultiVoiceNames>;
using TDataRdRecReserveChapterMultiVoiceItems = TDataRdRecReserveModeItems<TDataRdRecReserveChapterMultiVoiceItem>;
using TDataRdRecReserveChapterMultiVoice = TDataRdRecReserveOptionList<TDataRdRecReserveChapterMultiVoiceItems>;
using TDataRdRecReserveLineVoiceItem = TDataRdRecReserveModeItem<TRdLineVoiceNames>;
using TDataRdRecReserveLineVoiceItems = TDataRdRecReserveModeItems<TDataRdRecReserveLineVoiceItem>;
using TDataRdRecReserveLineVoice = TDataRdRecReserveOptionList<TDataRdRecReserveLineVoiceItems>;
using TDataRdRecReserveEncodeItem = TDataRdRecReserveModeItem<TRdEncodeNames>;
using TDataRdRecReserveEncodeItems = TDataRdRecReserveModeItems<TDataRdRecReserveEncodeItem>;
using TDataRdRecReserveEncode = TDataRdRecReserveOptionList<TDataRdRecReserveEncodeItems>;
using TDataRdRecReserveDvdChapterItem = TDataRdRecReserveModeItem<TRdDvdChapterNames>;
using TDataRdRecReserveDvdChapterItems = TDataRdRecReserveModeItems<TDataRdRecReserveDvdChapterItem>;
using TDataRdRecReserveDvdChapter = TDataRdRecReserveOptionList<TDataRdRecReserveDvdChapterItems>;
using TDataRdRecReserveRecPriorityItem = TDataRdRecReserveModeItem<TRdRecPriorityNames>;
using TDataRdRecReserveRecPriorityItems = TDataRdRecReserveModeItems<TDataRdRecReserveRecPriorityItem>;
using TDataRdRecReserveRecPriority = TDataRdRecReserveOptionList<TDataRdRecReserveRecPriorityItems>;
using TDataRdRecReserveMagicChapterItem = TDataRdRecReserveModeItem<TRdMagicChapterNames>;
using TDataRdRecReserveMagicChapterItems = TDataRdRecReserveModeItems<TDataRdRecReserveMagicChapterItem>;
using TDataRdRecReserveMagicChapter = TDataRdRecReserveOptionList<TDataRdRecReserveMagicChapterItems>;
using TDataRdRecReserveMuteChapterItem = TDataRdRecReserveModeItem<TRdMuteChapterNames>;
using TDataRdRecReserveMuteChapterItems = TDataRdRecReserveModeItems<TDataRdRecReserveMuteChapterItem>;
using TDataRdRecReserveMuteChapter = TDataRdRecReserveOptionList<TDataRdRecReserveMuteChapterItems>;
using TDataRdRecReserveCmChapterItem = TDataRdRecReserveModeItem<TRdCmChapterNames>;
using TDataRdRecReserveCmChapterItems = TDataRdRecReserveModeItems<TDataRdRecReserveCmChapterItem>;
using TDataRdRecReserveCmChapter = TDataRdRecReserveOptionList<TDataRdRecReserveCmChapterItems>;
using TDataRdRecReserveTitleLinkItem = TDataRdRecReserveModeItem<TRdTitleLinkNames>;
using TDataRdRecReserveTitleLinkItems = TDataRdRecReserveModeItems<TDataRdRecReserveTitleLinkItem>;
using TDataRdRecReserveTitleLink = TDataRdRecReserveOptionList<TDataRdRecReserveTitleLinkItems>;

// Genres: Mode is the guide genre.
using TDataRdRecReserveGenreItem = TDataRdRecReserveModeItem<TRdGenreNames>;
class TDataRdRecReserveGenreItems : public TDataRdRecReserveModeItems<TDataRdRecReserveGenreItem> {
public:
    // The Value of the first option of that guide genre as a decimal number
    // (0 when it is not one); 9 when no option has that genre.
    int ValueOfGenre(TTvGenre genre) const;
};
using TDataRdRecReserveGenre = TDataRdRecReserveOptionList<TDataRdRecReserveGenreItems>;

// Channels and broadcast media: Mode is the medium kind.
using TDataRdRecReserveChannelItem = TDataRdRecReserveModeItem<TRdChannelNames>;
using TDataRdRecReserveChannelItems = TDataRdRecReserveModeItems<TDataRdRecReserveChannelItem>;
// Channels held elsewhere (never freed here).
using TDataRdRecReserveChannelItemsEx = TRefList<TDataRdRecReserveChannelItem>;

class TDataRdRecReserveChannel : public TDataRdRecReserveOptionList<TDataRdRecReserveChannelItems> {
public:
    // The result of the last ItemsOfMode; emptied whenever Items is
    // replaced here, so that it never points at freed channels.
    TDataRdRecReserveChannelItemsEx ItemsEx;

    // Copies Items only.
    void Assign(const TDataRdRecReserveChannel& source)
    {
        ItemsEx.Clear();
        TDataRdRecReserveOptionList::Assign(source);
    }
    bool LoadFromStrings(const TStringListEx& lines)
    {
        ItemsEx.Clear();
        return TDataRdRecReserveOptionList::LoadFromStrings(lines);
    }
    // Empties the channel list (and with it ItemsEx).
    void ClearItems()
    {
        ItemsEx.Clear();
        Items.Clear();
    }

    // Refills ItemsEx with every channel of that kind, in list order, and
    // gives it; the channels stay owned by Items.
    TDataRdRecReserveChannelItemsEx& ItemsOfMode(int kind);
};

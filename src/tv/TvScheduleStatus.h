#pragma once
// The thirteen yes/no status flags of a programme (rerun, stereo, ...), each
// with its record key, the mark the views draw and the badge colour.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Canvas.h"
#include "support/Color.h"

class TStringListEx;

enum TTvScheduleFlag : std::uint8_t {
    tsExtended = 0,      // "Extended"      延長  (延)
    tsTalkFirst,         // "TalkFirst"     新作  (新)
    tsTalkLast,          // "TalkLast"      最終回 (終)
    tsTalkRe,            // "TalkRe"        再放送 (再)
    tsTalkStereo,        // "TalkStereo"    ステレオ (Ｓ)
    tsTalkBilingual,     // "TalkBilingual" 二カ国語 (英)
    tsTalkTajyu,         // "TalkTajyu"     音声多重 (多)
    tsTalkMoji,          // "TalkMoji"      文字放送 (文)
    tsTalkHiVision,      // "TalkHiVision"  ハイビジョン (Hv)
    tsTalkNews,          // "TalkNews"      ニュース (Ｎ)
    tsTalkFukikae,       // "TalkFukikae"   吹き替え (吹替)
    tsTalkWeather,       // "TalkWeather"   天気予報 (天)
    tsTalkNoMoney,       // "TalkNoMoney"   無料放送 (無)
};
constexpr int kTvScheduleFlagCount = 13;

// The fixed data of one flag (texts in Shift_JIS).
struct TTvScheduleFlagInfo {
    const char* Key;        // record key
    const char* LongName;   // descriptive name
    const char* Mark;       // what the views draw
    TColor Color;           // badge colour
    const char* PageImage;  // text of a listing page cell that sets it; "" for none
};
// index 0..12; anything else throws std::out_of_range.
const TTvScheduleFlagInfo& GetTvScheduleFlagInfo(int index);

// One flag of a set: two bytes, for a set in every stored programme.
struct TTvScheduleStatuseItem {
    bool Flag = false;
    std::uint8_t Index = 0;   // which flag, fixed when the set is made

    // The flag's record key.
    const char* Key() const { return GetTvScheduleFlagInfo(Index).Key; }
    // Copies Flag only.
    void Assign(const TTvScheduleStatuseItem& source) { Flag = source.Flag; }
};

class TTvScheduleStatus {
public:
    TTvScheduleStatus();   // the 13 flags in order, all 0

    int Count() const { return kTvScheduleFlagCount; }
    // Position 0..12; anything else throws std::out_of_range.
    TTvScheduleStatuseItem& GetItem(int index);
    const TTvScheduleStatuseItem& GetItem(int index) const;
    TTvScheduleStatuseItem& GetStatus(TTvScheduleFlag flag) { return GetItem(flag); }
    const TTvScheduleStatuseItem& GetStatus(TTvScheduleFlag flag) const { return GetItem(flag); }

    // Copies the 13 flags.
    void AssignStatus(const TTvScheduleStatus& other);
    // Each flag from its key, its current value as the default. Gives true.
    bool LoadFromList(const TStringListEx& record);
    // The 13 keys in index order, "0" or "1". Gives true.
    bool SaveToList(TStringListEx& record) const;
    // Every flag that has a page image: set when the image text occurs in
    // html (case-sensitive), else cleared. Flags 0 and 12 are left alone.
    void SetFromHtml(const std::string& html);
    // Draws the marks of the set flags side by side from (rect.Left + x,
    // rect.Top + y): each a badge of the flag colour with white text, or
    // white text on the highlight colour when state has odSelected. Nothing
    // is drawn outside rect; the canvas clip is restored afterwards, its
    // font colour and brush are left as the last mark set them.
    void DrawMarks(platform::TCanvas& canvas, const platform::TRect& rect, int x, int y,
                   platform::TOwnerDrawState state) const;

    bool operator==(const TTvScheduleStatus& other) const;
    bool operator!=(const TTvScheduleStatus& other) const { return !(*this == other); }

private:
    std::array<TTvScheduleStatuseItem, kTvScheduleFlagCount> items_;
};

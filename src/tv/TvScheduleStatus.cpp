/*
 * Implements the programme flag set on top of kFlags, a table indexed by TTvScheduleFlag. Each set
 * holds 13 items whose Index, fixed in the constructor, selects their table entry, so Key() and
 * the drawn marks come from kFlags. Loading, saving, reading from a page and drawing all walk the
 * flags in index order.
 */
#include "tv/TvScheduleStatus.h"

#include "support/StringListEx.h"
#include "support/TextCut.h"
#include "tv/OwnedList.h"

namespace {

// The rows must follow the enum order. Rows with an empty page image (Extended, TalkNoMoney) are
// never changed by SetFromHtml.
const TTvScheduleFlagInfo kFlags[kTvScheduleFlagCount] = {
    {"Extended", "延長", "延", clBlack, ""},
    {"TalkFirst", "新作", "新", clRed, "new.gif"},
    {"TalkLast", "最終回", "終", clBlue, "end.gif"},
    {"TalkRe", "再放送", "再", clAqua, "/re.gif"},
    {"TalkStereo", "ステレオ", "Ｓ", clPurple, "stereo.gif"},
    {"TalkBilingual", "二カ国語", "英", clPurple, "/2e.gif"},
    {"TalkTajyu", "音声多重", "多", clGreen, "tajyu.gif"},
    {"TalkMoji", "文字放送", "文", clGreen, "/moji.gif"},
    {"TalkHiVision", "ハイビジョン", "Hv", clGray, "/hv.gif"},
    {"TalkNews", "ニュース", "Ｎ", clAqua, "/n.gif"},
    {"TalkFukikae", "吹き替え", "吹替", clBlue, "fukikae.gif"},
    {"TalkWeather", "天気予報", "天", clGreen, "/w.gif"},
    {"TalkNoMoney", "無料放送", "無", clMaroon, ""},
};

}  // namespace

const TTvScheduleFlagInfo& GetTvScheduleFlagInfo(int index)
{
    if (index < 0 || index >= kTvScheduleFlagCount) ThrowListIndexError(index);
    return kFlags[index];
}

TTvScheduleStatus::TTvScheduleStatus()
{
    // Index is set only here; Assign and AssignStatus copy Flag alone, so every set keeps its
    // positions.
    for (int i = 0; i < kTvScheduleFlagCount; ++i) items_[static_cast<size_t>(i)].Index = static_cast<std::uint8_t>(i);
}

TTvScheduleStatuseItem& TTvScheduleStatus::GetItem(int index)
{
    if (index < 0 || index >= kTvScheduleFlagCount) ThrowListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

const TTvScheduleStatuseItem& TTvScheduleStatus::GetItem(int index) const
{
    if (index < 0 || index >= kTvScheduleFlagCount) ThrowListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

void TTvScheduleStatus::AssignStatus(const TTvScheduleStatus& other)
{
    for (size_t i = 0; i < items_.size(); ++i) items_[i].Assign(other.items_[i]);
}

bool TTvScheduleStatus::LoadFromList(const TStringListEx& record)
{
    // A key missing from the record leaves that flag as it was, because the current value is the
    // default.
    for (auto& item : items_) item.Flag = TStringListEx::ReadBool(record, item.Key(), item.Flag);
    return true;
}

bool TTvScheduleStatus::SaveToList(TStringListEx& record) const
{
    for (const auto& item : items_) TStringListEx::WriteBool(record, item.Key(), item.Flag);
    return true;
}

void TTvScheduleStatus::SetFromHtml(const std::string& html)
{
    for (int i = 0; i < kTvScheduleFlagCount; ++i) {
        const char* image = kFlags[i].PageImage;
        // Flags with no page image keep their value.
        if (*image == '\0') continue;
        // The flag is cleared as well as set, so an earlier value does not survive a new page.
        items_[static_cast<size_t>(i)].Flag = ContainsText(html, image);
    }
}

void TTvScheduleStatus::DrawMarks(platform::TCanvas& canvas, const platform::TRect& rect, int x,
                                  int y, platform::TOwnerDrawState state) const
{
    const std::optional<platform::TRect> oldClip = canvas.ClipRect();
    // Clipping to rect cuts off marks that run past its edge; with no previous clip, rect alone is
    // used.
    canvas.SetClipRect(oldClip ? oldClip->Intersect(rect) : rect);
    const bool selected = (state & platform::odSelected) != 0;
    for (int i = 0; i < kTvScheduleFlagCount; ++i) {
        if (!items_[static_cast<size_t>(i)].Flag) continue;
        const std::string mark = kFlags[i].Mark;
        const int w = canvas.TextWidth(mark);
        // A selected row gets no badge fill here; only the colours for the text are changed.
        if (selected) {
            canvas.SetFontColor(clWhite);
            canvas.SetBrushColor(clHighlight);
        } else {
            canvas.SetBrushColor(kFlags[i].Color);
            canvas.SetBrushStyle(platform::TBrushStyle::Solid);
            // The badge is as wide as the mark; with rect.Top 10, rect.Bottom 26 and y 2 it spans
            // 12 to 27, and the clip trims it to rect.
            canvas.FillRect({rect.Left + x, rect.Top + y, rect.Left + x + w, rect.Bottom + y - 1});
            canvas.SetFontColor(clWhite);
            // After the fill the brush is set to Clear, so the text that follows lies over the
            // badge.
            canvas.SetBrushStyle(platform::TBrushStyle::Clear);
        }
        canvas.TextOut(rect.Left + x, rect.Top + y, mark);
        // Marks sit side by side: starting at x 0 with widths 12 and 24, the second mark is at 12
        // and the next at 36.
        x += w;
    }
    // The saved clip is put back, including none when there was none.
    canvas.SetClipRect(oldClip);
}

bool TTvScheduleStatus::operator==(const TTvScheduleStatus& other) const
{
    // Only Flag is compared; Index is the same at each position of every set.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Flag != other.items_[i].Flag) return false;
    return true;
}

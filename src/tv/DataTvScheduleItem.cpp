#include "tv/DataTvScheduleItem.h"

#include "support/StringListEx.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"

void TDataTvScheduleItem::Assign(const TDataTvScheduleItem& source)
{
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
    Title = L::ReadString(r, "Title", Title);
    SetGenreKey(L::ReadString(r, "GenreStr", ""));
    GenreName = L::ReadString(r, "GenreName", GenreName);
    ChTv = L::ReadInteger(r, "ChTv", ChTv);
    ChTvEx = L::ReadInteger(r, "ChTvEx", ChTvEx);
    Start.LoadFromList("DateTimeStart", r);
    Stop.LoadFromList("DateTimeStop", r);
    Comment = L::ReadString(r, "Comment", Comment);
    ExtensionIndex = L::ReadInteger(r, "ExtensionIndex", ExtensionIndex);
    SubTitle = L::ReadString(r, "SubTitle", SubTitle);
    TalkNo = L::ReadInteger(r, "TalkNo", TalkNo);
    TalkMax = L::ReadInteger(r, "TalkMax", TalkMax);
    ReadTvGuide = L::ReadBool(r, "ReadTvGuide", ReadTvGuide);
    Status.LoadFromList(r);
    return true;
}

bool TDataTvScheduleItem::SaveToList(TStringListEx& r) const
{
    using L = TStringListEx;
    L::WriteString(r, "Title", Title);
    L::WriteString(r, "GenreStr", GetGenreKey());
    L::WriteString(r, "GenreName", GenreName);
    L::WriteInteger(r, "ChTv", ChTv);
    L::WriteInteger(r, "ChTvEx", ChTvEx);
    Start.SaveToList("DateTimeStart", r);
    Stop.SaveToList("DateTimeStop", r);
    L::WriteString(r, "Comment", Comment);
    L::WriteInteger(r, "ExtensionIndex", ExtensionIndex);
    L::WriteString(r, "SubTitle", SubTitle);
    L::WriteInteger(r, "TalkNo", TalkNo);
    L::WriteInteger(r, "TalkMax", TalkMax);
    L::WriteBool(r, "ReadTvGuide", ReadTvGuide);
    Status.SaveToList(r);
    return true;
}

TTvGenre TDataTvScheduleItem::SetGenreKey(const std::string& key)
{
    Genre = GetTvGenreIndex(key);
    return Genre;
}

int TDataTvScheduleItem::GetMinutes() const
{
    // Walks the clock from Start to Stop: minutes until the minute matches,
    // then whole hours; the date never counts.
    TDateTimeCtrl work;
    work.Assign(Start);
    int minutes = 0;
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
    if (!Schedule || !Schedule->Channel) return nullptr;
    return Schedule->Channel->Items.FindChannel(ChTv, ChTvEx);
}

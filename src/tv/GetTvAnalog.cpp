/*
 * Drives one run of the terrestrial grid fetcher. PrepareRun sets a window from the current hour,
 * and BuildPageList turns it into one record per station group and six-hour block. Tick walks that
 * list with one request at a time. A received page is held in PageText and cut by ParseStep, a
 * state machine moving one step per call, and each programme cell goes through ParseCell into the
 * store. Busy stays set from the request until the page is fully cut.
 */
#include "tv/GetTvAnalog.h"

#include "support/TextCut.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/GetTvModel.h"
#include "tv/GetTvText.h"

namespace {

const char kSection[] = "TvA";
const char kStartMarker[] = "<!--####################番組表/ここから####################-->";
const char kEndMarker[] = "#########番組表/ここまで##########";

// Hour and minute from two two-character fields of the title attribute;
// false unless both are numbers of a real clock time.
bool ReadClock(const std::string& t, std::size_t hourAt, std::size_t minuteAt, int& hour, int& minute)
{
    // Both calls put the minute field after the hour, so the stop time, read at 6 and 9, needs at
    // least 11 characters.
    if (t.size() < minuteAt + 2)
        return false;
    if (!ReadDecimal(t.substr(hourAt, 2), hour) || !ReadDecimal(t.substr(minuteAt, 2), minute))
        return false;
    return hour <= 23 && minute <= 59;
}

}  // namespace

TGetTvAnalog::TGetTvAnalog() : Client(true)
{
    SourceName = "ON TV JAPAN";
    WindowEnd = std::make_unique<TDateTimeCtrl>();
    UseSite(TGetTvSite::OnTvJapan);
    Client.OnReceive = [this](const std::string& body) { ClientReceive(body); };
    Client.OnError = [this](int code) { ClientError(code); };
}

TGetTvAnalog::~TGetTvAnalog() = default;

bool TGetTvAnalog::IsBlockHour(const TDateTimeCtrl& t)
{
    for (int h : kBlockHours)
        if (t.Hour == h)
            return true;
    return false;
}

bool TGetTvAnalog::HasExtension(const std::string& text)
{
    return ContainsText(text, "延長");
}

std::string TGetTvAnalog::GetComment(const std::string& cell)
{
    std::string comment;
    CopyTextBetween("style_corner\">", "</span>", cell, comment);
    return RemoveLineBreaks(comment);
}

int TGetTvAnalog::IndexOfChannelTv(const std::string& text) const
{
    int number = 0;
    // Zero is refused because stations without a terrestrial number carry ChannelTv 0, as the CS
    // lists write it, and would otherwise match.
    if (!ReadDecimal(text, number) || number == 0)
        return -1;
    int i = 0;
    for (const auto& station : Channels.Items) {
        if (station->ChannelTv == number)
            return i;
        ++i;
    }
    return -1;
}

void TGetTvAnalog::BuildChannelList()
{
    Groups.Clear();
    for (const auto& station : Channels.Items)
        if (station->UseTvGuide && station->Visible && Groups.IsNew(*station))
            Groups.Add()->SetFrom(*station);
}

bool TGetTvAnalog::LoadReadState(const TStringListKey& file)
{
    LoadPages(file, kSection, Pages);
    return true;
}

bool TGetTvAnalog::SaveReadState(TStringListKey& file)
{
    SavePages(file, kSection, Pages);
    return true;
}

void TGetTvAnalog::PrepareRun()
{
    // The window begins at the top of the current hour and ends ReadDay() days later.
    WindowStart.SetNow();
    WindowStart.Minute = 0;
    WindowStart.Second = 0;
    WindowEnd->Assign(WindowStart);
    WindowEnd->IncDay(ReadDay());
    BuildPageList(WindowStart, *WindowEnd);
}

void TGetTvAnalog::BuildPageList(const TDateTimeCtrl& windowStart, const TDateTimeCtrl& windowEnd)
{
    TDateTimeCtrl t(windowStart);
    // Blocks count from 04:00 of the broadcast day, so a time before 04:00 belongs to the day
    // before: 02:30 on the 5th starts from 04:00 on the 4th.
    if (t.Hour < 4)
        t.DecDay(1);
    t.Hour = 4;
    t.Minute = 0;
    t.Second = 0;
    TGetTvReadTvAnalogItems fresh;
    // Example: a window from 13:00 on the 5th to 13:00 on the 6th gives blocks 04, 10, 16 and 22
    // on the 5th and 04 and 10 on the 6th, each once per group; the 04:00 block is kept though it
    // began before the window.
    while (windowEnd.Compare(t) > 0) {
        for (int i = 0; i < Groups.Count(); ++i) {
            const TGetTvReadItemAnalog* group = Groups.GetItem(i);
            TGetTvReadItemAnalog* record = fresh.Add();
            record->Adr = group->Adr;
            record->Page = group->Page;
            record->DateTime.Assign(t);
            record->Readed = false;
            // Only the first group's 04:00 record marks a new broadcast day; Advance clears the
            // extension state on reaching it.
            record->Reset = t.Hour == 4 && i == 0;
        }
        do
            t.IncHour(1);
        while (!IsBlockHour(t));
    }
    Pages.MergeReadFlags(fresh);
    PageIndex = 0;
    RunStarted();
}

void TGetTvAnalog::Tick()
{
    if (StoreLoading() || SiteGivenUp())
        return;
    if (!Busy) {
        if (Stopping) {
            Stopping = false;
        } else if (PageIndex < Pages.Count() && !RetryWaiting()) {
            const TGetTvReadItemAnalog* record = Pages.GetItem(PageIndex);
            if (record->Readed) {
                NextPage();
            } else if (SiteReady()) {
                Busy = true;
                RequestPage(record->DateTime, record->Adr, record->Page);
            }
        }
    }
    // Parsing runs on every tick, whether a request is waiting or not; in state 0 a step does
    // nothing.
    for (int i = 0; i < kStepsPerTick; ++i)
        ParseStep();
}

bool TGetTvAnalog::RequestPage(const TDateTimeCtrl& pageTime, const std::string& adr, int page)
{
    // ParseCell builds its dates from PageTime, so it must hold this page's block time before the
    // answer comes.
    PageTime.Assign(pageTime);
    RequestMessage(PageTime, adr + "-" + std::to_string(page));
    Client.Get(site_, kOnTvGridPath, OnTvGridParams(adr, page + 1, PageTime));
    return true;
}

void TGetTvAnalog::ClientReceive(const std::string& body)
{
    // On stop the answer is dropped, and the record stays current and unread.
    if (Stopping) {
        Busy = false;
        return;
    }
    ReceiveMessage();
    // Busy stays set here: cutting starts on the next ParseStep, and PageDone clears it.
    if (ContainsText(body, kEndMarker)) {
        RecordSucceeded();
        PageText.Reset(body);
        ParseState = 1;
        return;
    }
    // A page without its end marker is a failed request.
    Busy = false;
    // When RecordFailed gives false the record stays current and Tick requests it again; true
    // passes it over unread.
    if (RecordFailed(kTvErrorPageUnusable))
        Advance(false);
}

void TGetTvAnalog::ClientError(int code)
{
    Busy = false;
    if (RecordFailed(code))
        Advance(false);
}

void TGetTvAnalog::ParseStep()
{
    switch (ParseState) {
    case 1:
        PageText.SkipPast(kStartMarker);
        ParseState = 2;
        break;
    case 2: {
        if (!PageText.Contains("</TD>")) {
            ParseState = 0;
            PageText.Clear();
            PageDone();
            break;
        }
        // The end marker is there, so the cut always moves on.
        PageText.ExtractBetween("<TD", "</TD>", CellText);
        // Only cells with an hsid= attribute are programmes; any other cut is dropped and cutting
        // goes on.
        if (ContainsText(CellText, "hsid="))
            ParseState = 3;
        break;
    }
    case 3:
        // Back to cutting first: a cell that throws is not read again.
        ParseState = 2;
        ParseCell(CellText);
        break;
    default:
        break;
    }
}

void TGetTvAnalog::PageDone()
{
    Busy = false;
    if (!Stopping) {
        DoPageRead();
        NextPage();
    }
}

bool TGetTvAnalog::NextPage()
{
    Advance(true);
    return true;
}

void TGetTvAnalog::Advance(bool markRead)
{
    if (PageIndex >= Pages.Count())
        return;
    if (markRead)
        Pages.GetItem(PageIndex)->Readed = true;
    ++PageIndex;
    RecordChanged();
    if (PageIndex < Pages.Count() && Pages.GetItem(PageIndex)->Reset)
        Channels.ResetExtension();
}

bool TGetTvAnalog::ParseCell(const std::string& cell)
{
    TDataTvScheduleItem item;
    std::string anchor, times;
    CopyTextBetween("title=\"", "<", cell, anchor);
    // times is the whole title attribute: start hour and minute at 0 and 3, stop hour and minute
    // at 6 and 9, and from 12 on the genre name up to a slash.
    CopyTextBetween("title=\"", "\"", cell, times);

    std::string genre;
    CopyTextBefore("/", times.size() > 12 ? times.substr(12) : std::string(), genre);
    TGetTvModel* model = Model();
    item.Genre = model ? model->GetGenreRules().GetModeByName(genre) : TTvGenre(9);

    const int block = PageTime.Hour;
    int hour = 0, minute = 0;
    if (!ReadClock(times, 6, 9, hour, minute))
        return false;
    item.Stop = TDateTimeCtrlRd(PageTime.Year, PageTime.Month, PageTime.Day, hour, minute, 0);
    bool rolled = false;
    // A stop hour before the block hour lies after midnight: on the 22:00 page of the 5th, a stop
    // at 01:00 becomes the 6th.
    if (hour < block) {
        item.Stop.IncDay(1);
        rolled = true;
    }
    if (!ReadClock(times, 0, 3, hour, minute))
        return false;
    item.Start = TDateTimeCtrlRd(PageTime.Year, PageTime.Month, PageTime.Day, hour, minute, 0);
    // The start moves only if the stop did, so 00:30 to 01:00 on that page starts on the 6th,
    // while 23:30 stays on the 5th.
    if (rolled && hour < block)
        item.Start.IncDay(1);
    // A start still after its stop began the day before: on a 04:00 page, 23:00 to 05:00 starts on
    // the previous day.
    if (item.Start.Compare(item.Stop) > 0)
        item.Start.DecDay(1);

    std::size_t gt = anchor.find('>');
    item.Title = gt == std::string::npos ? std::string() : RemoveLineBreaks(anchor.substr(gt + 1));

    std::string link;
    CopyTextBetween("href=\"", "\"", cell, link);
    // The station number is the four characters starting seven from the end of the link; a link of
    // seven characters or fewer is read from 0.
    std::size_t from = link.size() > 7 ? link.size() - 7 : 0;
    std::string key = link.substr(from, 4);
    if (key.empty())
        return false;
    int index = IndexOfChannelTv(key);
    if (index < 0)
        return false;
    TDataTvChannelItem* station = Channels.Items.GetItem(index);
    item.ChTv = station->ChannelTv;
    item.ChTvEx = station->ChannelEx;
    item.Comment = GetComment(cell);
    item.ExtensionIndex = station->ExtensionIndex;
    if (item.Title.empty())
        return false;
    // The station's flag is set before the status is filled, so this programme carries it too; the
    // station keeps it until Advance clears it.
    if (HasExtension(item.Comment))
        station->Extended = true;
    item.Status.GetStatus(tsExtended).Flag = station->Extended;
    item.Status.SetFromHtml(cell);
    if (Store)
        Store->AddItem(item);
    return true;
}

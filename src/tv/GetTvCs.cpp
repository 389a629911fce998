/*
 * Fetches SkyPerfecTV! and SkyPerfecTV!110 programme sheets, one per station and day, and merges
 * each programme into the store. PrepareRun builds the page list from the stations in Groups over
 * the read window. Tick calls RequestNext while nothing is loading, busy or waiting to retry. The
 * client's answer goes to ClientReceive, which parses the sheet and then moves PageIndex on
 * through Advance. TGetTvCs110 overrides the request, the sheet layout, the station lookup and the
 * choice of served stations through the same virtual steps.
 */
#include "tv/GetTvCs.h"

#include "support/SjisUtil.h"
#include "support/TextCut.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/GetTvText.h"

namespace {

const char kSheetMarker[] = "ホームページ内";
const char kSheetTableEnd[] = "</table>";
const char kSheetPath[] = "/prog/ProgramSheet";
const char kSheet110Path[] = "/prog110/ProgramSheet";
const char kTime1[] = "<td align=\"left\"><span class";   // time and comment cells
const char kTitle1[] = "<div align=\"left\"><span class=";  // title cell
const char kTable110Start[] = "<!--program sheet table starts here -->";
const char kTable110End[] = "<!--program sheet table ends here -->";
const char kCell110Start[] = "<td ";
const char kCell110End[] = "</td>";
const char kPaused[] = "休止";
const char kFreeMark[] = "無料≫";

// The flavour sets the source name, the section under which the read state is saved, the site, and
// whether bodies come as EUC-JP; it is built once, on first use, as a function-local static.
const TGetTvCs::TFlavour& CsFlavour()
{
    static const TGetTvCs::TFlavour flavour{"スカパー", "TvCsA", TGetTvSite::SkyPerfecTV, true};
    return flavour;
}

const TGetTvCs::TFlavour& Cs110Flavour()
{
    static const TGetTvCs::TFlavour flavour{"スカパー! 110", "TvCs110", TGetTvSite::SkyPerfecTV110, false};
    return flavour;
}

bool IsClock(int hour, int minute)
{
    // A time such as 24:30 fails this check, so such a programme is not taken.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

// A sheet comment: raw line breaks dropped, every marker a line break.
std::string SheetComment(const std::string& raw, std::initializer_list<const char*> breaks)
{
    std::string text = RemoveLineBreaks(raw);
    for (const char* b : breaks)
        text = ReplaceAllText(text, b, "\r\n");
    return text;
}

}  // namespace

TGetTvCs::TGetTvCs() : TGetTvCs(CsFlavour()) {}

TGetTvCs::TGetTvCs(const TFlavour& flavour) : Client(flavour.ConvertEuc), section_(flavour.Section)
{
    SourceName = flavour.SourceName;
    UseSite(flavour.Site);
    Client.OnReceive = [this](const std::string& body) { ClientReceive(body); };
    Client.OnError = [this](int code) { ClientError(code); };
}

TGetTvCs::~TGetTvCs() = default;

bool TGetTvCs::Serves(const TDataTvChannelItem& station) const
{
    return station.UseCsAnalog;
}

void TGetTvCs::BuildChannelList()
{
    // Without a configured table Groups stays empty, and BuildPageList then adds no page.
    Groups.Clear();
    TDataTvChannel* table = ConfiguredChannel();
    if (!table)
        return;
    for (const auto& station : table->Items)
        if (Serves(*station) && station->Visible && Groups.IsNew(*station))
            Groups.Add()->SetFrom(*station);
}

bool TGetTvCs::LoadReadState(const TStringListKey& file)
{
    LoadPages(file, section_, Pages);
    return true;
}

bool TGetTvCs::SaveReadState(TStringListKey& file)
{
    SavePages(file, section_, Pages);
    return true;
}

void TGetTvCs::PrepareRun()
{
    PageIndex = 0;
    TDateTimeCtrl start;
    start.SetNow();
    TDateTimeCtrl end(start);
    end.IncDay(ReadDay());
    BuildPageList(start, end);
}

void TGetTvCs::BuildPageList(const TDateTimeCtrl& windowStart, const TDateTimeCtrl& windowEnd)
{
    TDateTimeCtrl t(windowStart);
    // Before 04:00 the window starts on the previous day. At 02:30 with ReadDay 2, t starts at
    // 02:30 one day back, and the end lies two days ahead at 02:30. The loop adds the days at -1,
    // 0 and +1 and stops when t reaches the end, so there are three days of pages for each group.
    if (t.Hour < 4)
        t.DecDay(1);
    TGetTvReadCSItems fresh;
    while (windowEnd.Compare(t) > 0) {
        // The inner loop runs over the stations, so the pages are day-major: every station of one
        // day comes before the next day.
        for (int i = 0; i < Groups.Count(); ++i) {
            TGetTvReadItemCS* record = fresh.Add();
            record->Channel = Groups.GetItem(i)->Channel;
            record->DateTime.Assign(t);
        }
        t.IncDay(1);
    }
    Pages.MergeReadFlags(fresh);
    PageIndex = 0;
    RunStarted();
}

void TGetTvCs::Tick()
{
    // Nothing is sent while the store loads, while a sheet is out, or once the site is given up. A
    // pending Stop is used up by one tick that returns without a request; after that a request is
    // made only when no retry wait is running.
    if (StoreLoading() || Busy || SiteGivenUp())
        return;
    if (Stopping) {
        Stopping = false;
        return;
    }
    if (!RetryWaiting())
        RequestNext();
}

void TGetTvCs::RequestNext()
{
    // Past the end of the list, or with the site not ready, nothing is sent and Busy stays false,
    // so later ticks check again.
    if (PageIndex >= Pages.Count() || !SiteReady())
        return;
    const TGetTvReadItemCS* record = Pages.GetItem(PageIndex);
    // Set before the request so that Tick sends no second sheet; ClientReceive and ClientError
    // clear it.
    Busy = true;
    RequestPage(record->Channel, record->DateTime);
}

void TGetTvCs::RequestPage(int station, const TDateTimeCtrl& day)
{
    // PageDate is the sheet's own copy of the day because TakeProgramme moves it forward past
    // midnight. LastHour is reset so the midnight rule starts afresh on each sheet.
    PageDate.Assign(day);
    PageChannel = station;
    LastHour = -1;
    TDataTvChannel* table = ConfiguredChannel();
    StationIndex = table ? table->IndexOfChannelEx(station) : -1;
    SendRequest();
}

std::string TGetTvCs::SheetDay(const TDateTimeCtrl& day)
{
    return std::to_string(day.Month) + "-" + std::to_string(day.Day) + "-" + std::to_string(day.Year);
}

void TGetTvCs::SendRequest()
{
    RequestMessage(PageDate, std::to_string(PageChannel));
    // The sheet's station number goes as "list" and its day as "FROM"; x and y are fixed values.
    Client.Get(site_, kSheetPath,
               {{"list", std::to_string(PageChannel)}, {"FROM", SheetDay(PageDate)}, {"x", "87"}, {"y", "14"}});
}

void TGetTvCs::ClientReceive(const std::string& body)
{
    // Whatever a handler of the store throws, the fetcher does not stay busy.
    struct TClearBusy {
        bool& busy;
        ~TClearBusy() { busy = false; }
    } clear{Busy};
    // Busy is cleared only when the guard leaves scope, after PageDone or Advance has run.
    ReceiveMessage();
    // When RecordFailed returns false, PageIndex stays where it is, and a later tick asks for the
    // same page again; when it returns true, the page is skipped without being marked read.
    if (ParseSheet(body)) {
        RecordSucceeded();
        PageDone();
    } else if (RecordFailed(kTvErrorPageUnusable)) {
        Advance(false);
    }
}

void TGetTvCs::ClientError(int code)
{
    // There is no guard on this path, so Busy is cleared here; the same skip-or-repeat rule as a
    // bad sheet follows.
    Busy = false;
    if (RecordFailed(code))
        Advance(false);
}

void TGetTvCs::PageDone()
{
    // While stopping, the programmes of the sheet are already in the store, but the page is
    // neither marked read nor passed.
    if (!Stopping) {
        DoPageRead();
        NextPage();
    }
}

bool TGetTvCs::NextPage()
{
    Advance(true);
    return true;
}

void TGetTvCs::Advance(bool markRead)
{
    // A call after the last page changes nothing.
    if (PageIndex >= Pages.Count())
        return;
    if (markRead)
        Pages.GetItem(PageIndex)->Readed = true;
    ++PageIndex;
    RecordChanged();
}

bool TGetTvCs::ParseSheet(const std::string& body)
{
    // The validity marker stands above the table: a sheet cut short still
    // has it, but not the end of its table after the last programme.
    const std::size_t marker = FindText(body, kSheetMarker);
    const std::size_t tableEnd = body.rfind(kSheetTableEnd);
    if (marker == std::string::npos || tableEnd == std::string::npos || tableEnd < marker)
        return false;
    // Given a marker at 100, a last "</table>" at 5000 and a last time cell at 5200, the sheet is
    // refused.
    const std::size_t lastCell = body.rfind(kTime1);
    if (lastCell != std::string::npos && lastCell > tableEnd)
        return false;
    TTextCursor rest(body);
    // The cursor starts at the top of the body, not at the marker. Each call returns 0 for a
    // programme that was read, even when it was dropped, so the loop ends only when no time cell
    // remains.
    while (ParseProgramme(rest) == 0) {
    }
    return true;
}

TDataTvChannelItem* TGetTvCs::SheetStation() const
{
    TDataTvChannel* table = ConfiguredChannel();
    // Only a station of mode tcmCs matches; without one, PlaceProgramme refuses every programme of
    // the sheet.
    return table ? table->FindChannelEx(PageChannel, tcmCs) : nullptr;
}

bool TGetTvCs::SetStation(TDataTvScheduleItem& programme) const
{
    TDataTvChannelItem* station = SheetStation();
    if (!station)
        return false;
    programme.ChTv = station->ChannelTv;
    programme.ChTvEx = station->ChannelEx;
    programme.GenreName = station->GenreName;
    return true;
}

void TGetTvCs::InitProgramme(TDataTvScheduleItem& programme) const
{
    programme.Start = TDateTimeCtrlRd(PageDate.Year, PageDate.Month, PageDate.Day);
    programme.Stop = programme.Start;
    programme.Genre = 9;
}

int TGetTvCs::ParseProgramme(TTextCursor& s)
{
    TDataTvScheduleItem p;
    InitProgramme(p);
    // No further time cell: the sheet is done.
    if (s.SkipPast(kTime1) == 0)
        return 1;
    std::string text;
    int startHour = 0, startMinute = 0, stopHour = 0, stopMinute = 0;
    // From ">21:00-22:30<" the four reads give 21, 0, 22 and 30.
    s.CopyBetween(">", ":", text);
    bool startOk = ReadDecimal(text, startHour);
    s.CopyBetween(":", "-", text);
    startOk = ReadDecimal(text, startMinute) && startOk;
    // An unreadable start ends the whole sheet, while an unreadable stop drops only this
    // programme.
    if (!startOk)
        return 1;
    s.CopyBetween("-", ":", text);
    bool stopOk = ReadDecimal(text, stopHour);
    s.SkipPast("-");
    s.CopyBetween(":", "<", text);
    stopOk = ReadDecimal(text, stopMinute) && stopOk;

    // The comment sits in the next time-class cell, so the cursor passes that cell here, and the
    // next call's search for a time cell starts after it.
    s.SkipPast(kTitle1);
    s.CopyBetween(">", "</span>", text);
    p.Title = RemoveLineBreaks(text);
    s.SkipPast(kTime1);
    s.CopyBetween(">", "</span>", text);
    p.Comment = TrimControls(SheetComment(text, {"<br>"}));

    // A dropped programme still returns 0, so the loop goes on with the next one.
    if (!PlaceProgramme(p, stopOk, startHour, startMinute, stopHour, stopMinute) || !Wanted(p))
        return 0;
    CheckFree(p);
    if (p.Title.empty())
        return 0;   // the free mark was all of it
    TakeProgramme(p);
    return 0;
}

bool TGetTvCs::PlaceProgramme(TDataTvScheduleItem& p, bool stopRead, int startHour, int startMinute, int stopHour,
                              int stopMinute) const
{
    if (!stopRead || !IsClock(startHour, startMinute) || !IsClock(stopHour, stopMinute) || !SetStation(p))
        return false;
    p.Start.Hour = startHour;
    p.Start.Minute = startMinute;
    p.Stop.Hour = stopHour;
    p.Stop.Minute = stopMinute;
    return true;
}

bool TGetTvCs::Wanted(const TDataTvScheduleItem& programme)
{
    return !programme.Title.empty() && programme.Title != kPaused;
}

void TGetTvCs::CheckFree(TDataTvScheduleItem& programme)
{
    std::size_t at = FindText(programme.Title, kFreeMark);
    if (at == std::string::npos)
        return;
    // Everything up to and including the mark is cut, so "X無料≫Y" becomes "Y".
    programme.Title = programme.Title.substr(at + std::string(kFreeMark).size());
    programme.Status.GetStatus(tsTalkNoMoney).Flag = true;
}

void TGetTvCs::TakeProgramme(TDataTvScheduleItem& p)
{
    // A programme from 23:30 to 00:30 has stop hour 0 below 23, so its stop moves to the next day.
    if (p.Stop.Hour < p.Start.Hour)
        p.Stop.IncDay(1);
    // On a sheet with 22:00, 23:30 and 01:00, the 01:00 start is below LastHour 23. Both its times
    // move a day, and PageDate moves too, so later programmes, built by InitProgramme from
    // PageDate, already lie on the next day and are compared with LastHour 1.
    if (LastHour != -1 && p.Start.Hour < LastHour) {
        p.Start.IncDay(1);
        p.Stop.IncDay(1);
        PageDate.IncDay(1);
    }
    LastHour = p.Start.Hour;
    TDataTvScheduleItems batch;
    // ExpandProgram turns the one programme into a batch, which is added only when Store is set.
    ExpandProgram(p, batch);
    if (Store)
        Store->AddItems(batch);
}

// --- SkyPerfecTV!110 ---

TGetTvCs110::TGetTvCs110() : TGetTvCs(Cs110Flavour()) {}

bool TGetTvCs110::Serves(const TDataTvChannelItem& station) const
{
    return station.UseCsDigital;
}

void TGetTvCs110::SendRequest()
{
    RequestMessage(PageDate, std::to_string(PageChannel));
    Client.Post(site_, kSheet110Path,
                {{"Decode", "S"},
                 {"list", std::to_string(PageChannel)},
                 {"FROM", SheetDay(PageDate)},
                 {"submit", " 表 示 "}});
}

bool TGetTvCs110::ParseSheet(const std::string& body)
{
    // Valid only with the end of the table: a sheet cut short has its start.
    const std::size_t start = FindText(body, kTable110Start);
    // The end marker is searched for from the start marker on, so an end marker above the start
    // does not count.
    if (start == std::string::npos || FindText(body, kTable110End, start) == std::string::npos)
        return false;
    std::string text;
    CopyTextBetween(kTable110Start, kTable110End, body, text);
    if (text.empty())
        return false;
    TTextCursor table(std::move(text));
    std::string head;
    // The first cell of the table is taken out before the loop, so it is never read as a
    // programme.
    table.ExtractBetween(kCell110Start, kCell110End, head);
    while (ParseProgramme(table) == 0) {
    }
    return true;
}

TDataTvChannelItem* TGetTvCs110::SheetStation() const
{
    TDataTvChannel* table = ConfiguredChannel();
    if (!table)
        return nullptr;
    // When no tcmCs110 station has the number, the station found by IndexOfChannelEx is used,
    // whatever its mode.
    if (TDataTvChannelItem* station = table->FindChannelEx(PageChannel, tcmCs110))
        return station;
    int index = table->IndexOfChannelEx(PageChannel);
    return index < 0 ? nullptr : table->Items.GetItem(index);
}

bool TGetTvCs110::SetStation(TDataTvScheduleItem& programme) const
{
    TDataTvChannelItem* station = SheetStation();
    if (!station)
        return false;
    // Unlike the base, the genre heading is not copied.
    programme.ChTv = station->ChannelTv;
    programme.ChTvEx = station->ChannelEx;
    return true;
}

int TGetTvCs110::ParseProgramme(TTextCursor& t)
{
    TDataTvScheduleItem p;
    InitProgramme(p);
    std::string c1, c2, c3;
    // A programme is three cells in a row: time, title and comment. An empty first cell ends the
    // sheet, while a row without an hours span has already used its three cells and is skipped.
    t.ExtractBetween(kCell110Start, kCell110End, c1);
    if (c1.empty())
        return 1;
    t.ExtractBetween(kCell110Start, kCell110End, c2);
    t.ExtractBetween(kCell110Start, kCell110End, c3);
    std::string hours, title, comment;
    CopyTextBetween("<span class=\"hours\">", "</span>", c1, hours);
    CopyTextBetween("<span class=\"basetxt\">", "</span>", c2, title);
    CopyTextBetween("<span class=\"basetxt\">", "</span>", c3, comment);
    if (hours.empty())
        return 0;
    std::string text;
    int startHour = 0, startMinute = 0, stopHour = 0, stopMinute = 0;
    // "21:00-22:30" splits into 21, then "00", then "22", and the rest, "30", is the stop minute.
    // Unlike the base, an unreadable start drops only this programme.
    SplitAtText(":", hours, text);
    bool startOk = ReadDecimal(text, startHour);
    SplitAtText("-", hours, text);
    startOk = ReadDecimal(text, startMinute) && startOk;
    if (!startOk)
        return 0;
    SplitAtText(":", hours, text);
    bool stopOk = ReadDecimal(text, stopHour) && ReadDecimal(hours, stopMinute);

    p.Title = KanjiTrim(RemoveLineBreaks(title));
    p.Comment = KanjiTrim(SheetComment(comment, {"<br>", "<BR>"}));
    if (!PlaceProgramme(p, stopOk, startHour, startMinute, stopHour, stopMinute) || !Wanted(p))
        return 0;
    TakeProgramme(p);
    return 0;
}

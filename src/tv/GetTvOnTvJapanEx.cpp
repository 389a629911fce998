/*
 * Walks the OnTV Japan grid one page at a time for one service code. Each request sets Code and
 * Mode, resets PageIndex and sends the first page. Receive parses the page's station header, then
 * either ends the walk or posts the next request. Every station found is appended to Items, tagged
 * with Code, its zero-based page and Mode.
 */
#include "tv/GetTvOnTvJapanEx.h"

#include "support/DateTimeCtrl.h"
#include "support/TextCut.h"
#include "tv/GetTvText.h"

namespace {

const char kGridStart[] = "<!--####################番組表/ここから####################-->";
const char kHeaderEnd[] = " vAlign=top ";
const char kCell[] = "<TD class=time align";
const char kCellEnd[] = "</TD>";

}  // namespace

TGetTvOnTvJapanEx::TGetTvOnTvJapanEx() : TGetTvListFetcher(TGetTvSite::OnTvJapan, true) {}

void TGetTvOnTvJapanEx::RequestKind(int kind)
{
    switch (kind) {
    case 1:
        Code = "1000";
        break;
    case 2:
        Code = "3003";
        break;
    case 3:
        Code = "3001";
        break;
    default:
        break;
    }
    Mode = static_cast<TTvChannelMode>(kind);
    Begin();
    PageIndex = 0;
    SendRequest();
}

void TGetTvOnTvJapanEx::RequestArea(const std::string& code)
{
    Code = code;
    Mode = tcmCatv;
    Begin();
    PageIndex = 0;
    SendRequest();
}

void TGetTvOnTvJapanEx::Send()
{
    TDateTimeCtrl now;
    now.SetNow();
    // The site counts pages from one, so PageIndex 0 asks for page 1.
    Client.Get(site_, kOnTvGridPath, OnTvGridParams(Code, PageIndex + 1, now));
}

void TGetTvOnTvJapanEx::Receive(const std::string& body)
{
    // The first page must be a grid page; later ones end the walk when
    // they show no station.
    if (PageIndex == 0 && !ContainsText(body, kGridStart)) {
        Failed(true);
        return;
    }
    if (Parse(body) == 0) {
        DoDone();
        return;
    }
    ++PageIndex;
    // The run is read before OnPage so that a handler that starts a new request is detected, and
    // this walk then leaves the state alone.
    unsigned run = Run();
    if (OnPage)
        OnPage(this);
    if (run != Run())
        return;   // the handler started a new request
    if (PageIndex >= kMaxPages)
        DoDone();
    else
        PostInRun([this] { SendRequest(); });
}

int TGetTvOnTvJapanEx::Parse(const std::string& body)
{
    std::string header;
    CopyTextBetween(kGridStart, kHeaderEnd, body, header);
    std::string cell;
    // This removes the hour column's cell so the loop starts at the first station. A header with
    // no cell at all means the page has no grid and yields zero stations.
    ExtractTextBetween(kCell, kCellEnd, header, cell);   // the hour column's head
    if (cell.empty())
        return 0;
    int found = 0;
    while (!header.empty()) {
        ExtractTextBetween(kCell, kCellEnd, header, cell);
        std::string number, key, name;
        CopyTextBetween("FFFFFF;\">", "ch<", cell, number);
        CopyTextBetween("&ch=", "\"", cell, key);
        CopyTextBetween("<b>", "</b>", cell, name);
        // A cell without the link's channel parameter ends the header, even when text is left.
        // ChannelEx falls back to -1 when the visible number is missing.
        if (key.empty())
            break;
        TDataTvChannelItem* station = Items.Add();
        station->Name = RemoveLineBreaks(name);
        station->ChannelTv = DecimalOr(key, 0);
        station->ChannelEx = DecimalOr(number, -1);
        station->AdrNo = Code;
        // Parse runs before Receive increments PageIndex, so PageNo is zero-based and matches the
        // Page of the read-state records.
        station->PageNo = PageIndex;
        station->Mode = Mode;
        station->UseTvGuide = true;
        ++found;
    }
    return found;
}

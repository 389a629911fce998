/*
 * Fetches one OnTV Japan area's grid page for the current time and turns the options of its
 * station selector into station items. Request starts a new run through Begin, stores the area and
 * page 1, then SendRequest calls Send. Receive parses the body and reports OnDone, or treats a
 * page without the selector as a failure that goes through the base's retries.
 */
#include "tv/GetTvChOnTvJapanUv.h"

#include <algorithm>

#include "support/DateTimeCtrl.h"
#include "support/TextCut.h"
#include "tv/GetTvText.h"

namespace {

const char kSelector[] = "<SELECT name=\"quick_sel\"";
const char kSelectorEnd[] = "</SELECT>";

}  // namespace

TGetTvChOnTvJapanUv::TGetTvChOnTvJapanUv() : TGetTvListFetcher(TGetTvSite::OnTvJapan, true) {}

void TGetTvChOnTvJapanUv::Request(const std::string& area)
{
    Begin();
    Area = area;
    Page = 1;
    SendRequest();
}

void TGetTvChOnTvJapanUv::Send()
{
    TDateTimeCtrl now;
    now.SetNow();
    Client.Get(site_, kOnTvGridPath, OnTvGridParams(Area, Page, now));
}

void TGetTvChOnTvJapanUv::Receive(const std::string& body)
{
    if (Parse(body))
        DoDone();
    else
        Failed(true);
}

bool TGetTvChOnTvJapanUv::Parse(const std::string& body)
{
    Items.Clear();
    std::string list;
    CopyTextBetween(kSelector, kSelectorEnd, body, list);
    if (list.empty())
        return false;
    while (!list.empty()) {
        std::string option;
        // Each option is cut out of list, so the loop moves on; once no option remains, option
        // comes back empty and the loop ends.
        ExtractTextBetween("<OPTION ", "->", list, option);
        if (option.empty())
            break;
        TDataTvChannelItem* station = Items.Add();
        std::string text;
        CopyTextBetween("&page=", "&", option, text);
        // The site's page number is 1-based and is stored 0-based; a missing or unreadable number
        // counts as 1, and max keeps the result at 0 or above, so "&page=3&" gives 2 and
        // "&page=0&" gives 0.
        station->PageNo = std::max(0, DecimalOr(text, 1) - 1);
        CopyTextBetween("&tikicd=", "&", option, text);
        station->AdrNo = text;
        CopyTextBetween(" >", "<", option, text);
        station->Name = RemoveLineBreaks(text);
        station->UseTvGuide = true;
        CopyTextBetween("#", "\"", option, text);
        station->ChannelTv = DecimalOr(text, 0);
        station->ChannelEx = -1;
        station->Mode = tcmAnalog;
        station->GenreName = "地上波・BS・CS";
    }
    return true;
}

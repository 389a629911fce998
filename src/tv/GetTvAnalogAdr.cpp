/*
 * Fetches and reads the area list of the terrestrial listings. Request starts a fetch, Send asks
 * for the area page with the current date and time, and Receive parses the answer into Items and
 * reports done. A failed request goes straight to Failed, with no retry.
 */
#include "tv/GetTvAnalogAdr.h"

#include "support/DateTimeCtrl.h"
#include "support/SjisUtil.h"
#include "support/TextCut.h"
#include "tv/GetTvText.h"

namespace {

const char kPath[] = "/areachange/areaselect.php3";
const char kBannerEnd[] = "<!-- ad banner ends -->";
const char kLink[] = "<A href=\"javascript:sendUrl(0,";
const char kLinkEnd[] = "</A>";

}  // namespace

const TGetTvAnalogAdrItem* TGetTvAnalogAdrItems::FindCode(const std::string& code) const
{
    for (const auto& item : *this)
        if (item->Code == code)
            return item.get();
    return nullptr;
}

TGetTvAnalogAdr::TGetTvAnalogAdr() : TGetTvListFetcher(TGetTvSite::OnTvJapan, true)
{
    Client.OnError = [this](int) { Failed(false); };
}

void TGetTvAnalogAdr::Request()
{
    Begin();
    SendRequest();
}

void TGetTvAnalogAdr::Send()
{
    TDateTimeCtrl now;
    now.SetNow();
    Client.Get(site_, kPath, {{"s_hiduke", DateDigits(now)}, {"s_jikan", TimeDigits(now)}, {"tv", "1"}, {"force", "1"}});
}

void TGetTvAnalogAdr::Receive(const std::string& body)
{
    Parse(body);
    // Done is reported even when no area was found.
    DoDone();
}

void TGetTvAnalogAdr::Parse(const std::string& body)
{
    Items.Clear();
    std::string t = body;
    // Links before the end of the banner are not read as areas.
    SkipPastText(kBannerEnd, t);
    // Each turn cuts past one whole link, so the walk always moves on.
    while (SkipPastText(kLink, t) != 0) {
        if (!ContainsText(t, kLinkEnd))
            break;   // no closing "</A>": the rest is not a link
        std::string a;
        SplitAtText(kLinkEnd, t, a);
        std::string code = "0" + KanjiCopy(a, 2, 3);
        // An area met again is skipped, so the first link of each code wins.
        if (Items.FindCode(code))
            continue;
        TGetTvAnalogAdrItem* item = Items.Add();
        item->Code = code;
        item->Name = RemoveLineBreaks(KanjiCopy(a, 9, KanjiLength(a)));
    }
}

/*
 * Looks up the OnTV Japan providers for a postcode. Request begins a new run, keeps Zip and sends
 * a GET to the area-change page with the current date. Receive reads the provider rows from the
 * page's table. A page with no provider ends with OnError at once, without the base's retries,
 * while a client error goes through Failed.
 */
#include "tv/GetTvOnTvJapanBloadcast.h"

#include "support/DateTimeCtrl.h"
#include "support/TextCut.h"
#include "tv/GetTvText.h"

namespace {

const char kPath[] = "/areachange/step2.php3";
const char kTable[] = "CLASS=\"orange-in\"";
const char kTableEnd[] = "</TABLE>";
const char kRow[] = "NAME=\"tikicd\"";
const char kRowEnd[] = "</TR>";

}  // namespace

TGetTvOnTvJapanBloadcast::TGetTvOnTvJapanBloadcast() : TGetTvListFetcher(TGetTvSite::OnTvJapan, true) {}

void TGetTvOnTvJapanBloadcast::Request(const std::string& zip)
{
    Begin();
    Zip = zip;
    SendRequest();
}

void TGetTvOnTvJapanBloadcast::Send()
{
    TDateTimeCtrl now;
    now.SetNow();
    Client.Get(site_, kPath,
               {{"Decode", "E"},
                {"s_jikan", "0500"},
                {"s_hiduke", DateDigits(now)},
                {"hour_select", "6"},
                {"s_zip", Zip},
                {"x", "11"},
                {"y", "9"}});
}

void TGetTvOnTvJapanBloadcast::Receive(const std::string& body)
{
    if (Parse(body) > 0)
        DoDone();
    else
        DoError();
}

int TGetTvOnTvJapanBloadcast::Parse(const std::string& body)
{
    Providers.Clear();
    std::string table;
    CopyTextBetween(kTable, kTableEnd, body, table);
    // Rows are cut out of the table one at a time. The loop stops at the first row without a VALUE
    // or a name, so with rows A, B without a value, and C, only A is listed.
    while (!table.empty()) {
        std::string row, value, name;
        ExtractTextBetween(kRow, kRowEnd, table, row);
        if (row.empty())
            break;
        CopyTextBetween("VALUE=\"", "\"", row, value);
        if (value.empty())
            break;
        CopyTextBetween(">", "<", row, name);
        if (name.empty())
            break;
        TGetTvProviderItem* item = Providers.Add();
        item->NameInfo = RemoveLineBreaks(name);
        item->Value = value;
    }
    return Providers.Count();
}

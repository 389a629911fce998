/*
 * Reads the station lists of the two satellite services. Each parse cuts the page into genre
 * sections and each section into rows, adding one station per row. Every station gets the
 * section's genre, ChannelEx from the row's number, and ChannelTv 0. TGetTvChCs110 shares Request
 * and Receive, but replaces the page path, the markers and the row layout.
 */
#include "tv/GetTvChCs.h"

#include "support/TextCut.h"
#include "tv/GetTvText.h"

namespace {

const char kPath[] = "/prog/channel/";
const char kPath110[] = "/prog110/channel/index.html";
const char kListStart[] = "<!--一覧表 -->";
const char kListEnd[] = "<!--/一覧表 -->";
const char kSection[] = "<!--チャンネル-->";
const char kSectionEnd[] = "<!--/ -->";
const char kSection110[] = " table starts here -->";
const char kSection110End[] = " table ends here -->";

}  // namespace

// The plain list is fetched with EUC conversion, the 110 list without it.
TGetTvChCs::TGetTvChCs() : TGetTvChCs(TGetTvSite::SkyPerfecTV, true) {}

TGetTvChCs::TGetTvChCs(TGetTvSite site, bool convertEuc) : TGetTvListFetcher(site, convertEuc) {}

void TGetTvChCs::Request()
{
    Begin();
    SendRequest();
}

void TGetTvChCs::Send()
{
    Client.Get(site_, kPath, {});
}

void TGetTvChCs::Receive(const std::string& body)
{
    // A page without its end marker counts as failed; otherwise the read is done, even with no
    // station.
    if (Parse(body))
        DoDone();
    else
        Failed(true);
}

bool TGetTvChCs::Parse(const std::string& body)
{
    Items.Clear();
    if (!ContainsText(body, kListEnd))
        return false;
    std::string list = body;
    std::string b;
    ExtractTextBetween(kListStart, kListEnd, list, b);
    // Sections until none is left; each cut moves past its end marker.
    for (;;) {
        std::string s, genre;
        // Each cut consumes its section from b; a section without a genre heading ends the whole
        // read, later sections included.
        ExtractTextBetween(kSection, kSectionEnd, b, s);
        CopyTextBetween("f12c464646wB\"> ", " </span>", s, genre);
        if (genre.empty())
            break;
        genre = RemoveLineBreaks(genre);
        for (;;) {
            std::string row, number, name;
            ExtractTextBetween("<span class=\"f12\">", "</tr>", s, row);
            if (row.empty())
                break;
            ExtractTextBetween("html\">Ch.", "<", row, number);
            CopyTextBetween(".html\">", "<", row, name);
            // A row without a name ends its section.
            if (name.empty())
                break;
            TDataTvChannelItem* station = Items.Add();
            station->Name = RemoveLineBreaks(name);
            // A number that is not decimal gives 0.
            station->ChannelEx = DecimalOr(number, 0);
            station->ChannelTv = 0;
            station->GenreName = genre;
            station->Mode = tcmCs;
            station->UseCsAnalog = true;
        }
        if (b.empty())
            break;
    }
    return true;
}

TGetTvChCs110::TGetTvChCs110() : TGetTvChCs(TGetTvSite::SkyPerfecTV110, false) {}

void TGetTvChCs110::Send()
{
    Client.Get(site_, kPath110, {});
}

bool TGetTvChCs110::Parse(const std::string& body)
{
    Items.Clear();
    if (!ContainsText(body, kSection110End))
        return false;
    std::string b = body;
    for (;;) {
        std::string s, genre;
        ExtractTextBetween(kSection110, kSection110End, b, s);
        CopyTextBetween(" alt=\"", "\"", s, genre);
        if (genre.empty())
            break;
        genre = RemoveLineBreaks(genre);
        std::string table;
        ExtractTextBetween("<table border=\"0\" ", "</table>", s, table);
        if (table.empty())
            break;
        for (;;) {
            std::string row, cell, number, name;
            ExtractTextBetween("<tr valign=\"top\">", "</tr>", table, row);
            if (row.empty())
                break;
            // Each row has two basetxt cells, the first giving the number and the second the name;
            // a row without a number ends the table, while a row with an empty name is still
            // added.
            ExtractTextBetween("class=\"basetxt\"", "</td>", row, cell);
            ExtractTextBetween(".html\">", "</a>", cell, number);
            if (number.empty())
                break;
            ExtractTextBetween("class=\"basetxt\"", "</td>", row, cell);
            ExtractTextBetween(".html\">", "</a>", cell, name);
            TDataTvChannelItem* station = Items.Add();
            station->Name = RemoveLineBreaks(name);
            station->ChannelEx = DecimalOr(number, 0);
            station->ChannelTv = 0;
            station->GenreName = genre;
            station->Mode = tcmCs110;
            station->UseCsDigital = true;
        }
        if (b.empty())
            break;
    }
    return true;
}

/*
 * Serves a fake programme-guide site through a handler installed in the constructor. Serve checks
 * each GET against the exact field list its path expects, counts any mismatch in badQueries_, and
 * otherwise answers with a page the test stored beforehand. Grid pages are looked up in grid_ by
 * area, page, date and time, then by area and page with empty date and time, then through the
 * GridPages callback, and last as an empty built grid. The static builders produce the HTML that
 * tests store with the setters before requests arrive.
 */
#include "FakeOnTvSite.h"

#include <cctype>

namespace testhelpers {

namespace {

// GridPage writes these markers only when the grid asks for them, so a page built without them,
// like kBadPage, holds neither.
const char kGridStart[] = "<!--####################番組表/ここから####################-->";
const char kGridEnd[] = "#########番組表/ここまで##########";

// True only when s has exactly n characters and each one is a decimal digit: for n = 8, "1234567"
// fails on its length and "1234567a" fails on its last character.
bool AllDigits(const std::string& s, std::size_t n)
{
    if (s.size() != n)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The request's fields are exactly these names in this order, and every
// fixed value matches (an empty expected value accepts anything).
bool FieldsAre(const TFakeHttpRequest& req, const std::vector<std::pair<std::string, std::string>>& expected)
{
    // A missing or extra field fails here before any name is compared, so both the order and the
    // count of fields matter.
    if (req.Params.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (req.Params[i].first != expected[i].first)
            return false;
        if (!expected[i].second.empty() && req.Params[i].second != expected[i].second)
            return false;
    }
    return true;
}

// The answer body for every rejected request; it carries none of the grid markers.
const char kBadPage[] = "<html><body>bad request</body></html>";

}  // namespace

TFakeOnTvSite::TFakeOnTvSite()
{
    SetHandler([this](const TFakeHttpRequest& req) { return Serve(req); });
}

void TFakeOnTvSite::SetGridPage(const std::string& area, int page, const std::string& date,
                                const std::string& time, const std::string& body)
{
    // Storing the same four values again replaces the body. Empty date and time make a catch-all
    // for that area and page, because Serve retries with empty strings when the exact key is
    // absent.
    grid_[std::make_tuple(area, page, date, time)] = body;
}

void TFakeOnTvSite::SetAreaPage(const std::string& body)
{
    areaPage_ = body;
}

void TFakeOnTvSite::SetProviderPage(const std::string& body)
{
    providerPage_ = body;
}

// Reads the recorded requests rather than Serve's outcome, so rejected grid requests are listed
// too.
std::vector<std::string> TFakeOnTvSite::GridRequests() const
{
    std::vector<std::string> out;
    for (const auto& r : Requests())
        if (r.Path == "/program/gridNormal.php")
            out.push_back(r.Param("tikicd") + "/" + r.Param("page") + "/" + r.Param("s_hiduke") + "/" +
                          r.Param("s_jikan"));
    return out;
}

TFakeHttpAnswer TFakeOnTvSite::Serve(const TFakeHttpRequest& req)
{
    TFakeHttpAnswer answer;
    std::string body = kBadPage;
    // The method is checked first, so a POST to a valid path is still counted as bad and gets
    // kBadPage.
    if (req.Method != "GET") {
        ++badQueries_;
    } else if (req.Path == "/program/gridNormal.php") {
        // Fields whose expected value is empty (tikicd, page, s_hiduke, s_jikan) accept any text;
        // the date and time are then held to eight and four digits.
        bool ok = FieldsAre(req, {{"frame", "off"}, {"tikicd", ""}, {"way", "v"}, {"page", ""},
                                  {"genre", "all"}, {"hour_select", "6"}, {"s_hiduke", ""},
                                  {"s_jikan", ""}}) &&
                  AllDigits(req.Param("s_hiduke"), 8) && AllDigits(req.Param("s_jikan"), 4);
        if (!ok) {
            ++badQueries_;
        } else {
            // atoi turns a page that is not a number into 0, so such a request can still match a
            // page stored under 0.
            int page = std::atoi(req.Param("page").c_str());
            auto key = std::make_tuple(req.Param("tikicd"), page, req.Param("s_hiduke"), req.Param("s_jikan"));
            auto it = grid_.find(key);
            // Example: a request for area "x", page 2, any date and time finds a body stored as
            // ("x", 2, "", "") on this second lookup.
            if (it == grid_.end())
                it = grid_.find(std::make_tuple(req.Param("tikicd"), page, std::string(), std::string()));
            if (it != grid_.end())
                body = it->second;
            else if (GridPages)
                body = GridPages(req);
            else
                body = GridPage(TOnTvGrid());
        }
    } else if (req.Path == "/areachange/areaselect.php3") {
        bool ok = FieldsAre(req, {{"s_hiduke", ""}, {"s_jikan", ""}, {"tv", "1"}, {"force", "1"}}) &&
                  AllDigits(req.Param("s_hiduke"), 8) && AllDigits(req.Param("s_jikan"), 4);
        if (ok)
            body = areaPage_;
        else
            ++badQueries_;
    } else if (req.Path == "/areachange/step2.php3") {
        // s_jikan is fixed to "0500", so only the date's shape is checked; s_zip may be any text,
        // including empty.
        bool ok = FieldsAre(req, {{"Decode", "E"}, {"s_jikan", "0500"}, {"s_hiduke", ""}, {"hour_select", "6"},
                                  {"s_zip", ""}, {"x", "11"}, {"y", "9"}}) &&
                  AllDigits(req.Param("s_hiduke"), 8);
        if (ok)
            body = providerPage_;
        else
            ++badQueries_;
    } else {
        ++badQueries_;
    }
    // kBadPage takes this path too, so every answer goes through the same conversion.
    answer.Body = EucFromSjis(body);
    return answer;
}

// The hsid of the link joins a fixed prefix, the cell's Channel and "001". With TitleAttribute
// off, the times, genre and title attribute is left out and only the link text carries the title.
std::string TFakeOnTvSite::Cell(const TOnTvCell& c)
{
    std::string html = "<TD class=\"prg\" rowspan=\"3\" bgcolor=\"#FFFFEE\">";
    html += "<a href=\"../program/detail.php?hsid=200412140400" + c.Channel + "001\"";
    if (c.TitleAttribute)
        html += " title=\"" + c.Times + " " + c.Genre + "/" + c.Title + "\"";
    html += ">" + c.Title + "</a><br>";
    html += "<span class=\"style_corner\">" + c.Comment + "</span>";
    html += c.Images;
    html += "</TD>\n";
    return html;
}

std::string TFakeOnTvSite::GridPage(const std::vector<TOnTvCell>& cells)
{
    TOnTvGrid grid;
    grid.Cells = cells;
    return GridPage(grid);
}

std::string TFakeOnTvSite::GridPage(const TOnTvGrid& g)
{
    std::string html = "<html><head><title>番組表</title></head><body>\n";
    if (g.Selector) {
        html += "<FORM><SELECT name=\"quick_sel\" onChange=\"jump(this)\">\n";
        for (const auto& o : g.Options) {
            // Page and ChannelTv are added only when they are not empty: Area "13", Page "" and
            // ChannelTv "4" give gridNormal.php?frame=off&tikicd=13&way=v#4.
            html += "<OPTION value=\"gridNormal.php?frame=off&tikicd=" + o.Area;
            if (!o.Page.empty())
                html += "&page=" + o.Page;
            html += "&way=v";
            if (!o.ChannelTv.empty())
                html += "#" + o.ChannelTv;
            html += "\" >" + o.Name + "</OPTION><!-- -->\n";
        }
        html += "</SELECT></FORM>\n";
    }
    if (g.StartMarker)
        html += std::string(kGridStart) + "\n";
    html += "<TABLE border=0><TR><TD class=time align=center>時刻</TD>\n";
    for (const auto& s : g.Header)
        html += "<TD class=time align=center style=\"color:#FFFFFF;\">" + s.ChannelEx +
                "ch<br><a href=\"gridOne.php?frame=off&ch=" + s.ChannelTv + "\"><b>" + s.Name + "</b></a></TD>\n";
    html += "</TR>\n<TR vAlign=top >\n";
    for (const auto& c : g.Cells)
        html += Cell(c);
    html += "</TR></TABLE>\n";
    if (g.EndMarker)
        html += std::string(kGridEnd) + "\n";
    html += "</body></html>\n";
    return html;
}

// With closeLastLink false, only the last area's A element is left unclosed. An empty list leaves
// just the advert link and an empty table.
std::string TFakeOnTvSite::AreaPage(const std::vector<std::pair<std::string, std::string>>& areas,
                                    bool closeLastLink)
{
    std::string html = "<html><body><A href=\"javascript:sendUrl(0,'999')\">広告</A>\n";
    html += "<!-- ad banner ends -->\n<TABLE>\n";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        html += "<TR><TD><A href=\"javascript:sendUrl(0,'" + areas[i].first + "')\">" + areas[i].second;
        if (closeLastLink || i + 1 < areas.size())
            html += "</A>";
        html += "</TD></TR>\n";
    }
    html += "</TABLE></body></html>\n";
    return html;
}

std::string TFakeOnTvSite::ProviderPage(const std::vector<std::pair<std::string, std::string>>& providers)
{
    std::string html = "<html><body><TABLE CLASS=\"orange-in\" width=\"100%\">\n";
    for (const auto& p : providers)
        html += "<TR><TD><INPUT TYPE=\"radio\" NAME=\"tikicd\" VALUE=\"" + p.first + "\">" + p.second +
                "</TD></TR>\n";
    html += "</TABLE></body></html>\n";
    return html;
}

}  // namespace testhelpers

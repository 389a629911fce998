/*
 * Serves one of two fake satellite programme sites; is110_, chosen at construction, decides the
 * paths, the request shape and whether bodies go through EucFromSjis. Serve checks a sheet request
 * against the exact four fields of its flavour, then requires a numeric list and an unpadded
 * M-D-YYYY FROM. It answers from sheets_, then from the Sheets callback, then with an empty sheet
 * of that flavour. The channel page needs a GET with no query. Anything else is counted in
 * badQueries_ and answered with kBadPage.
 */
#include "FakeSkyPerfectSite.h"

#include <cctype>

namespace testhelpers {

namespace {

const char kBadPage[] = "<html><body>bad request</body></html>";

// "M-D-YYYY" with numbers without leading zeros.
bool IsSheetDay(const std::string& s)
{
    std::size_t a = s.find('-');
    // Without a first dash, b stays npos as well, so one test covers both missing dashes.
    std::size_t b = a == std::string::npos ? a : s.find('-', a + 1);
    if (b == std::string::npos)
        return false;
    std::string m = s.substr(0, a), d = s.substr(a + 1, b - a - 1), y = s.substr(b + 1);
    auto number = [](const std::string& t, std::size_t maxLen) {
        if (t.empty() || t.size() > maxLen || t[0] == '0')
            return false;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    };
    return number(m, 2) && number(d, 2) && number(y, 4) && y.size() == 4;
}

// Empty text is not a number; unlike IsSheetDay, this check accepts leading zeros and any length.
bool IsNumber(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

TFakeSkyPerfectSite::TFakeSkyPerfectSite(bool is110) : is110_(is110)
{
    SetHandler([this](const TFakeHttpRequest& req) { return Serve(req); });
}

void TFakeSkyPerfectSite::SetSheet(int station, const std::string& day, const std::string& body)
{
    // The day is the key exactly as sent, so it must be stored in the same unpadded form. The
    // station number is a plain int.
    sheets_[std::make_pair(station, day)] = body;
}

void TFakeSkyPerfectSite::SetChannelPage(const std::string& body)
{
    channelPage_ = body;
}

std::vector<std::string> TFakeSkyPerfectSite::SheetRequests() const
{
    std::vector<std::string> out;
    // Reads the recorded requests on this flavour's sheet path, whether or not Serve accepted
    // them.
    for (const auto& r : Requests())
        if (r.Path == (is110_ ? "/prog110/ProgramSheet" : "/prog/ProgramSheet"))
            out.push_back(r.Param("list") + "/" + r.Param("FROM"));
    return out;
}

TFakeHttpAnswer TFakeSkyPerfectSite::Serve(const TFakeHttpRequest& req)
{
    TFakeHttpAnswer answer;
    std::string body = kBadPage;
    const std::string sheetPath = is110_ ? "/prog110/ProgramSheet" : "/prog/ProgramSheet";
    const std::string channelPath = is110_ ? "/prog110/channel/index.html" : "/prog/channel/";
    if (req.Path == sheetPath) {
        const auto& p = req.Params;
        bool ok;
        // The 110 flavour needs a POST with no query string and the fields Decode, list, FROM and
        // submit, in that order. The other flavour needs a GET with list, FROM and the fixed x and
        // y. Both need exactly four fields.
        if (is110_)
            ok = req.Method == "POST" && req.Query.empty() && p.size() == 4 && p[0].first == "Decode" &&
                 p[0].second == "S" && p[1].first == "list" && p[2].first == "FROM" && p[3].first == "submit" &&
                 p[3].second == " 表 示 ";
        else
            ok = req.Method == "GET" && p.size() == 4 && p[0].first == "list" && p[1].first == "FROM" &&
                 p[2].first == "x" && p[2].second == "87" && p[3].first == "y" && p[3].second == "14";
        ok = ok && IsNumber(req.Param("list")) && IsSheetDay(req.Param("FROM"));
        if (ok) {
            // atoi of a value that IsNumber already passed, so "007" and "7" both reach station 7,
            // while the day must match its text exactly.
            auto it = sheets_.find(std::make_pair(std::atoi(req.Param("list").c_str()), req.Param("FROM")));
            if (it != sheets_.end())
                body = it->second;
            else if (Sheets)
                body = Sheets(req);
            else
                body = is110_ ? Sheet110Page({}) : SheetPage({});
        } else {
            ++badQueries_;
        }
    } else if (req.Path == channelPath && req.Method == "GET" && req.Query.empty()) {
        body = channelPage_;
    } else {
        ++badQueries_;
    }
    // Only the non-110 flavour passes bodies through EucFromSjis; 110 bodies are sent as they were
    // built.
    answer.Body = is110_ ? body : EucFromSjis(body);
    return answer;
}

std::string TFakeSkyPerfectSite::SheetPage(const std::vector<TSkyProgramme>& programmes, bool valid)
{
    std::string html = "<html><head><title>番組表</title></head><body>\n";
    // With valid false the notice line is left out, which gives a sheet without its marker.
    if (valid)
        html += "<p>このホームページ内の番組情報は変更になる場合があります</p>\n";
    html += "<table>\n";
    for (const auto& p : programmes) {
        html += "<tr><td align=\"left\"><span class=\"time\">" + p.Times + "</span></td>\n";
        html += "<td><div align=\"left\"><span class=\"title\">" + p.Title + "</span></div></td>\n";
        html += "<td align=\"left\"><span class=\"comment\">" + p.Comment + "</span></td></tr>\n";
    }
    html += "</table></body></html>\n";
    return html;
}

std::string TFakeSkyPerfectSite::Sheet110Page(const std::vector<TSkyProgramme>& programmes, bool valid)
{
    std::string html = "<html><body>\n";
    if (valid)
        html += "<!--program sheet table starts here -->\n";
    html += "<table><tr><td class=\"head\" colspan=\"3\">番組表</td></tr>\n";
    for (const auto& p : programmes) {
        html += "<tr>";
        // With HoursCell false the row gets a blank hours cell, so its Times never appear on the
        // page.
        if (p.HoursCell)
            html += "<td class=\"h\"><span class=\"hours\">" + p.Times + "</span></td>";
        else
            html += "<td class=\"h\">&nbsp;</td>";
        html += "<td class=\"t\"><span class=\"basetxt\">" + p.Title + "</span></td>";
        html += "<td class=\"c\"><span class=\"basetxt\">" + p.Comment + "</span></td></tr>\n";
    }
    html += "</table>\n";
    if (valid)
        html += "<!--program sheet table ends here -->\n";
    html += "</body></html>\n";
    return html;
}

// With lastRowTouchesEnd true, the newline after each station row and the closing table tag are
// dropped, so the last row runs straight into the section's end comment.
std::string TFakeSkyPerfectSite::ChannelPage(const std::vector<TSkySection>& sections, bool listStart,
                                             bool listEnd, bool lastRowTouchesEnd)
{
    std::string html = "<html><body>\n";
    if (listStart)
        html += "<!--一覧表 -->\n";
    for (const auto& s : sections) {
        html += "<!--チャンネル-->\n<table><tr><td><span class=\"f12c464646wB\"> " + s.Genre +
                " </span></td></tr>\n";
        for (const auto& st : s.Stations)
            html += "<tr><td><span class=\"f12\"><a href=\"ch" + st.first + ".html\">Ch." + st.first +
                    "</a></span></td><td><a href=\"ch" + st.first + ".html\">" + st.second + "</a></td></tr>" +
                    (lastRowTouchesEnd ? "" : "\n");
        html += lastRowTouchesEnd ? "<!--/ -->\n" : "</table>\n<!--/ -->\n";
    }
    if (listEnd)
        html += "<!--/一覧表 -->\n";
    html += "</body></html>\n";
    return html;
}

// With valid false only each section's end comment is left out; the start comment stays.
std::string TFakeSkyPerfectSite::Channel110Page(const std::vector<TSkySection>& sections, bool valid)
{
    std::string html = "<html><body>\n";
    for (const auto& s : sections) {
        html += "<!-- genre table starts here -->\n<img src=\"genre.gif\" alt=\"" + s.Genre + "\">\n";
        html += "<table border=\"0\" cellpadding=\"2\">\n";
        for (const auto& st : s.Stations)
            html += "<tr valign=\"top\"><td class=\"basetxt\"><a href=\"ch" + st.first + ".html\">" + st.first +
                    "</a></td><td class=\"basetxt\"><a href=\"ch" + st.first + ".html\">" + st.second +
                    "</a></td></tr>\n";
        html += "</table>\n";
        if (valid)
            html += "<!-- genre table ends here -->\n";
    }
    html += "</body></html>\n";
    return html;
}

}  // namespace testhelpers

#pragma once
// Loopback stand-ins for the SkyPerfecTV! and SkyPerfecTV!110 sites:
//   SkyPerfecTV!:    GET /prog/ProgramSheet?list=<n>&FROM=<M-D-YYYY>&x=87&y=14
//                    GET /prog/channel/
//                    pages sent as EUC-JP;
//   SkyPerfecTV!110: POST /prog110/ProgramSheet with the form
//                    Decode=S&list=<n>&FROM=<M-D-YYYY>&submit=" 表 示 "
//                    GET /prog110/channel/index.html
//                    pages sent as Shift_JIS.
// A request whose query or form is not exactly the one the fetchers send is
// counted in BadQueries() and answered with a page without any marker.
#include "FakeHttpSite.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testhelpers {

// One programme of a sheet.
struct TSkyProgramme {
    std::string Times;    // "hh:mm-hh:mm" (anything, to test bad times)
    std::string Title;
    std::string Comment;  // may hold "<br>"
    bool HoursCell = true;  // SkyPerfecTV!110: the row has its hours cell
};

// One genre section of a station list: the heading and (number, name) rows.
struct TSkySection {
    std::string Genre;
    std::vector<std::pair<std::string, std::string>> Stations;
};

class TFakeSkyPerfectSite : public TFakeHttpSite {
public:
    // is110: the SkyPerfecTV!110 flavour.
    explicit TFakeSkyPerfectSite(bool is110 = false);

    // The sheet (Shift_JIS) of station number n on the day "M-D-YYYY".
    void SetSheet(int station, const std::string& day, const std::string& body);
    // Sheets not set above; a valid empty sheet when unset.
    std::function<std::string(const TFakeHttpRequest&)> Sheets;
    void SetChannelPage(const std::string& body);

    int BadQueries() const { return badQueries_; }
    // The sheet requests received, in order, as "<list>/<FROM>".
    std::vector<std::string> SheetRequests() const;

    // Page builders (Shift_JIS), for the flavour given.
    static std::string SheetPage(const std::vector<TSkyProgramme>& programmes, bool valid = true);
    static std::string Sheet110Page(const std::vector<TSkyProgramme>& programmes, bool valid = true);
    // listStart/listEnd: the list-part markers around the sections.
    static std::string ChannelPage(const std::vector<TSkySection>& sections, bool listStart = true,
                                   bool listEnd = true, bool lastRowTouchesEnd = false);
    static std::string Channel110Page(const std::vector<TSkySection>& sections, bool valid = true);

private:
    TFakeHttpAnswer Serve(const TFakeHttpRequest& req);
    bool is110_;
    std::map<std::pair<int, std::string>, std::string> sheets_;
    std::string channelPage_;
    int badQueries_ = 0;
};

}  // namespace testhelpers

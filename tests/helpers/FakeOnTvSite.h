#pragma once
// A loopback stand-in for the OnTV Japan site: the programme grid
// (/program/gridNormal.php, which also carries the station selector and the
// station header), the area list (/areachange/areaselect.php3) and the cable
// provider list (/areachange/step2.php3). Every page is built as Shift_JIS
// and sent as EUC-JP, as the real site does.
//
// Each request's query must carry exactly the keys the fetchers send, in
// their order, with the fixed values; a request that does not is counted in
// BadQueries() and answered with a page that holds none of the markers.
#include "FakeHttpSite.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace testhelpers {

// One programme cell of a grid page.
struct TOnTvCell {
    std::string Times;       // "hh:mm-hh:mm"
    std::string Genre;       // the site's genre word
    std::string Title;
    std::string Comment;
    std::string Channel;     // the station key the link carries (four characters)
    std::string Images;      // extra text inside the cell (flag images)
    bool TitleAttribute = true;
};

// One station of the grid's station header.
struct TOnTvHeaderStation {
    std::string Name;
    std::string ChannelTv;   // the "&ch=" value
    std::string ChannelEx;   // the number before "ch"
};

// One option of the station selector.
struct TOnTvOption {
    std::string Name;
    std::string Area;        // "&tikicd=" value
    std::string Page;        // "&page=" value ("" leaves the key out)
    std::string ChannelTv;   // after "#" ("" leaves the "#" out)
};

// A whole grid page.
struct TOnTvGrid {
    std::vector<TOnTvCell> Cells;
    std::vector<TOnTvHeaderStation> Header;
    std::vector<TOnTvOption> Options;
    bool Selector = true;      // the station selector (with Options) is on the page
    bool StartMarker = true;
    bool EndMarker = true;
};

class TFakeOnTvSite : public TFakeHttpSite {
public:
    TFakeOnTvSite();

    // The grid page (Shift_JIS) for tikicd, page (as sent, 1-based), date
    // ("yyyymmdd") and time ("hhmm"); an empty date and time match any.
    void SetGridPage(const std::string& area, int page, const std::string& date,
                     const std::string& time, const std::string& body);
    // Grid pages not set above; an empty grid page when unset.
    std::function<std::string(const TFakeHttpRequest&)> GridPages;
    void SetAreaPage(const std::string& body);
    void SetProviderPage(const std::string& body);

    int BadQueries() const { return badQueries_; }
    // The grid requests received, in order, as "tikicd/page/date/time".
    std::vector<std::string> GridRequests() const;

    // Page builders (Shift_JIS).
    static std::string Cell(const TOnTvCell& cell);
    static std::string GridPage(const TOnTvGrid& grid);
    static std::string GridPage(const std::vector<TOnTvCell>& cells);
    static std::string AreaPage(const std::vector<std::pair<std::string, std::string>>& areas,
                                bool closeLastLink = true);
    static std::string ProviderPage(const std::vector<std::pair<std::string, std::string>>& providers);

private:
    TFakeHttpAnswer Serve(const TFakeHttpRequest& req);
    std::map<std::tuple<std::string, int, std::string, std::string>, std::string> grid_;
    std::string areaPage_, providerPage_;
    int badQueries_ = 0;
};

}  // namespace testhelpers

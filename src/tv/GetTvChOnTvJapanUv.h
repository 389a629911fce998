#pragma once
// The terrestrial stations of one OnTV Japan area, read from the station
// selector ("quick_sel") of the area's first grid page.
#include <string>

#include "tv/DataTvChannel.h"
#include "tv/GetTvListFetcher.h"

class TGetTvChOnTvJapanUv : public TGetTvListFetcher {
public:
    TGetTvChOnTvJapanUv();

    TDataTvChannelItems Items;   // the stations of the last response
    std::string Area;            // the area code asked for
    int Page = 1;                // the grid page asked for

    // OnDone with Items filled, or OnError. A page without the selector is
    // a failed request.
    void Request(const std::string& area);
    // Reads the selector into Items; false when the page has none.
    bool Parse(const std::string& body);

protected:
    void Send() override;
    void Receive(const std::string& body) override;
};

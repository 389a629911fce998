#pragma once
// The station lists of the SkyPerfecTV! and SkyPerfecTV!110 sites, for the
// station settings pages: every station row of the one list page, with its
// number (ChannelEx), name and genre heading, ready for MergeCs or
// MergeCs110. A page without its list markers is a failed request.
#include <string>

#include "tv/DataTvChannel.h"
#include "tv/GetTvListFetcher.h"

class TGetTvChCs : public TGetTvListFetcher {
public:
    TGetTvChCs();

    TDataTvChannelItems Items;   // the stations of the last response

    // OnDone with Items filled (also when the page lists no station), or
    // OnError.
    void Request();
    // Reads a list page into Items; false when the page lacks the list part.
    virtual bool Parse(const std::string& body);

protected:
    TGetTvChCs(TGetTvSite site, bool convertEuc);
    void Send() override;
    void Receive(const std::string& body) override;
};

class TGetTvChCs110 : public TGetTvChCs {
public:
    TGetTvChCs110();

    bool Parse(const std::string& body) override;

protected:
    void Send() override;
};

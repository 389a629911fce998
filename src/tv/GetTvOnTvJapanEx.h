#pragma once
// The stations of a satellite service or of a cable provider, read from the
// station header of the OnTV Japan programme grid, page after page, until a
// page shows no station (at most kMaxPages pages).
#include <string>

#include "tv/DataTvChannel.h"
#include "tv/GetTvListFetcher.h"

class TGetTvOnTvJapanEx : public TGetTvListFetcher {
public:
    static constexpr int kMaxPages = 100;

    TGetTvOnTvJapanEx();

    // The stations collected by every request since the owner last emptied it.
    TDataTvChannelItems Items;
    std::string Code;            // the "tikicd" value asked for
    int PageIndex = 0;           // the zero-based grid page being read
    TGetTvListEvent OnPage;      // a page gave stations
    TTvChannelMode Mode = 0;     // given to every station read

    // 1 SkyPerfecTV! ("1000"), 2 SkyPerfecTV!110 ("3003"), 3 BS digital
    // ("3001"); another kind keeps Code.
    void RequestKind(int kind);
    // The stations of a cable provider (Mode 4).
    void RequestArea(const std::string& code);
    // Appends the header's stations of one page; gives how many.
    int Parse(const std::string& body);

protected:
    void Send() override;
    void Receive(const std::string& body) override;
};

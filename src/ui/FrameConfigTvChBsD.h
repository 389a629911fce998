#pragma once
// The BS digital source page: the stations of the OnTV Japan BS digital
// grid, kept in the cache "tmp_ChBsDigital.ini". Checking a station brings
// its grid page's other stations too, as far as a fetch made while the page
// lives knows them.
#include "tv/GetTvOnTvJapanEx.h"
#include "ui/FrameConfigTvChSatPage.h"

class TFrameConfigTvChBsD : public TFrameConfigTvChSatPage {
public:
    explicit TFrameConfigTvChBsD(QWidget* parent = nullptr);
    ~TFrameConfigTvChBsD() override;

    TGetTvOnTvJapanEx Fetcher;

    void Load() override;
    void Reload() override;
    void ShowList();

private:
    void FetchDone();
    void FetchFailed();
};

#pragma once
// The SkyPerfecTV! and SkyPerfecTV!110 source pages, one class given its
// kind: the candidates merge the service's own station list with the
// station header of the OnTV Japan grid, can be filtered by genre, and are
// kept in the kind's cache. A check adds or removes that one station.
#include <memory>
#include <string>
#include <vector>

#include "tv/GetTvChCs.h"
#include "tv/GetTvOnTvJapanEx.h"
#include "ui/FrameConfigTvChSatPage.h"

struct TConfigTvChSkyKind {
    // The service's station list fetcher (built with the page).
    std::unique_ptr<TGetTvChCs> (*MakeListFetcher)();
    // How the service's list merges into the candidates.
    void (TDataTvChannelItems::*Merge)(const TDataTvChannelItems& fetched);
    int GridKind;   // TGetTvOnTvJapanEx::RequestKind
    // The table's station that a candidate stands for.
    int (TDataTvChannelItems::*StandsFor)(const TDataTvChannelItem& station) const;
    const char* CacheName;
    int BarMax;
};

class TFrameConfigTvChCs : public TFrameConfigTvChSatPage {
public:
    static const TConfigTvChSkyKind kCs;
    static const TConfigTvChSkyKind kCs110;

    TFrameConfigTvChCs(const TConfigTvChSkyKind& kind, QWidget* parent = nullptr);
    ~TFrameConfigTvChCs() override;

    std::unique_ptr<TGetTvChCs> ListFetcher;
    TGetTvOnTvJapanEx GridFetcher;
    bool GridDone = false;
    bool ListDone = false;

    void Load() override;
    // Fetches both lists afresh; the list shows when both are in.
    void Reload() override;
    // The genre box from the candidates, "すべて表示" on top and selected.
    void FillGenres();
    // The candidates of that genre; all for nullptr or "".
    void ShowList(const std::string* genre = nullptr);

    const TConfigTvChSkyKind& Kind() const { return kind_; }

private:
    void ListFetched();
    void GridFetched();
    void FetchFailed();
    void TryFinish();
    void GenreChosen(int index);
    void StationChecked(QListWidgetItem* item);

    const TConfigTvChSkyKind& kind_;
    // The genre box's texts by index (index 0 is "すべて表示").
    std::vector<std::string> genres_;
};

#pragma once
// The terrestrial source page: the OnTV Japan areas on the left (checked
// when the table holds a station of the area), the stations of the chosen
// area on the right. Checking a station brings its whole grid page into the
// table (the others invisible); unchecking the last visible station of a
// grid page takes the page out again.
#include <string>
#include <vector>

#include "tv/GetTvAnalogAdr.h"
#include "tv/GetTvChOnTvJapanUv.h"
#include "ui/FrameConfigTvChPage.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TFrameConfigTvChUv : public TFrameConfigTvChPage {
public:
    explicit TFrameConfigTvChUv(QWidget* parent = nullptr);
    ~TFrameConfigTvChUv() override;

    TGetTvAnalogAdr AreaFetcher;
    TGetTvChOnTvJapanUv StationFetcher;

    // Asks for the areas and shows the (empty) station list.
    void Load() override;

    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ChkLBoxAdr = nullptr;
    QPushButton* BtnReLoadAdr = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* WaitLabel = nullptr;

    // The stations listed (the page's copy of the last station list shown).
    const TDataTvChannelItems& Shown() const { return shown_; }

    void ShowAreas();
    void ShowStations();
    void UpdateAreaChecks();

    static const char kAreaErrorText[];

private:
    // Shows the wait sheet and asks for the stations of the area of that row.
    void RequestStations(int row);
    void AreaRowClicked(int row);
    void AreaChecked(QListWidgetItem* item);
    void StationChecked(QListWidgetItem* item);
    void AreasDone();
    void AreasFailed();
    void StationsDone();
    void StationsFailed();

    TDataTvChannelItems shown_;
    // The codes of the areas listed, by row key: the fetcher's list changes
    // with its next answer.
    std::vector<std::string> areaCodes_;
};

#pragma once
// The cable source page, in steps: a postal code, one of the providers that
// serve it, then that provider's stations. The candidates gather the cache
// and the stations of every provider chosen while the page lives, and are
// kept in the cache "tmp_ChCATV.ini".
#include <string>
#include <vector>

#include "tv/GetTvOnTvJapanBloadcast.h"
#include "tv/GetTvOnTvJapanEx.h"
#include "ui/FrameConfigTvChPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFrameConfigTvChCATV : public TFrameConfigTvChPage {
public:
    explicit TFrameConfigTvChCATV(QWidget* parent = nullptr);
    ~TFrameConfigTvChCATV() override;

    TGetTvOnTvJapanBloadcast ProviderFetcher;
    TGetTvOnTvJapanEx StationFetcher;
    TDataTvChannel Candidates;

    void Load() override;
    // Lists the candidates, shows the station sheet and writes the cache.
    void ShowList();

    QWidget* TabSheetZip = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditZip = nullptr;
    QPushButton* BtnZip = nullptr;
    QWidget* TabSheetBroadcast = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QListWidget* LBoxBroadcast = nullptr;
    QPushButton* BtnBroadcast = nullptr;
    QPushButton* BtnBCastCancel = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* BtnResetZIP = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* PBar = nullptr;

    static const char kZipLengthText[];
    static const char kNoProviderText[];

private:
    void ZipClicked();
    void BroadcastClicked();
    void ProvidersDone();
    void ProvidersFailed();
    void StationsDone();
    void StationsFailed();

    // The codes of the providers listed, by row.
    std::vector<std::string> providerCodes_;
};

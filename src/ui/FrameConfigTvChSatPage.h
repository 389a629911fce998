#pragma once
// What the BS digital and the two SkyPerfecTV! pages share: the candidates
// (the stations offered, kept in the page's cache), the station sheet with
// an optional genre box, the check list "チャンネル一覧" and the reload button
// "読み込み直す", the wait sheet with its progress bar, and the start of a
// reload.
#include "tv/GetTvOnTvJapanEx.h"
#include "ui/FrameConfigTvChPage.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TFrameConfigTvChSatPage : public TFrameConfigTvChPage {
public:
    TDataTvChannel Candidates;

    // Fetches the candidates afresh (also the reload button).
    virtual void Reload() = 0;

    QGroupBox* GroupBox1 = nullptr;   // "ジャンル" (with genres only)
    QComboBox* CBoxGenre = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QWidget* PanelMenu = nullptr;
    QPushButton* BtnReLoad = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* PBar = nullptr;

protected:
    // barMax: the progress bar's top; genres: with the genre box.
    TFrameConfigTvChSatPage(const std::string& cacheName, int barMax, bool genres, QWidget* parent);

    // The start of a reload: no row, no candidate, no station of an
    // earlier run in grid, the bar at its start, the wait sheet.
    void BeginReload(TGetTvOnTvJapanEx& grid);
    // The grid fetcher's pages move the bar.
    void FollowPages(TGetTvOnTvJapanEx& grid);

    // A reload is running and its end not yet taken.
    bool waiting_ = false;
};

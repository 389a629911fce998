#pragma once
// The TV guide page of the main window: the date jump list on the left and
// two tabs, the newspaper-style grid ("新聞欄形式") and the programme list
// ("一覧形式"), around one shared grid configuration and one grid data
// model. The grid's popup menu books the selected programme on a recorder
// ("録画予約", one entry per recorder, rebuilt each time the menu opens),
// opens the station order dialog, and deletes or changes the selected
// reservation.
//
// The grid configuration is read from temp/tmp_TvProgramColumn.ini when
// the page is made and written back when it is freed.
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class TPanelTvList;
class TPanelTvProgramColumn;
class TPanelTvProgramColumnConfig;
class TPanelTvProgramColumnData;
class TPanelTvProgramDateList;
class TRdRecCommands;

class TFrameTvPaper : public QWidget {
public:
    explicit TFrameTvPaper(QWidget* parent = nullptr);
    // The date list, the grid, the recorder entries and the grid data go
    // first; then the configuration is written and freed.
    ~TFrameTvPaper() override;

    // The grid data afresh from the programme store and the recorders'
    // lists, every view re-based to the current hour, OldDay days back, and
    // the grid scrolled to the current hour.
    void UpdateGuide();
    // The grid data loses every programme and reservation.
    void ClearGuideData();
    // The grid data afresh: every programme of the store, then every
    // reservation of every recorder.
    void ReloadData();
    // One column per visible station, in station-table order.
    void ResetColumnConfig();
    void FocusGuide();

    // The menu's handlers.
    void PMenuPopup();
    void ReserveClick(int rd);
    void MenuColumnConfigClick();
    void MenuRdRecDelClick();
    void MenuRdRecChangeClick();
    void DateListSelect();
    void GridScroll();

    std::unique_ptr<TPanelTvProgramColumnConfig> Config;
    std::unique_ptr<TPanelTvProgramColumnData> Data;
    TPanelTvProgramDateList* DateList;
    QTabWidget* PCtrlTv;
    QWidget* TabSheetTvGuide;
    QWidget* TabSheetTvList;
    TPanelTvProgramColumn* Column;
    TPanelTvList* List;
    QMenu* PMenu;
    QMenu* N1;                       // "録画予約"
    QAction* MenuColumnConfig;
    QAction* MenuRdRecDel;
    QAction* MenuRdRecChange;
    std::vector<QAction*> RecorderItems;   // under N1, one per recorder
    std::unique_ptr<TRdRecCommands> Commands;

protected:
    // A right press on the page's own surface opens the reservation popup
    // of DMMenu at the pointer.
    void mousePressEvent(QMouseEvent* event) override;
};

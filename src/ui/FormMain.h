#pragma once
// The main window: it makes the model root (DM), loads it and starts the
// downloads, and hosts the main page (the guide and reservation list tabs)
// above the banner strip. The menu bar carries the file and help commands;
// the programme and recorder-file commands exist as hidden entries.
//
// Teardown is explicit, in this order: the banner strip, the main page (the
// guide page writes the station order file, every view leaves the model),
// then the model root (which writes the programme cache).
#include <QMainWindow>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/Dispatch.h"

class QAction;
class QMenu;
class QTabWidget;
class TDM;
class TFrameRdRecList;
class TFrameTvPaper;
class TFrameWebCM;

// The main page: the guide tab ("ＴＶ番組表", first and active) and the
// reservation list tab ("録画予約一覧").
class TFrameMain : public QWidget {
public:
    // The reservation list page first, then the guide page.
    explicit TFrameMain(QWidget* parent = nullptr);
    // The guide page first (it writes the station order file), then the
    // reservation list page.
    ~TFrameMain() override;

    // Nothing while the station table is empty; otherwise the reservation
    // list is bound and filled, the guide refreshed, and every recorder of
    // the recorder set asked for its reservation list.
    void UpdateView();
    void ClearGuideData();
    void ResetColumnConfig();

    QTabWidget* PCtrl;
    QWidget* TabSheetTv;
    QWidget* TabSheetRdRec;
    TFrameTvPaper* TvPaper;
    TFrameRdRecList* RdRecList;
};

class TFormMain : public QMainWindow {
public:
    // FormCreate. startNotes (Shift_JIS) come first in the box that tells,
    // once the loop runs, what the start found (files that could not be
    // read, and the like).
    explicit TFormMain(QWidget* parent = nullptr, std::vector<std::string> startNotes = {});
    // FormDestroy.
    ~TFormMain() override;

    // The model definition editor; on OK define.ini is written.
    void MenuFileDefineClick();
    // The settings dialog. On OK the window is hidden, the guide data
    // cleared, the settings taken over (the recorder set rebuilt, config.ini
    // and the option file written), the grid columns reset to the station
    // table and the views updated; the window is shown again (which updates
    // them once more) in every case.
    void MenuFileConfigTvChClick();
    void MenuFileCloseClick();
    void MenuTvDeleteClick();
    void MenuTvClearClick();
    void MenuRdConfigSaveClick();
    void MenuRdRecSaveClick();
    void MenuRdRecLoadClick();
    void MenuHelpVersionClick();

    // The files the hidden commands write and read, in the program folder.
    static std::string TestIniFileName();
    static std::string RdRecIniFileName();

    std::unique_ptr<TDM> Dm;
    QWidget* PanelWebCM;
    TFrameWebCM* WebCM;
    TFrameMain* Main;

    QMenu* MenuFile;
    QAction* MenuFileDefine;
    QAction* MenuFileConfigTvCh;
    QAction* MenuFileClose;
    QMenu* N1;                 // "番組(&T)", hidden
    QAction* MenuTvDelete;
    QAction* MenuTvClear;
    QMenu* MenuRd;
    QAction* MenuRdConfigSave;  // hidden
    QAction* MenuRdRecSave;     // hidden
    QAction* MenuRdRecLoad;     // hidden
    QMenu* MenuHelp;
    QAction* MenuHelpVersion;

protected:
    // FormShow, on the window's own (non-spontaneous) show events.
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BuildMenu();
    // What the constructor has to tell, opened from the loop.
    platform::TMessageTarget Posts;
};

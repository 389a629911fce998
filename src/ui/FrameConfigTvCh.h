#pragma once
// The station tab of the settings dialog: the kinds of reception on the
// left (a kind is checked when the edited table holds a station of it), one
// source page per kind on the right. The tab of a kind's page shows while
// the user has the kind checked; a click on a kind shows its page whether
// its tab shows or not. The pages edit the table given in Channel in place.
#include <QWidget>

#include <memory>

#include "tv/DataTvChannel.h"
#include "ui/ConfigTvChEdit.h"

class QLabel;
class QListWidget;
class QStackedWidget;
class QTabBar;
class TFrameConfigTvChBsD;
class TFrameConfigTvChCATV;
class TFrameConfigTvChCs;
class TFrameConfigTvChPage;
class TFrameConfigTvChUv;

class TFrameConfigTvCh : public QWidget {
public:
    explicit TFrameConfigTvCh(QWidget* parent = nullptr);
    ~TFrameConfigTvCh() override;

    // The station table being edited (not owned); set before ShowConfig.
    TDataTvChannel* Channel = nullptr;

    // Hands the table to the pages, checks the kinds in use, loads the
    // pages and shows the terrestrial one.
    void ShowConfig();
    // Each kind checked exactly when the table holds a station of it.
    void UpdateModeChecks();
    // Each kind's tab shown exactly when the kind is checked.
    void UpdateTabs();

    // The sheet of kind list item i (0..4).
    QWidget* Sheet(int item) const;
    TFrameConfigTvChPage* Page(int item) const;
    // The kind list item whose sheet is active.
    int ActiveSheet() const;
    void SetActiveSheet(int item);

    QLabel* Label1 = nullptr;
    QListWidget* ChkLBoxMode = nullptr;
    // Tabs 0..4 are the kinds' own; tab kNoTab never shows and is the
    // current one while the active sheet's tab is hidden.
    QTabBar* PCtrlTabs = nullptr;
    static constexpr int kNoTab = kConfigTvChKinds;
    QStackedWidget* PCtrl = nullptr;
    QWidget* TabSheetUV = nullptr;
    QWidget* TabSheetBSD = nullptr;
    QWidget* TabSheetCS = nullptr;
    QWidget* TabSheetCS110 = nullptr;
    QWidget* TabSheetCATV = nullptr;

    // Created in this order, freed in the reverse.
    std::unique_ptr<TFrameConfigTvChUv> UvPage;
    std::unique_ptr<TFrameConfigTvChCs> Cs110Page;
    std::unique_ptr<TFrameConfigTvChCs> CsPage;
    std::unique_ptr<TFrameConfigTvChBsD> BsDPage;
    std::unique_ptr<TFrameConfigTvChCATV> CatvPage;

private:
    void PageChanged();
    void KindClicked(int item);
    // The active sheet's tab current when it shows, else kNoTab.
    void MarkActiveTab();
};

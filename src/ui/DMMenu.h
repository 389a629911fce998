#pragma once
// The reservation popup menu of the guide page's own surface ("予約の削除",
// "予約の変更"), with its own pending changes. One instance lives for the
// whole run, reached through DMMenu.

#include <memory>

class QAction;
class QMenu;
class QWidget;
class TRdRecCommands;

class TDMMenu {
public:
    // owner: the parent of the editors it opens (not owned).
    explicit TDMMenu(QWidget* owner = nullptr);
    ~TDMMenu();
    TDMMenu(const TDMMenu&) = delete;
    TDMMenu& operator=(const TDMMenu&) = delete;

    void MenuRdRecDelClick();
    void MenuRdRecChangeClick();

    std::unique_ptr<QMenu> PMenuRdRec;
    QAction* MenuRdRecDel;
    QAction* MenuRdRecChange;
    std::unique_ptr<TRdRecCommands> Commands;
};

// The one instance (nullptr outside the program's run).
extern TDMMenu* DMMenu;

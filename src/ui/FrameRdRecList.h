#pragma once
// The reservation list page of the main window: the recorders'
// reservations in the reservation list panel, the panel's selected row and
// the reservation cursor kept in step both ways, and a popup menu to change
// or delete the selected reservation, read the recorder's list again, read
// every recorder's option lists again, and save all reservation lists to
// temp/rdrec.ini.
#include <QWidget>

#include <memory>
#include <string>

#include "platform/Dispatch.h"

class QAction;
class QMenu;
class TEventCursorRd;
class TGetRdStanderd;
class TPanelRdList;
class TRdRecCommands;

class TFrameRdRecList : public QWidget {
public:
    explicit TFrameRdRecList(QWidget* parent = nullptr);
    // The cursor adapter goes first, then the list.
    ~TFrameRdRecList() override;

    // Binds the page to the model root and fills the list.
    void ShowData();

    // A press on the list (any button) makes the selected row's
    // reservation the cursor's; the right button then opens the menu.
    void ListMouseDown(Qt::MouseButton button, int x, int y);
    // The cursor moved elsewhere: its reservation's row becomes the
    // selected one.
    void CursorChanged();
    void MenuRecChangeClick();
    void MenuRecDelClick();
    void MenuRecReLoadClick();
    void MenuRdInfoGetClick();
    void MenuRdRecSaveClick();

    TPanelRdList* List;
    std::unique_ptr<TEventCursorRd> CursorAdapter;
    QMenu* PMenu;
    QAction* MenuRecChange;
    QAction* MenuRecDel;
    QAction* MenuRecReLoad;
    QAction* MenuRdInfoGet;
    QAction* MenuRdRecSave;
    // Set while the page itself moves the cursor.
    bool Selecting = false;
    std::unique_ptr<TRdRecCommands> Commands;

    // The file "録画情報を保存" writes: temp/rdrec.ini.
    static std::string RecSaveFileName();

private:
    // One recorder of the re-read numbered action has its option set.
    void InfoReady(int action);
    platform::TMessageTarget posts_;
    // The re-reads: the latest one's number, and the number of the last one
    // whose failed save was told (each is told once, not per recorder).
    int infoAction_ = 0;
    int infoActionTold_ = 0;
    // Held by the page only; the finish handlers it gave out hold it weakly.
    std::shared_ptr<TFrameRdRecList*> self_;
};

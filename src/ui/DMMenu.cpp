/*
 * Builds the reservation popup with two actions and forwards each click to the owned
 * TRdRecCommands, which does the deleting or changing.
 */
#include "ui/DMMenu.h"

#include <QAction>
#include <QMenu>

#include "ui/RdRecCommands.h"
#include "ui/UiKit.h"

TDMMenu* DMMenu = nullptr;

TDMMenu::TDMMenu(QWidget* owner)
    : PMenuRdRec(std::make_unique<QMenu>()), Commands(std::make_unique<TRdRecCommands>(owner))
{
    MenuRdRecDel = PMenuRdRec->addAction(QString::fromUtf16(u"予約の削除"));
    MenuRdRecChange = PMenuRdRec->addAction(QString::fromUtf16(u"予約の変更"));
    // The menu is the connection context, so both connections end with the owned menu.
    QObject::connect(MenuRdRecDel, &QAction::triggered, PMenuRdRec.get(),
                     ui::Guarded([this] { MenuRdRecDelClick(); }));
    QObject::connect(MenuRdRecChange, &QAction::triggered, PMenuRdRec.get(),
                     ui::Guarded([this] { MenuRdRecChangeClick(); }));
}

TDMMenu::~TDMMenu()
{
    // Clears the global only when it still names this instance.
    if (DMMenu == this) DMMenu = nullptr;
}

void TDMMenu::MenuRdRecDelClick()
{
    Commands->DeleteSelected();
}

void TDMMenu::MenuRdRecChangeClick()
{
    Commands->ChangeSelected();
}

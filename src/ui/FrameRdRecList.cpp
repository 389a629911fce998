/*
 * Builds the reservation list page and keeps the list panel and the reservation cursor in step. A
 * press on the list moves the cursor to the pressed row's reservation. A cursor change from
 * elsewhere comes back through the cursor adapter and selects the matching row. The Selecting flag
 * keeps the page from answering its own cursor moves. The menu's change and delete go to the
 * shared reservation commands. The option re-read gives each recorder a finish handler that
 * reaches the page only through a weak pointer, and it reports a failed save of the option file at
 * most once per re-read.
 */
#include "ui/FrameRdRecList.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/DataCursorRd.h"
#include "platform/Barrier.h"
#include "platform/Dispatch.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "platform/Files.h"
#include "support/FileErrors.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"
#include "ui/MessageDialog.h"
#include "ui/RdRecCommands.h"
#include "ui/UiKit.h"
#include "views/EventCursorRd.h"
#include "views/PanelRdList.h"

namespace {

const char kRecSaveFile[] = "予約情報のファイル temp/rdrec.ini";

QAction* AddEntry(QMenu* menu, const char16_t* caption)
{
    return menu->addAction(QString::fromUtf16(caption));
}

}  // namespace

TFrameRdRecList::TFrameRdRecList(QWidget* parent)
    : QWidget(parent), self_(std::make_shared<TFrameRdRecList*>(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    List = new TPanelRdList(this);
    layout->addWidget(List);
    List->OnMouseDown = [this](TPanelRdList*, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        platform::RunGuarded([&] { ListMouseDown(button, x, y); });
    };
    CursorAdapter = std::make_unique<TEventCursorRd>();
    CursorAdapter->OnChange = [this](TEventCursorRd*) { platform::RunGuarded([this] { CursorChanged(); }); };
    Commands = std::make_unique<TRdRecCommands>(this);

    PMenu = new QMenu(this);
    MenuRecChange = AddEntry(PMenu, u"予約の変更");
    MenuRecDel = AddEntry(PMenu, u"予約の削除");
    MenuRecReLoad = AddEntry(PMenu, u"最新の情報を取得");
    MenuRdInfoGet = AddEntry(PMenu, u"ＲＤの情報を再取得");
    PMenu->addSeparator();
    MenuRdRecSave = AddEntry(PMenu, u"録画情報を保存");
    connect(MenuRecChange, &QAction::triggered, this, ui::Guarded([this] { MenuRecChangeClick(); }));
    connect(MenuRecDel, &QAction::triggered, this, ui::Guarded([this] { MenuRecDelClick(); }));
    connect(MenuRecReLoad, &QAction::triggered, this, ui::Guarded([this] { MenuRecReLoadClick(); }));
    connect(MenuRdInfoGet, &QAction::triggered, this, ui::Guarded([this] { MenuRdInfoGetClick(); }));
    connect(MenuRdRecSave, &QAction::triggered, this, ui::Guarded([this] { MenuRdRecSaveClick(); }));
}

TFrameRdRecList::~TFrameRdRecList()
{
    // The adapter's change handler reads List, so the adapter is dropped first; deleting the child
    // widget also detaches it, so Qt does not free it a second time.
    CursorAdapter.reset();
    delete List;
    List = nullptr;
}

std::string TFrameRdRecList::RecSaveFileName()
{
    return GetTempFolder() + "rdrec.ini";
}

void TFrameRdRecList::ShowData()
{
    CursorAdapter->SetCursor(DM->CursorRd.get());
    List->SetDataRd(DM->DataRd.get());
    List->Reload();
}

void TFrameRdRecList::ListMouseDown(Qt::MouseButton button, int, int)
{
    const int row = List->GetItemIndex();
    // No selected row, or a row with no reservation, leaves the cursor where it is.
    if (row < 0) return;
    TDataRdRecReserveItem* reserve = List->Reserve(row);
    if (!reserve) return;
    // A cursor change reported while SetItem runs finds Selecting set, and CursorChanged leaves
    // the selection alone; the guard clears the flag even if SetItem throws.
    Selecting = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{Selecting};
    DM->CursorRd->SetItem(reserve);
    // QMenu::popup returns at once, so the flag is cleared as this method ends and not when the
    // menu closes.
    if (button == Qt::RightButton) PMenu->popup(QCursor::pos());
}

void TFrameRdRecList::CursorChanged()
{
    if (Selecting || !DM || !DM->CursorRd) return;
    const TDataRdRecReserveItem* reserve = DM->CursorRd->Item;
    if (!reserve) return;
    const int selected = List->GetItemIndex();
    // Rows are matched by reservation pointer and the first match ends the search; the row is
    // reselected only when it is not already the selected one.
    for (int row = 0; row < List->ListView->Items.Count(); ++row) {
        if (List->Reserve(row) != reserve) continue;
        if (row != selected) List->ListView->SetItemIndex(row);
        return;
    }
}

void TFrameRdRecList::MenuRecChangeClick()
{
    Commands->ChangeSelected();
}

void TFrameRdRecList::MenuRecDelClick()
{
    Commands->DeleteSelected();
}

void TFrameRdRecList::MenuRecReLoadClick()
{
    // Nothing is read when the selected reservation's recorder has no driver.
    if (TGetRd* rd = RecorderWithDriver(SelectedReservePlace().Rd)) rd->GetRecReserveList();
}

void TFrameRdRecList::MenuRdInfoGetClick()
{
    std::weak_ptr<TFrameRdRecList*> self = self_;
    // Every recorder asked in this pass gets the same number, so their answers count as one
    // re-read.
    const int action = ++infoAction_;
    for (int i = 0; i < DM->DataRd->Items.Count(); ++i) {
        TGetRd* rd = RecorderWithDriver(i);
        if (!rd) continue;
        rd->SetOnFinish([self, action](TGetRdStanderd*) {
            if (const auto alive = self.lock()) (*alive)->InfoReady(action);
        });
        rd->GetRdInfo();
    }
}

void TFrameRdRecList::InfoReady(int action)
{
    // The whole option file is saved after each recorder's answer. For example, if re-read 3 has
    // two recorders whose saves fail, the first InfoReady(3) reports and the second finds
    // infoActionTold_ already at 3. The first re-read is numbered 1, so its failure is never
    // mistaken for one already told.
    if (DM->DataRd->SaveInfo()) return;
    // Each recorder's answer saves the whole file; a file that cannot be
    // saved is told once per re-read.
    if (action == infoActionTold_) return;
    infoActionTold_ = action;
    // Not inside the driver's callback: the box opens from the loop.
    posts_.Post([this, text = DM->DataRd->InfoFile.SaveNote()] { ShowMessageDialog(this, TMsgDlgType::Error, text); });
}

void TFrameRdRecList::MenuRdRecSaveClick()
{
    TStringListKey key;
    // The key list collects the reservations of all recorders and is written in one file.
    DM->DataRd->SaveRecReserve(key);
    if (!key.SaveToFile(RecSaveFileName()))
        ShowMessageDialog(this, TMsgDlgType::Error, SaveFailedText(kRecSaveFile, platform::LastFileError()));
}

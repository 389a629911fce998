#include "views/PanelRdList.h"

#include <QVBoxLayout>

#include "platform/Barrier.h"
#include "recorder/DataRd.h"
#include "views/ListCells.h"
#include "views/ListRows.h"

TPanelRdList::TPanelRdList(QWidget* parent) : QWidget(parent), EventRdRec(std::make_unique<TEventRdRec>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView = new TListViewV(this);
    layout->addWidget(ListView);
    ListView->DrawMode = kListViewVDrawOwner;
    ListView->OnDrawCell = [this](platform::TCanvas& c, int col, int row, const platform::TRect& r,
                                  platform::TOwnerDrawState s) { DrawCell(c, col, row, r, s); };
    ListView->OnMouseDown = [this](TListViewV*, Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
        if (OnMouseDown) OnMouseDown(this, b, m, x, y);
    };
    EventRdRec->OnAdd = [this](TEventRdRec*, TDataRdRecReserveItemsEx* list) {
        platform::RunGuarded([&] { AppendRowsOf(*ListView, *list); });
    };
    EventRdRec->OnDelete = [this](TEventRdRec*, TDataRdRecReserveItemsEx* list) {
        platform::RunGuarded([&] { DeleteRowsOf(*ListView, *list); });
    };
    // Cleared: nothing; the rows went with the deletion that comes first.
    SetColumns();
}

TPanelRdList::~TPanelRdList()
{
    EventRdRec.reset();
    delete ListView;
}

void TPanelRdList::SetDataRd(TDataRd* dataRd)
{
    DataRd = dataRd;
    if (EventRdRec->DataRd() != dataRd) EventRdRec->SetDataRd(dataRd);
}

void TPanelRdList::Reload()
{
    ListView->Items.Clear();
    SetColumns();
    FillRows();
}

void TPanelRdList::SetColumns()
{
    ListView->Columns.Clear();
    for (const TRdListColumnDef& def : RdListColumns()) {
        TListViewVColumn* column = ListView->Columns.Add();
        column->SetCaption(def.Caption);
        column->SetWidth(def.Width);
    }
}

void TPanelRdList::FillRows()
{
    ListView->Items.Clear();
    if (!DataRd) return;
    for (int i = 0; i < DataRd->Items.Count(); ++i)
        AppendRowsOf(*ListView, DataRd->Items.GetItem(i)->RecReserve->Items);
}

TDataRdRecReserveItem* TPanelRdList::Reserve(int row) const
{
    if (row < 0 || row >= ListView->Items.Count()) return nullptr;
    return static_cast<TDataRdRecReserveItem*>(ListView->Items.GetItem(row)->Data);
}

void TPanelRdList::DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                            platform::TOwnerDrawState state)
{
    BeginListCell(canvas, rect, state);
    if (const TDataRdRecReserveItem* reserve = Reserve(row)) WriteListCell(canvas, rect, RdListCellText(*reserve, col));
}

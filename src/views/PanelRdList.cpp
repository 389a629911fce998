#include "views/PanelRdList.h"

#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/Barrier.h"
#include "recorder/DataRd.h"
#include "recorder/GetRdStanderd.h"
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
        platform::RunGuarded([&] { ReservesAdded(*list); });
    };
    EventRdRec->OnDelete = [this](TEventRdRec*, TDataRdRecReserveItemsEx* list) {
        platform::RunGuarded([&] { ReservesDeleted(*list); });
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
    for (int r = 0; r < DataRd->Items.Count(); ++r) {
        const TDataRdRecReserveItems& list = DataRd->Items.GetItem(r)->RecReserve->Items;
        for (int i = 0; i < list.Count(); ++i) AppendRow(*list.GetItem(i), {r, i});
    }
}

TDataRdRecReserveItem* TPanelRdList::Reserve(int row) const
{
    const TPanelRdListRow* data = RowOf<TPanelRdListRow>(*ListView, row);
    if (!data || !DataRd || data->Key.Rd < 0 || data->Key.Rd >= DataRd->Items.Count()) return nullptr;
    const TDataRdRecReserveItems& list = DataRd->Items.GetItem(data->Key.Rd)->RecReserve->Items;
    if (data->Key.Index < 0 || data->Key.Index >= list.Count()) return nullptr;
    TDataRdRecReserveItem* live = list.GetItem(data->Key.Index);
    return RdSameListEntry(*live, data->Reserve) ? live : nullptr;
}

const TDataRdRecReserveItem* TPanelRdList::ReserveCopy(int row) const
{
    const TPanelRdListRow* data = RowOf<TPanelRdListRow>(*ListView, row);
    return data ? &data->Reserve : nullptr;
}

TRdListKey TPanelRdList::ReserveKey(int row) const
{
    const TPanelRdListRow* data = RowOf<TPanelRdListRow>(*ListView, row);
    return data ? data->Key : TRdListKey();
}

void TPanelRdList::DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                            platform::TOwnerDrawState state)
{
    BeginListCell(canvas, rect, state);
    if (const TDataRdRecReserveItem* reserve = ReserveCopy(row)) WriteListCell(canvas, rect, RdListCellText(*reserve, col));
}

void TPanelRdList::AppendRow(const TDataRdRecReserveItem& reserve, TRdListKey key)
{
    auto data = std::make_unique<TPanelRdListRow>();
    data->Reserve.Assign(reserve);
    data->Key = key;
    ::AppendRow(*ListView, std::move(data));
}

TRdListKey TPanelRdList::KeyOf(const TDataRdRecReserveItem* reserve) const
{
    if (!DataRd) return {};
    // A reservation just added is the last of its list: looked at first.
    for (int r = 0; r < DataRd->Items.Count(); ++r) {
        const TDataRdRecReserveItems& list = DataRd->Items.GetItem(r)->RecReserve->Items;
        if (list.Count() > 0 && list.GetItem(list.Count() - 1) == reserve) return {r, list.Count() - 1};
    }
    for (int r = 0; r < DataRd->Items.Count(); ++r) {
        const int at = DataRd->Items.GetItem(r)->RecReserve->Items.IndexOf(reserve);
        if (at >= 0) return {r, at};
    }
    return {};
}

void TPanelRdList::ReservesAdded(const TDataRdRecReserveItemsEx& list)
{
    for (int k = 0; k < list.Count(); ++k) {
        const TRdListKey key = KeyOf(list.GetItem(k));
        // A list appends what it adds: no other reservation moved. One not
        // in the set is nothing a row could act on.
        if (key.Rd >= 0) AppendRow(*list.GetItem(k), key);
    }
}

void TPanelRdList::ReservesDeleted(const TDataRdRecReserveItemsEx& list)
{
    if (list.IsEmpty() || !DataRd) return;
    // Per recorder: the reservation leaving at each position (nullptr: none
    // there), and for each position how many leave before it.
    struct TLeaving {
        std::vector<const TDataRdRecReserveItem*> at;
        std::vector<int> before;
        int count = 0;
    };
    const int recorders = DataRd->Items.Count();
    std::vector<TLeaving> leaving(static_cast<size_t>(recorders));
    bool outside = false;
    for (int k = 0; k < list.Count(); ++k) {
        const TRdListKey key = KeyOf(list.GetItem(k));
        if (key.Rd < 0) {
            outside = true;
            continue;
        }
        TLeaving& l = leaving[static_cast<size_t>(key.Rd)];
        l.at.resize(static_cast<size_t>(DataRd->Items.GetItem(key.Rd)->RecReserve->Items.Count()));
        if (!l.at[static_cast<size_t>(key.Index)]) ++l.count;
        l.at[static_cast<size_t>(key.Index)] = list.GetItem(k);
    }
    for (TLeaving& l : leaving) {
        l.before.assign(l.at.size() + 1, 0);
        for (size_t i = 0; i < l.at.size(); ++i) l.before[i + 1] = l.before[i] + (l.at[i] ? 1 : 0);
    }
    for (int i = ListView->Items.Count() - 1; i >= 0; --i) {
        TPanelRdListRow& row = *RowOf<TPanelRdListRow>(*ListView, i);
        TRdListKey& key = row.Key;
        bool drop = false;
        if (key.Rd >= recorders) {
            // A reservation leaving that the set no longer holds: its
            // recorder has left the set (which is being rebuilt or freed),
            // and so has this row's.
            drop = outside;
        } else if (key.Rd >= 0 && leaving[static_cast<size_t>(key.Rd)].count > 0) {
            const TLeaving& l = leaving[static_cast<size_t>(key.Rd)];
            const size_t at = static_cast<size_t>(std::max(key.Index, 0));
            // A whole list leaving takes all its rows, also those whose
            // reservation went unannounced; otherwise the row of a position
            // leaving goes when it shows that reservation, and the later
            // rows of the list move down.
            if (l.count == static_cast<int>(l.at.size()) ||
                (at < l.at.size() && l.at[at] && RdSameListEntry(*l.at[at], row.Reserve)))
                drop = true;
            else
                key.Index -= l.before[std::min(at, l.at.size())];
        }
        if (drop) ListView->Items.Delete(i);
    }
}

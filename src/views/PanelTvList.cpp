#include "views/PanelTvList.h"

#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/DM.h"
#include "app/DataDefine.h"
#include "platform/Barrier.h"
#include "support/Color.h"
#include "tv/DataTvColumn.h"
#include "tv/DataTvSchedule.h"
#include "views/ListCells.h"
#include "views/ListRows.h"

using platform::TCanvas;
using platform::TOwnerDrawState;
using platform::TRect;

namespace {

constexpr int kWheelStep = 6;

// The day column: day and "日(", the weekday in its colour, ")", one after
// the other from Left + 1 at the cell's top, clipped to the cell.
void DrawDayParts(TCanvas& canvas, const TRect& rect, const TDataTvScheduleItem& p, TOwnerDrawState state)
{
    TTvListDayParts parts;
    if (!TvListDayParts(p, parts)) return;
    const bool selected = (state & platform::odSelected) != 0;
    const std::optional<TRect> clip = canvas.ClipRect();
    canvas.SetClipRect(clip ? clip->Intersect(rect) : rect);
    canvas.SetBrushStyle(platform::TBrushStyle::Clear);
    int x = rect.Left + 1;
    const std::pair<const std::string*, TColor> pieces[] = {
        {&parts.Day, clBlack}, {&parts.Weekday, parts.WeekdayColor}, {&parts.Close, clBlack}};
    for (const auto& [text, color] : pieces) {
        canvas.SetFontColor(selected ? clWhite : color);
        canvas.TextOut(x, rect.Top, *text);
        x += canvas.TextWidth(*text);
    }
    canvas.SetClipRect(clip);
}

// Programme records in the order of their station, start and stop (all
// that SameTvListProgramme compares but the title).
bool SlotBefore(const TDataTvScheduleItem& a, const TDataTvScheduleItem& b)
{
    if (a.ChTv != b.ChTv) return a.ChTv < b.ChTv;
    if (a.ChTvEx != b.ChTvEx) return a.ChTvEx < b.ChTvEx;
    const int start = a.Start.Compare(b.Start);
    return start != 0 ? start < 0 : a.Stop.Compare(b.Stop) < 0;
}

}  // namespace

bool SameTvListProgramme(const TDataTvScheduleItem& a, const TDataTvScheduleItem& b)
{
    return a.ChTv == b.ChTv && a.ChTvEx == b.ChTvEx && a.Start.Compare(b.Start) == 0 &&
           a.Stop.Compare(b.Stop) == 0 && a.Title == b.Title;
}

TPanelTvList::TPanelTvList(QWidget* parent)
    : QWidget(parent), EventTvSchedule(std::make_unique<TEventTvSchedule>()),
      EventRdRec(std::make_unique<TEventRdRec>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView = new TListViewV(this);
    layout->addWidget(ListView);
    ListView->DrawMode = kListViewVDrawOwner;
    ListView->WheelStep = kWheelStep;
    ListView->OnDrawCell = [this](TCanvas& c, int col, int row, const TRect& r, TOwnerDrawState s) {
        DrawCell(c, col, row, r, s);
    };

    EventTvSchedule->OnAdd = [this](TEventTvSchedule*, TDataTvScheduleItemsEx* list) {
        platform::RunGuarded([&] { SchedulesAdded(list); });
    };
    EventTvSchedule->OnDelete = [this](TEventTvSchedule*, TDataTvScheduleItemsEx* list) {
        platform::RunGuarded([&] { SchedulesDeleted(list); });
    };
    EventTvSchedule->OnClear = [this](TEventTvSchedule*) { platform::RunGuarded([&] { SchedulesCleared(); }); };
    auto changed = [this] { platform::RunGuarded([&] { ReservesChanged(); }); };
    EventRdRec->OnAdd = [changed](TEventRdRec*, TDataRdRecReserveItemsEx*) { changed(); };
    EventRdRec->OnDelete = [changed](TEventRdRec*, TDataRdRecReserveItemsEx*) { changed(); };
    EventRdRec->OnClear = [changed](TEventRdRec*) { changed(); };

    if (DM) {
        EventTvSchedule->SetSchedule(DM->TvSchedule.get());
        EventRdRec->SetDataRd(DM->DataRd.get());
    }
    Reload();
}

TPanelTvList::~TPanelTvList()
{
    EventRdRec.reset();
    EventTvSchedule.reset();
    delete ListView;
}

void TPanelTvList::ReloadColumns()
{
    // The header is laid out once, after the last column (define.ini may
    // hold any number of them).
    TListViewVColumnsUpdate update(ListView->Columns);
    ListView->Columns.Clear();
    if (!DM || !DM->Define) return;
    const TDataTvColumnItems& defs = DM->Define->TvColumn.Items;
    for (int i = 0; i < defs.Count(); ++i) {
        const TDataTvColumnItem* def = defs.GetItem(i);
        TListViewVColumn* column = ListView->Columns.Add();
        column->Tag = def->Mode;
        column->SetCaption(def->Caption);
        // A width from the file is kept within what a screen can show, so
        // the header's sums of widths stay far from the int range.
        column->SetWidth(std::clamp(def->Width, 0, kMaxColumnWidth));
    }
}

void TPanelTvList::Reload()
{
    ListView->Items.Clear();
    if (TDataTvSchedule* store = Store())
        for (int i = 0; i < store->Items.Count(); ++i) AppendRow(*store->Items.GetItem(i), i);
}

void TPanelTvList::GoToTime(const TDateTimeCtrl& dateTime)
{
    for (int i = 0; i < ListView->Items.Count(); ++i) {
        if (ProgrammeCopy(i)->Start.Compare(dateTime) >= 0) {
            ListView->SetItemIndex(i);
            return;
        }
    }
}

TDataTvScheduleItem* TPanelTvList::Programme(int row) const
{
    TPanelTvListRow* data = RowOf<TPanelTvListRow>(*ListView, row);
    const TDataTvSchedule* store = Store();
    if (!data || !store) return nullptr;
    const TDataTvScheduleItemsPlus& items = store->Items;
    if (data->StoreIndex >= 0 && data->StoreIndex < items.Count()) {
        TDataTvScheduleItem* there = items.GetItem(data->StoreIndex);
        if (SameTvListProgramme(*there, data->Programme)) return there;
    }
    return FindStored(data->Programme, &data->StoreIndex);
}

const TDataTvScheduleItem* TPanelTvList::ProgrammeCopy(int row) const
{
    const TPanelTvListRow* data = RowOf<TPanelTvListRow>(*ListView, row);
    return data ? &data->Programme : nullptr;
}

TDataTvScheduleItem* TPanelTvList::FindStored(const TDataTvScheduleItem& copy, int* index) const
{
    int at = -1;
    TDataTvScheduleItem* found = nullptr;
    if (const TDataTvSchedule* store = Store()) {
        const TDataTvScheduleItemsPlus& items = store->Items;
        if (copy.Start.Compare(copy.Stop) < 0) {
            // Stored, the programme is the first one in store order that
            // its copy overlaps: one stored earlier that it overlaps would
            // have kept it out of the store.
            at = items.IndexOfOverlap(copy);
            if (at >= 0 && !SameTvListProgramme(*items.GetItem(at), copy)) at = -1;
        } else {
            for (int i = 0; i < items.Count() && at < 0; ++i)
                if (SameTvListProgramme(*items.GetItem(i), copy)) at = i;
        }
        if (at >= 0) found = items.GetItem(at);
    }
    if (index) *index = at;
    return found;
}

bool TPanelTvList::Reserved(int row)
{
    const TPanelTvListRow* data = RowOf<TPanelTvListRow>(*ListView, row);
    if (!data) return false;
    const bool marked = DM && DM->GetRdRecReserves(ReserveHits, data->Programme);
    ReserveHits.Clear();
    return marked;
}

void TPanelTvList::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TOwnerDrawState state)
{
    BeginListCell(canvas, rect, state);
    const TDataTvScheduleItem* p = ProgrammeCopy(row);
    if (!p) return;
    const int mode = ListView->Columns.GetItem(col)->Tag;
    switch (mode & 0x7F) {
    case tlcReserve:
        canvas.SetFontColor(clRed);
        WriteListCell(canvas, rect, TvListCellText(*p, mode, Reserved(row)));
        break;
    case tlcStatus: p->Status.DrawMarks(canvas, rect, 1, 1, state); break;
    case tlcDate: DrawDayParts(canvas, rect, *p, state); break;
    default: WriteListCell(canvas, rect, TvListCellText(*p, mode, false)); break;
    }
}

void TPanelTvList::AppendRow(const TDataTvScheduleItem& programme, int storeIndex)
{
    auto data = std::make_unique<TPanelTvListRow>();
    data->Programme.Assign(programme);
    data->Programme.Schedule = Store();
    data->StoreIndex = storeIndex;
    ::AppendRow(*ListView, std::move(data));
}

void TPanelTvList::SchedulesAdded(TDataTvScheduleItemsEx* list)
{
    // A batch taken in is the end of the store, in order.
    const TDataTvSchedule* store = Store();
    const int first = store ? store->Items.Count() - list->Count() : 0;
    for (int k = 0; k < list->Count(); ++k) {
        const TDataTvScheduleItem* p = list->GetItem(k);
        const int at = first + k;
        AppendRow(*p, store && at >= 0 && at < store->Items.Count() && store->Items.GetItem(at) == p ? at : -1);
    }
}

void TPanelTvList::SchedulesDeleted(TDataTvScheduleItemsEx* list)
{
    // The store positions leaving, while the programmes are still there.
    std::vector<int> positions;
    if (const TDataTvSchedule* store = Store())
        for (int k = 0; k < list->Count(); ++k) {
            const int at = store->Items.IndexOf(list->GetItem(k));
            if (at >= 0) positions.push_back(at);
        }
    std::sort(positions.begin(), positions.end());
    // One row per programme leaving, found by what it is: the programmes
    // sorted by slot (station, start, stop), each one taken by the first
    // row it matches. The rows follow store order, and what the store drops
    // is mostly its oldest programmes, near the front: the rows are
    // searched from the first.
    std::vector<const TDataTvScheduleItem*> leaving(list->begin(), list->end());
    const auto bySlot = [](const TDataTvScheduleItem* a, const TDataTvScheduleItem* b) { return SlotBefore(*a, *b); };
    std::sort(leaving.begin(), leaving.end(), bySlot);
    std::vector<char> taken(leaving.size(), 0);
    std::vector<int> rows;
    for (int i = 0; i < ListView->Items.Count() && rows.size() < leaving.size(); ++i) {
        const TDataTvScheduleItem* copy = ProgrammeCopy(i);
        auto gone = std::lower_bound(leaving.begin(), leaving.end(), copy, bySlot);
        for (; gone != leaving.end() && !SlotBefore(*copy, **gone); ++gone) {
            const size_t k = static_cast<size_t>(gone - leaving.begin());
            if (taken[k] || !SameTvListProgramme(**gone, *copy)) continue;
            taken[k] = 1;
            rows.push_back(i);
            break;
        }
    }
    ListView->Items.DeleteRows(rows);
    // The later programmes move down in the store.
    if (positions.empty()) return;
    for (int i = 0; i < ListView->Items.Count(); ++i) {
        int& at = RowOf<TPanelTvListRow>(*ListView, i)->StoreIndex;
        if (at > positions.front())
            at -= static_cast<int>(std::lower_bound(positions.begin(), positions.end(), at) - positions.begin());
    }
}

void TPanelTvList::SchedulesCleared()
{
    ListView->Items.Clear();
}

void TPanelTvList::ReservesChanged()
{
    ListView->RowsChanged();
}

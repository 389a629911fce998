#include "views/PanelTvList.h"

#include <QVBoxLayout>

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

}  // namespace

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
    ListView->Columns.Clear();
    if (!DM || !DM->Define) return;
    const TDataTvColumnItems& defs = DM->Define->TvColumn.Items;
    for (int i = 0; i < defs.Count(); ++i) {
        const TDataTvColumnItem* def = defs.GetItem(i);
        TListViewVColumn* column = ListView->Columns.Add();
        column->Tag = def->Mode;
        column->SetCaption(def->Caption);
        column->SetWidth(def->Width);
    }
}

void TPanelTvList::Reload()
{
    ListView->Items.Clear();
    marks_.clear();
    TDataTvSchedule* store = EventTvSchedule->Schedule();
    if (store) AppendRowsOf(*ListView, store->Items);
}

void TPanelTvList::GoToTime(const TDateTimeCtrl& dateTime)
{
    for (int i = 0; i < ListView->Items.Count(); ++i) {
        if (Programme(i)->Start.Compare(dateTime) >= 0) {
            ListView->SetItemIndex(i);
            return;
        }
    }
}

TDataTvScheduleItem* TPanelTvList::Programme(int row) const
{
    if (row < 0 || row >= ListView->Items.Count()) return nullptr;
    return static_cast<TDataTvScheduleItem*>(ListView->Items.GetItem(row)->Data);
}

bool TPanelTvList::Reserved(const TDataTvScheduleItem* programme)
{
    const auto known = marks_.find(programme);
    if (known != marks_.end()) return known->second;
    const bool reserved = DM && DM->GetRdRecReserves(ReserveHits, *programme);
    ReserveHits.Clear();
    marks_.emplace(programme, reserved);
    return reserved;
}

void TPanelTvList::DrawCell(TCanvas& canvas, int col, int row, const TRect& rect, TOwnerDrawState state)
{
    BeginListCell(canvas, rect, state);
    const TDataTvScheduleItem* p = Programme(row);
    if (!p) return;
    const int mode = ListView->Columns.GetItem(col)->Tag;
    switch (mode & 0x7F) {
    case tlcReserve:
        canvas.SetFontColor(clRed);
        WriteListCell(canvas, rect, TvListCellText(*p, mode, Reserved(p)));
        break;
    case tlcStatus: p->Status.DrawMarks(canvas, rect, 1, 1, state); break;
    case tlcDate: DrawDayParts(canvas, rect, *p, state); break;
    default: WriteListCell(canvas, rect, TvListCellText(*p, mode, false)); break;
    }
}

void TPanelTvList::SchedulesAdded(TDataTvScheduleItemsEx* list)
{
    AppendRowsOf(*ListView, *list);
}

void TPanelTvList::SchedulesDeleted(TDataTvScheduleItemsEx* list)
{
    // A freed programme's address may come back for a new one.
    for (int i = 0; i < list->Count(); ++i) marks_.erase(list->GetItem(i));
    DeleteRowsOf(*ListView, *list);
}

void TPanelTvList::SchedulesCleared()
{
    marks_.clear();
    ListView->Items.Clear();
}

void TPanelTvList::ReservesChanged()
{
    marks_.clear();
    ListView->RowsChanged();
}

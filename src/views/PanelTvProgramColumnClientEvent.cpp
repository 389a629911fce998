/*
 * Keeps the grid body in step with the model root. Four adapters pass additions, deletions and
 * clears of programmes and reservations into the grid data, and pass cursor moves into repaints.
 * Store notifications run guarded, so a handler that throws ends only its own call, while cursor
 * changes just call update. Added programmes repaint only when one of them meets the visible
 * window, deletions always repaint, and a full clear rebuilds because every placed cell is then
 * stale. The highlight drawn on each paint comes from the model root's two cursors.
 */
#include "views/PanelTvProgramColumnClientEvent.h"

#include "app/DM.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "platform/Barrier.h"
#include "recorder/DataRd.h"
#include "tv/DataTvSchedule.h"
#include "views/EventCursorRd.h"
#include "views/EventCursorTv.h"
#include "views/EventRdRec.h"
#include "views/EventTvSchedule.h"
#include "views/PanelTvProgramColumnData.h"

TPanelTvProgramColumnClientEvent::TPanelTvProgramColumnClientEvent(QWidget* parent)
    : TPanelTvProgramColumnClient(parent),
      EventTvSchedule(std::make_unique<TEventTvSchedule>()),
      EventRdRec(std::make_unique<TEventRdRec>()),
      EventCursorTv(std::make_unique<TEventCursorTv>()),
      EventCursorRd(std::make_unique<TEventCursorRd>())
{
    // A handler that throws ends its own notification only.
    auto guarded = [](auto fn) { platform::RunGuarded(fn); };
    EventTvSchedule->OnAdd = [=](TEventTvSchedule*, TDataTvScheduleItemsEx* l) { guarded([=] { SchedulesAdded(l); }); };
    EventTvSchedule->OnDelete = [=](TEventTvSchedule*, TDataTvScheduleItemsEx* l) { guarded([=] { SchedulesDeleted(l); }); };
    EventTvSchedule->OnClear = [=](TEventTvSchedule*) { guarded([=] { SchedulesCleared(); }); };
    EventRdRec->OnAdd = [=](TEventRdRec*, TDataRdRecReserveItemsEx* l) { guarded([=] { RecReservesAdded(l); }); };
    EventRdRec->OnDelete = [=](TEventRdRec*, TDataRdRecReserveItemsEx* l) { guarded([=] { RecReservesDeleted(l); }); };
    EventRdRec->OnClear = [=](TEventRdRec*) { guarded([=] { RecReservesCleared(); }); };
    EventCursorTv->OnChange = [=](TEventCursorTv*) { update(); };
    EventCursorRd->OnChange = [=](TEventCursorRd*) { update(); };
    // Without a model root the handlers are set but no adapter is attached, so nothing ever calls
    // them.
    if (!DM) return;
    EventTvSchedule->SetSchedule(DM->TvSchedule.get());
    EventRdRec->SetDataRd(DM->DataRd.get());
    EventCursorTv->SetCursor(DM->CursorTv.get());
    EventCursorRd->SetCursor(DM->CursorRd.get());
}

TPanelTvProgramColumnClientEvent::~TPanelTvProgramColumnClientEvent()
{
    // The handlers capture this, so releasing the adapters first, in the body, ends any
    // notification into the widget before the rest of it is torn down.
    EventCursorRd.reset();
    EventCursorTv.reset();
    EventRdRec.reset();
    EventTvSchedule.reset();
}

void TPanelTvProgramColumnClientEvent::SchedulesAdded(TDataTvScheduleItemsEx* list)
{
    if (!Data() || !list) return;
    Data()->AddSchedules(*list);
    // One visible newcomer is enough for a repaint; programmes wholly outside the window change
    // nothing on screen, though they still join the grid data.
    for (const TDataTvScheduleItem* s : *list) {
        if (IsVisible(*s)) {
            update();
            break;
        }
    }
}

void TPanelTvProgramColumnClientEvent::SchedulesDeleted(TDataTvScheduleItemsEx* list)
{
    if (!Data() || !list) return;
    Data()->RemoveSchedules(*list);
    // There is no visibility test here: a removed programme may have been on screen, so the body
    // always repaints.
    update();
}

void TPanelTvProgramColumnClientEvent::SchedulesCleared()
{
    if (!Data()) return;
    Data()->Clear();
    // Rebuild rather than update, so every placed cell is marked stale before the next paint.
    Rebuild();
}

void TPanelTvProgramColumnClientEvent::RecReservesAdded(TDataRdRecReserveItemsEx* list)
{
    if (!Data() || !list) return;
    Data()->AddRecReserves(*list);
    update();
}

void TPanelTvProgramColumnClientEvent::RecReservesDeleted(TDataRdRecReserveItemsEx* list)
{
    if (!Data() || !list) return;
    Data()->RemoveRecReserves(*list);
    update();
}

void TPanelTvProgramColumnClientEvent::RecReservesCleared()
{
    // One recorder's list was cleared: its reservations left the grid data
    // with the deletion that comes first; the other recorders' stay.
    if (!Data()) return;
    update();
}

void TPanelTvProgramColumnClientEvent::DrawSelection(platform::TCanvas& canvas)
{
    // A missing cursor passes null, so DrawHighlight gets only what is actually selected.
    if (!DM) return;
    DrawHighlight(canvas, DM->CursorTv ? DM->CursorTv->Item : nullptr, DM->CursorRd ? DM->CursorRd->Item : nullptr);
}

#pragma once
// The grid body bound to the model root: it keeps the grid data in step
// with the programme store and the recorder set, repaints on their changes
// and on every change of selection, and highlights the selected
// reservation or programme.
#include <memory>

#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvScheduleItem.h"
#include "views/PanelTvProgramColumnClient.h"

class TEventCursorRd;
class TEventCursorTv;
class TEventRdRec;
class TEventTvSchedule;

class TPanelTvProgramColumnClientEvent : public TPanelTvProgramColumnClient {
public:
    // Attaches the four adapters to the model root's store, recorder set
    // and cursors (when there is a model root).
    explicit TPanelTvProgramColumnClientEvent(QWidget* parent = nullptr);
    // Frees the adapters: reservation cursor, programme cursor, recorder
    // set, programme store.
    ~TPanelTvProgramColumnClientEvent() override;

    std::unique_ptr<TEventTvSchedule> EventTvSchedule;
    std::unique_ptr<TEventRdRec> EventRdRec;
    std::unique_ptr<TEventCursorTv> EventCursorTv;
    std::unique_ptr<TEventCursorRd> EventCursorRd;

protected:
    void DrawSelection(platform::TCanvas& canvas) override;

private:
    void SchedulesAdded(TDataTvScheduleItemsEx* list);
    void SchedulesDeleted(TDataTvScheduleItemsEx* list);
    void SchedulesCleared();
    void RecReservesAdded(TDataRdRecReserveItemsEx* list);
    void RecReservesDeleted(TDataRdRecReserveItemsEx* list);
    void RecReservesCleared();
};

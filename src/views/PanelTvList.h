#pragma once
// The programme list: one row per stored programme, in the order the
// programmes reached the store, with the columns of the list-column
// definitions; kept in step with the programme store. The reservation-mark
// column asks the model which reservations cover a programme and keeps the
// answer per programme until the recorder set changes.
#include <QWidget>

#include <memory>
#include <unordered_map>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvScheduleItem.h"
#include "views/EventRdRec.h"
#include "views/EventTvSchedule.h"
#include "views/ListViewV.h"

class TDateTimeCtrl;

class TPanelTvList : public QWidget {
public:
    // Follows the model root's store (DM) from the start and lists what it
    // already holds.
    explicit TPanelTvList(QWidget* parent = nullptr);
    // Leaves the model's senders first, then frees the list.
    ~TPanelTvList() override;

    std::unique_ptr<TEventTvSchedule> EventTvSchedule;   // the programme store
    TListViewV* ListView;                                 // fills the panel, owner-drawn, wheel step 6
    TDataRdRecReserveItemsEx ReserveHits;                 // reused by the mark column
    std::unique_ptr<TEventRdRec> EventRdRec;             // the recorder set, for the mark column

    // The columns afresh from the definitions' list columns (Tag = Mode);
    // the rows stay.
    void ReloadColumns();
    // The rows afresh: every stored programme in store order.
    void Reload();
    // Selects and shows the first row whose programme starts at or after
    // dateTime; nothing changes when there is none.
    void GoToTime(const TDateTimeCtrl& dateTime);
    // The programme of a row (nullptr for a row outside the list).
    TDataTvScheduleItem* Programme(int row) const;
    // Whether a reservation of any recorder covers the programme (kept
    // until the recorder set or the programme changes).
    bool Reserved(const TDataTvScheduleItem* programme);

private:
    void DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                  platform::TOwnerDrawState state);
    void SchedulesAdded(TDataTvScheduleItemsEx* list);
    void SchedulesDeleted(TDataTvScheduleItemsEx* list);
    void SchedulesCleared();
    void ReservesChanged();

    std::unordered_map<const TDataTvScheduleItem*, bool> marks_;
};

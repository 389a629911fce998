#pragma once
// The programme list: one row per stored programme, in the order the
// programmes reached the store, with the columns of the list-column
// definitions; kept in step with the programme store. Each row holds a copy
// of its programme and is painted from it alone; the live programme is
// found again through the store, by what it is (station, start, stop,
// title), and is nullptr once it is gone. The reservation-mark column asks
// the model which reservations cover a row's programme each time the cell
// is drawn: the answer also hangs on the recorders' option lists and channel
// maps, which change without a notification; the list repaints when the
// recorder set's lists change.
#include <QWidget>

#include <cstdint>
#include <memory>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvScheduleItem.h"
#include "views/EventRdRec.h"
#include "views/EventTvSchedule.h"
#include "views/ListViewV.h"

class TDataTvSchedule;
class TDateTimeCtrl;

// Whether two programme records are the same programme: station (ChTv,
// ChTvEx), start, stop and title alike.
bool SameTvListProgramme(const TDataTvScheduleItem& a, const TDataTvScheduleItem& b);

// What a row of the programme list holds.
class TPanelTvListRow : public TListViewVItemData {
public:
    // A copy of the programme (Assign), its Schedule the store it came
    // from, so that its station is found as for the stored one.
    TDataTvScheduleItem Programme;
    // Where the programme was in the store when last seen, looked at first
    // when the live programme is asked for; -1: not known.
    int StoreIndex = -1;
};

class TPanelTvList : public QWidget {
public:
    // Follows the model root's store (DM) from the start and lists what it
    // already holds.
    explicit TPanelTvList(QWidget* parent = nullptr);
    // The widest a column of the definitions is shown; a wider or negative
    // width from the file is brought within 0..this.
    static constexpr int kMaxColumnWidth = 4096;
    // Leaves the model's senders first, then frees the list.
    ~TPanelTvList() override;

    std::unique_ptr<TEventTvSchedule> EventTvSchedule;   // the programme store
    TListViewV* ListView;                                 // fills the panel, owner-drawn, wheel step 6
    TDataRdRecReserveItemsEx ReserveHits;                 // reused by the mark column
    std::unique_ptr<TEventRdRec> EventRdRec;             // the recorder set, for the mark column

    // The columns afresh from the definitions' list columns (Tag = Mode);
    // the rows stay.
    void ReloadColumns();
    // The rows afresh: a copy of every stored programme, in store order.
    void Reload();
    // Selects and shows the first row whose programme starts at or after
    // dateTime; nothing changes when there is none.
    void GoToTime(const TDateTimeCtrl& dateTime);
    // The live programme of a row, found in the store the panel follows:
    // the stored programme that is the same programme as the row's copy
    // (at the row's StoreIndex, else through FindStored); nullptr when it
    // is gone, or for a row outside the list.
    TDataTvScheduleItem* Programme(int row) const;
    // The row's copy of its programme, as it is painted (nullptr for a row
    // outside the list).
    const TDataTvScheduleItem* ProgrammeCopy(int row) const;
    // The stored programme that is the same programme as copy, or nullptr:
    // by the store's station index, except for a programme whose start is
    // not before its stop, which the index leaves out and which is looked
    // for programme by programme. *index: its position in the store.
    TDataTvScheduleItem* FindStored(const TDataTvScheduleItem& copy, int* index = nullptr) const;
    // Whether a reservation of any recorder covers the row's programme, asked
    // of the model now; false outside the list.
    bool Reserved(int row);

private:
    void DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                  platform::TOwnerDrawState state);
    void AppendRow(const TDataTvScheduleItem& programme, int storeIndex);
    void SchedulesAdded(TDataTvScheduleItemsEx* list);
    void SchedulesDeleted(TDataTvScheduleItemsEx* list);
    void SchedulesCleared();
    void ReservesChanged();
    TDataTvSchedule* Store() const { return EventTvSchedule->Schedule(); }
};

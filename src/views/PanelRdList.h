#pragma once
// The reservation list: one row per reservation of every recorder, seven
// fixed columns, kept in step with the recorder set. Each row holds a copy
// of its reservation, painted from it alone, and its place in the set (the
// recorder and the position in that recorder's list); the live reservation
// is the one at that place while it still agrees with the copy in what a
// recorder's list shows, and nullptr otherwise, so that a command never
// acts on a reservation other than the one on the row.
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserve.h"
#include "views/EventRdRec.h"
#include "views/ListViewV.h"

class TDataRd;

// Where a reservation is in the recorder set: the recorder's index in
// TDataRd::Items and the position in its reservation list (the index the
// recorder's driver takes). -1, -1: nowhere.
struct TRdListKey {
    int Rd = -1;
    int Index = -1;
    bool operator==(const TRdListKey& other) const { return Rd == other.Rd && Index == other.Index; }
};

// What a row of the reservation list holds.
class TPanelRdListRow : public TListViewVItemData {
public:
    TDataRdRecReserveItem Reserve;   // a copy (Assign)
    TRdListKey Key;
};

class TPanelRdList : public QWidget {
public:
    explicit TPanelRdList(QWidget* parent = nullptr);
    // Leaves the recorder set first, then frees the list.
    ~TPanelRdList() override;

    using TMouseEvent = std::function<void(TPanelRdList* sender, Qt::MouseButton button,
                                           Qt::KeyboardModifiers shift, int x, int y)>;

    TListViewV* ListView;                       // fills the panel, owner-drawn
    std::unique_ptr<TEventRdRec> EventRdRec;    // attached by SetDataRd
    TDataRd* DataRd = nullptr;                  // not owned
    // A press on the list, after the row under the pointer was selected
    // (the point in the list's coordinates).
    TMouseEvent OnMouseDown;

    // Follows dataRd from now on (a set given before is left).
    void SetDataRd(TDataRd* dataRd);
    // The columns afresh, then the rows.
    void Reload();
    void SetColumns();
    // One row per reservation of every recorder, in recorder and list order.
    void FillRows();
    // The selected row, -1 for none.
    int GetItemIndex() const { return ListView->GetItemIndex(); }
    // The live reservation of a row: the one at the row's key in DataRd
    // when it agrees with the row's copy in what a recorder's list shows
    // (RdSameListEntry: execution, title, channel, start and stop with the
    // repeat mode, encoder); nullptr when it does not, when the key is
    // outside the set, or for a row outside the list.
    TDataRdRecReserveItem* Reserve(int row) const;
    // The row's copy of its reservation, as it is painted (nullptr for a
    // row outside the list).
    const TDataRdRecReserveItem* ReserveCopy(int row) const;
    // The row's key (-1, -1 for a row outside the list).
    TRdListKey ReserveKey(int row) const;

private:
    void DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                  platform::TOwnerDrawState state);
    void AppendRow(const TDataRdRecReserveItem& reserve, TRdListKey key);
    void ReservesAdded(const TDataRdRecReserveItemsEx& list);
    void ReservesDeleted(const TDataRdRecReserveItemsEx& list);
    // The key of a reservation held by the set, or -1, -1.
    TRdListKey KeyOf(const TDataRdRecReserveItem* reserve) const;
};

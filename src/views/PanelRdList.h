#pragma once
// The reservation list: one row per reservation of every recorder, seven
// fixed columns, kept in step with the recorder set.
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserve.h"
#include "views/EventRdRec.h"
#include "views/ListViewV.h"

class TDataRd;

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
    // The reservation of a row (nullptr for a row outside the list).
    TDataRdRecReserveItem* Reserve(int row) const;

private:
    void DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                  platform::TOwnerDrawState state);
};

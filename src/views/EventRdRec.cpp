#include "views/EventRdRec.h"

#include "app/DM.h"
#include "app/DataCursorRd.h"
#include "recorder/DataRd.h"

TEventRdRec::~TEventRdRec() = default;

void TEventRdRec::SetDataRd(TDataRd* dataRd)
{
    dataRd_ = dataRd;
    if (dataRd)
        Attach(dataRd->EventAdded, dataRd->EventDeleted, dataRd->EventCleared);
    else
        Detach();
}

void TEventRdRec::HandleCleared()
{
    // The model root already clears the cursor when its reservation leaves;
    // resetting it here as well keeps every view's OnClear free of a cursor
    // that points into the cleared list.
    if (DM && DM->CursorRd) DM->CursorRd->SetItem(nullptr);
    TEventBatches::HandleCleared();
}

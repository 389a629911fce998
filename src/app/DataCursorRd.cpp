/*
 * Selects a reservation, then notifies receivers even when it is already selected.
 */
#include "app/DataCursorRd.h"

void TDataCursorRd::SetItem(TDataRdRecReserveItem* item)
{
    Item = item;
    Changed();
}

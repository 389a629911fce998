/*
 * Selects a programme, then notifies receivers even when it is already selected.
 */
#include "app/DataCursorTv.h"

void TDataCursorTv::SetItem(TDataTvScheduleItem* item)
{
    Item = item;
    Changed();
}

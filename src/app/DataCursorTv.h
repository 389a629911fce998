#pragma once
// The selected programme. It belongs to the programme store; the model root
// clears the cursor when the store deletes that programme or is cleared.
#include "app/DataCursor.h"

class TDataTvScheduleItem;

class TDataCursorTv : public TDataCursor<TDataTvScheduleItem> {};

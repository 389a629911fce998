#pragma once
// The selected reservation. It belongs to its recorder's list; the model
// root clears the cursor when that reservation leaves the recorder set.
#include "app/DataCursor.h"

class TDataRdRecReserveItem;

class TDataCursorRd : public TDataCursor<TDataRdRecReserveItem> {};

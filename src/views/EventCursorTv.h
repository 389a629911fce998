#pragma once
// Follows the programme cursor (the selected programme).
#include "app/DataCursorTv.h"
#include "views/EventCursor.h"

class TEventCursorTv : public TEventCursor<TEventCursorTv, TDataCursorTv> {};

#pragma once
// Follows the reservation cursor (the selected reservation).
#include "app/DataCursorRd.h"
#include "views/EventCursor.h"

class TEventCursorRd : public TEventCursor<TEventCursorRd, TDataCursorRd> {};

#pragma once
// The road of a write (or of the read before a change) to a recorder that
// does not end as asked: every add, change, delete and change's detail read
// the windows start goes through StartRdRequest, which gives the driver's
// one-shot OnError a report. The report is posted to the event loop (never
// shown inside the driver's callback) and opens there as a warning box that
// names the recorder, the request and what happened. A request the
// recorder's driver cannot carry out at all (the RD-XS48 driver only reads)
// is told at once, and no handler is left on the driver for the operation
// after it.
#include <functional>
#include <string>

#include "recorder/GetRdStanderd.h"

class QWidget;
class TGetRd;

enum class TRdRecRequest {
    Add,      // a new booking
    Detail,   // the read that opens the editor of a change
    Change,
    Delete,
};

// The text of the box for request on the recorder named recorder (Shift_JIS)
// from the driver's failure: a write whose answer never came is told as one
// that may have been carried out, a write that was answered as one that was
// made, and every other failure as one that wrote nothing, with its reason
// (the credentials refused, the error number of a failed exchange, the
// replayed page file that could not be read and why).
std::string RdRecFailureText(TRdRecRequest request, const std::string& recorder, const TRdFailure& failure);
// The text of the box for a request the recorder's driver does not carry out;
// model is the recorder's model name.
std::string RdRecUnsupportedText(TRdRecRequest request, const std::string& recorder, const std::string& model);

// Gives rd's driver finish (may be empty) and a failure report as the
// handlers of the operation started next, then start(rd), which must start
// that operation. The boxes' parent is owner while it lives. Gives whether
// the operation started; when it did not, both handlers are taken back off
// the driver and the user is told.
bool StartRdRequest(TGetRd& rd, TRdRecRequest request, QWidget* owner, TGetRdFinishEvent finish,
                    const std::function<void(TGetRd&)>& start);

#pragma once
// The recorder web driver. Every recorder operation (read the reservation
// list, read one entry with the recorder's option lists, add, change,
// delete) is a fixed list of steps; each step sends one HTTP request to the
// recorder and parses the answer before the next step starts. The drivers
// of the two recorder generations (GetRdX5.h, GetRdXD91.h) give the
// requests and parsers of the steps; this class runs the steps, retries
// failed requests, captures pages into the recorder's dump folder and, with
// the replay switch on, reads them back from its replay folder instead of
// asking the recorder.
//
// Rules the step machine keeps:
//  - Starting an operation while another runs abandons the running one: its
//    request is dropped and nothing of it arrives afterwards.
//  - A failed request is sent again at most twice per operation (the
//    retries are shared by all steps of the operation). A step that writes
//    to the recorder (add, change, delete) is never sent a second time once
//    its request may have reached the recorder: only a failure before the
//    connection was made is retried.
//  - A list read whose page is not a reservation list (a busy notice, an
//    error page) fails the operation and leaves the reservation list as it
//    was; it is never read as an empty list. After a write step was
//    answered, the list read that follows it fails with kRdErrorListNotRead
//    (a page that is no list, or a request that still fails after its
//    retries): the write is not reported as one that was never made.
//  - An operation on entry Index (detail read, change, delete) copies the
//    entry's list-level fields before the list is read again; after the
//    re-read it works on the entry that still matches that copy (the one at
//    Index, or the single matching one elsewhere) and fails when there is
//    none or more than one.
//  - Before a write the recorder's page is checked, so that the write lands
//    on the entry asked for: the entry form an add opens must be a blank
//    entry; the entry page a change or delete selected must show the copied
//    entry (the fields the generation's page gives). A change reads that
//    page only for the check: the working reservation keeps the caller's
//    edits and the option set is left as it is.
//  - A detail read of an entry checks its entry page the same way before it
//    reads it: a page of another entry fills neither the working
//    reservation nor the option set, and the read fails. (What it reads is
//    what the editor shows and a later change posts.)
//  - OnFinish and OnError are one-shot and belong to the operation started
//    next: starting it takes both (and clears them for the one after), so an
//    abandoned operation's handlers are dropped with it and never called for
//    another. Both are cleared before either is called, when the operation
//    finishes or fails, so a handler may start the next operation with
//    handlers of its own.
//  - A replayed page file that cannot be read fails the operation with
//    kRdErrorReplayMissing and is told once: by the operation's OnError
//    (LastFailure names the file and why), or, when the operation has no
//    OnError, through platform::ReportException.
//  - Every answer, replayed pages included, arrives from the event loop,
//    never inside the call that started the operation; nothing arrives
//    after the driver is destroyed.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dispatch.h"
#include "recorder/DataConfigRd.h"
#include "recorder/DataDefineRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "support/StringListEx.h"

class TWinSockHttpVClient;

// The step codes.
enum TRdStep : std::uint8_t {
    rsNone = 0,
    rsFrameCheck = 1,          // read the frame page, learn the page id
    rsRecReserveList = 2,      // read the reservation list
    rsSelectReserve = 3,       // select entry ReserveIndex (X5 generation)
    rsRecReserveDetail = 4,    // read the entry page into RecReserveItem and Info
    rsOpenEntryForm = 5,       // request the entry page, not parsed
    rsAddRecReserve = 6,       // post RecReserveItem as a new entry
    rsNotifyReserveItem = 7,   // reserved, listed by no operation
    rsChangeRecReserve = 8,    // post RecReserveItem over the selected entry
    rsDeleteRecReserve = 9,    // delete the selected entry
    rsSelectNewEntry = 10,     // no request: ReserveIndex := number of reservations
    rsSelectReserveById = 11,  // select an entry by id and position (XD91 generation)
};

// The page file name of a step for page capture and replay ("" for steps
// without one). Shift_JIS.
std::string RdStepPageName(int step);

// The step codes of the running operation.
class TGetRdProcItems {
public:
    void SetItems(std::initializer_list<std::uint8_t> codes) { items_.assign(codes); }
    void SetItems(const std::vector<std::uint8_t>& codes) { items_ = codes; }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // The code at index; rsNone outside the list.
    std::uint8_t GetItem(int index) const
    {
        return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : std::uint8_t(rsNone);
    }

private:
    std::vector<std::uint8_t> items_;
};

// What an entry page shows of an entry's list-level fields, read for the
// checks before a write. The fields a generation's page does not give are
// marked as not shown and not compared.
struct TRdShownEntry {
    bool IsEntryPage = false;     // the page is an entry page at all
    std::string Title;
    bool ShowsSchedule = false;   // the page gives the date and the times
    int Mode = -1;                // repeat mode 0..11; -1 when the page holds no date
    int Year = 0, Month = 0, Day = 0;
    int StartHour = -1, StartMinute = -1, StopHour = -1, StopMinute = -1;
    bool ShowsChannel = false;    // the page gives the channel
    std::string Channel;          // the channel as the list page shows it
};

// A new, empty entry: an entry page without a title and without a date (a
// real one-time date or a repeat mode).
bool RdIsBlankEntry(const TRdShownEntry& shown);
// The entry page shows entry: the same title (without "<br>"), and where
// the page gives them the same date or repeat mode, start, stop and channel.
bool RdShowsEntry(const TRdShownEntry& shown, const TDataRdRecReserveItem& entry);

class TGetRdStanderd;
using TGetRdFinishEvent = std::function<void(TGetRdStanderd* sender)>;
using TGetRdErrorEvent = std::function<void(TGetRdStanderd* sender, int code)>;

// The codes OnError carries besides the network's error numbers.
// -1: the entry no longer matches, or several do; or a page is not what the
//     step needs (a list page without its rows, an add's entry form that is
//     not blank, an entry page that shows another entry), before any write
//     step was answered. Nothing is written, and a detail read fills neither
//     the working reservation nor the option set from the page.
constexpr int kRdErrorEntryNotFound = -1;
constexpr int kRdErrorReplayMissing = -2;   // a replayed page file is missing
constexpr int kRdErrorStepFailed = -3;      // a step could not be built
// -4: the write (add, change or delete) was sent and answered, but the list
//     read that follows it did not give a list (a busy or error page, or a
//     request that failed after its retries); the recorder set keeps the
//     list it had, which no longer shows the write. Read the list again.
// A network error number: the operation failed on that request; when it was
// the write step's and the request had gone out, the recorder may still
// have carried the write out (LastFailure tells which).
constexpr int kRdErrorListNotRead = -4;

// What a failed operation's write came to, as far as the driver can tell.
enum class TRdWriteState : std::uint8_t {
    // Nothing was written: the operation writes nothing, it failed before
    // its write request went out (a step before the write, or the write's
    // own connection that never came up), or the recorder answered the
    // write with a refusal of the credentials.
    NotWritten,
    // The write request went out on a connected socket and no answer came
    // (reset, closed, timed out): the recorder may have carried it out.
    Unsure,
    // The write was sent and answered; what failed came after it
    // (kRdErrorListNotRead).
    Written,
};

// A failed operation as OnError's sender tells it (LastFailure): the code
// OnError carries, the step that failed and what became of the write.
struct TRdFailure {
    int Code = 0;
    int Step = rsNone;
    TRdWriteState Write = TRdWriteState::NotWritten;
    // kRdErrorReplayMissing: the replayed page file that could not be read,
    // by its path (Shift_JIS), and why ("ファイルがありません", or the
    // reason of the file error). Empty for every other failure.
    std::string ReplayFile;
    std::string ReplayReason;
};

// The sentence that tells the replayed page file of failure that could not
// be read (Shift_JIS).
std::string RdReplayMissingText(const TRdFailure& failure);

class TGetRdStanderd {
public:
    TGetRdStanderd();
    virtual ~TGetRdStanderd();
    TGetRdStanderd(const TGetRdStanderd&) = delete;
    TGetRdStanderd& operator=(const TGetRdStanderd&) = delete;

    // The recorder's settings (a copy) and model definition (a copy).
    TDataConfigRdItem Config;
    TDataDefineRdItem Define;
    // One-shot events for the operation started next.
    TGetRdFinishEvent OnFinish;
    TGetRdErrorEvent OnError;

    int RetryCount = 0;
    // The form fields (name=value lines) or bare query values of the next request.
    TStringListEx FormFields;
    TGetRdProcItems Steps;
    int StepIndex = 0;
    // Index, in RecReserve, of the reservation the operation works on.
    int ReserveIndex = 0;
    // The recorder's reservation list, replaced by every list read (not owned).
    TDataRdRecReserve* RecReserve = nullptr;
    // The working reservation: what an add or change posts, what a detail read fills.
    std::unique_ptr<TDataRdRecReserveItem> RecReserveItem;
    // The recorder's option set, filled by every detail read (not owned).
    TDataRdRecReserveInfo* Info = nullptr;

    // --- operations ---
    void GetRecReserveList();
    void AddRecReserve(const TDataRdRecReserveItem& item);
    void GetRecReserveDetail(int index);
    void GetRdInfo();
    void ChangeRecReserve(int index, const TDataRdRecReserveItem& item);
    void DeleteRecReserve(int index);
    // The reservation command mail for item; drivers without one leave text.
    virtual void MakeMailCommand(const TDataRdRecReserveItem& item, std::string& text);

    // An operation is under way (started, neither finished nor failed).
    bool Running() const { return running_; }
    // A request of the running operation waits for its answer.
    bool RequestPending() const { return pending_; }
    // The last failed operation, set before its OnError is called and kept
    // until another operation fails.
    const TRdFailure& LastFailure() const { return failure_; }

protected:
    enum class TRdOperation { List, Add, Detail, Info, Change, Delete };
    // The step list of an operation for this driver; empty: the driver does
    // not support it and the call does nothing.
    virtual std::vector<std::uint8_t> OperationSteps(TRdOperation operation) const = 0;
    // The step lists of the web drivers, which differ only in the step that
    // selects an entry on the recorder.
    static std::vector<std::uint8_t> WebOperationSteps(TRdOperation operation, std::uint8_t selectStep);

    // Start operations build FormFields and send the request with HttpGet or
    // HttpPost; receive operations parse the page. The framework moves to
    // the next step after a receive operation returns, unless it failed the
    // operation. The base versions do nothing.
    virtual void StartFrameCheck() {}
    virtual void ReceiveFrameCheck(const std::string& /*page*/) {}
    virtual void StartRecReserveList() {}
    virtual void ReceiveRecReserveList(const std::string& /*page*/) {}
    virtual void StartSelectReserveById() {}
    virtual void ReceiveSelectReserveById(const std::string& /*page*/) {}
    virtual void StartSelectReserve() {}
    virtual void ReceiveSelectReserve(const std::string& /*page*/) {}
    virtual void StartRecReserveDetail() {}
    virtual void ReceiveRecReserveDetail(const std::string& /*page*/) {}
    virtual void StartChangeRecReserve() {}
    virtual void ReceiveChangeRecReserve(const std::string& /*page*/) {}
    virtual void StartOpenEntryForm() {}
    virtual void ReceiveOpenEntryForm(const std::string& /*page*/) {}
    virtual void StartAddRecReserve() {}
    virtual void ReceiveAddRecReserve(const std::string& /*page*/) {}
    virtual void StartDeleteRecReserve() {}
    virtual void ReceiveDeleteRecReserve(const std::string& /*page*/) {}
    virtual void StartNotifyReserveItem() {}
    // ReserveIndex := the number of reservations (the framework then moves on).
    virtual void StartSelectNewEntry();
    // The list-level fields an entry page shows; nothing shown in the base.
    virtual TRdShownEntry ReadShownEntry(const std::string& page) const;

    // Send the current step's request (or replay its page).
    void HttpGet(const std::string& path);
    void HttpPost(const std::string& path);

    // Ends the running operation as failed: OnError (taken and cleared
    // together with OnFinish) gets code.
    void FailOperation(int code) { EndFailed(code); }
    // A page is not the one the step needs: the operation fails before
    // anything more is sent, with kRdErrorEntryNotFound, or with
    // kRdErrorListNotRead once the write step has been answered.
    void PageNotUsable();
    // The running operation is a change: its reads leave the option set as
    // the caller's detail read left it (the post is built from it).
    bool KeepsOptionSet() const { return changing_; }

    // Clears the reservation list of RecReserve (when there is one).
    void ClearRecReserve();
    // Adds a reservation to RecReserve (freed when there is none).
    void AddToRecReserve(std::unique_ptr<TDataRdRecReserveItem> item);
    int RecReserveCount() const;
    // Entry index of RecReserve, nullptr outside the list.
    TDataRdRecReserveItem* RecReserveAt(int index) const;

private:
    void Abandon();
    void Begin(TRdOperation operation);
    // FailOperation, with the replayed page file that could not be read for
    // kRdErrorReplayMissing; gives whether an OnError handler took the
    // failure.
    bool EndFailed(int code, const std::string& replayFile = std::string(),
                   const std::string& replayReason = std::string());
    // The running operation as a report names it ("予約一覧の取得").
    static const char* OperationName(TRdOperation operation);
    void StartCurrentStep();
    void NextStep();
    void Finish();
    void Send(const std::string& path, bool post);
    void LoadEmulatedPage(std::uint64_t serial);
    void ReceivePage(const std::string& body);
    void HttpClientError(int code);
    void RequestFailed(int code);
    void CapturePage(const std::string& body) const;
    bool ResolveTarget();
    bool CheckPage(int step, const std::string& body) const;
    void CopyTarget(int index);
    void MakeClient();

    std::unique_ptr<TWinSockHttpVClient> HttpClient;
    platform::TMessageTarget posts_;
    bool running_ = false;
    bool pending_ = false;
    bool starting_ = false;           // inside the call that starts an operation
    // The handlers the running operation took when it started.
    TGetRdFinishEvent runFinish_;
    TGetRdErrorEvent runError_;
    std::uint64_t operation_ = 0;     // number of the running operation
    TRdOperation kind_ = TRdOperation::List;   // what the running operation does
    std::uint64_t serial_ = 0;        // number of the pending request
    // The list-level copy of the entry an operation on an index works on,
    // checked against the list read that follows.
    bool verifyTarget_ = false;
    std::unique_ptr<TDataRdRecReserveItem> target_;
    // The page checks: the add's entry form must be blank; the entry page
    // of a detail read, change or delete must show target_.
    bool checkBlankForm_ = false;
    bool checkShownEntry_ = false;
    // A change reads the list and the entry page only to find and check its
    // entry.
    bool changing_ = false;
    // The write step of the running operation has been answered: what fails
    // after it fails with kRdErrorListNotRead.
    bool written_ = false;
    // The write step's request went out and failed without an answer.
    bool writeUnanswered_ = false;
    TRdFailure failure_;
};

// Whether two reservations agree in what a recorder's list page shows:
// execution flag, title, channel, start and stop with the repeat mode, and
// encoder.
bool RdSameListEntry(const TDataRdRecReserveItem& a, const TDataRdRecReserveItem& b);

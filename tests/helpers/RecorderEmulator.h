#pragma once
// A loopback stand-in for a recorder's built-in web interface, for the
// driver tests. It listens on 127.0.0.1 (a free port), keeps a list of
// reservations and serves the pages the drivers read:
//
//   X5 / H1 generation (RD-X5, RD-XS46, RD-H1, RD-H1EX):
//     /program/b_prgrm.htm                 frame page with the page id
//     /program/<id>/program.htm            reservation list (HTML rows)
//     /program/<id>/b_proginfo.htm?<n>     selects entry n (n = count: new)
//     /program/<id>/proginfo.htm           entry form of the selected entry
//     /program/<id>/entry.htm  (POST)      writes the form into the selection
//     /program/<id>/delete.htm             deletes the selected entry
//   XD91 generation (RD-XD91, and the RD-XS48 frame page):
//     /reserve/b_rsv.htm                   frame page with the page id
//     /program/<id>/program.htm            reservation list (script arrays)
//     /reserve/<id>/b_rsvinfo.htm?<rid>&<pos>  selects reservation rid (0: new)
//     /reserve/<id>/rsvinfo.htm?<rid>&<pos>    entry page (script arrays)
//     /program/<id>/entry.htm  (POST)      writes the form into the selection
//     /program/<id>/delete.htm             deletes the selected entry
//
// Every request is recorded. The emulator can ask for Basic or Digest
// credentials (or for a scheme no client speaks), refuse connections, and
// act on chosen requests: reset the connection, stay silent, answer late,
// close without an answer, or answer with the notice page a busy recorder
// shows instead of the page asked for.
// A test can change the reservations just before a chosen request is
// carried out (an entry appearing or vanishing between two steps). Pages can
// be served with LF-only line ends or with their markers broken.
//
// The X5 entry page shows the entry's date, times and channel as form
// controls: <select name=date> (options valued "yyyy/mm/dd" or with the
// post's repeat codes), <input name=start_hour value=..> and the like, and
// the channel list with the current channel marked; a new entry shows none
// of them chosen. Folder values may be names ("ドラマ"); the folder script
// also lists the DVD's folders, after the hard disk's. It speaks
// HTTP/1.0: one request per connection, answered and closed; after a POST
// body it reads the four bytes that follow it before it closes, so that the
// client never sees a reset caused by unread data.
//
// Every text (titles, captions, form values) is Shift_JIS bytes in
// std::string, as the drivers send and read them. One thread: the emulator
// runs from the Qt event loop of the test.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testhelpers {

enum class TEmuGeneration { X5, H1, XD91 };
// Negotiate: every request is challenged for that scheme, which no client
// here speaks.
enum class TEmuAuth { None, Basic, Digest, Negotiate };

// What is done with a request that a fault rule matches.
enum class TEmuFault {
    Reset,       // the request is carried out, then the connection is reset (no answer)
    Silent,      // no answer and no close: the connection stays open
    Slow,        // the answer comes after DelayMs
    CloseEmpty,  // the connection is closed without a byte of answer
    Busy,        // answered at once with a busy notice page; nothing is carried out
    Held,        // no answer until ReleaseHeld(); then answered as usual
};

// The notice page of a busy recorder (Shift_JIS).
extern const char* const kEmuBusyPage;

// One option of a select list or script array of the entry page.
struct TEmuOption {
    std::string Value;
    std::string Caption;
};

// The option lists the entry page offers. Tests may change them before the
// page is read.
struct TEmuOptions {
    std::vector<TEmuOption> Genre, Channel, Rate, Audio, Media, Dvdr, Aspect,
        ChapterMultiVoice, LineVoice, DvdChapter, Folder, DvdFolder, Encoder;
    // XD91 only.
    std::vector<TEmuOption> BcMedia, Uva, Bsa, Uvd, Bsd, Csd, L1, RecPriority, MagicChapter,
        MuteChapter, CmChapter, TitleLink;
};

// One reservation as the recorder keeps it: the list-level cells and the
// form values of the last post that wrote it.
struct TEmuEntry {
    int Id = 0;                 // the recorder's own number (XD91 list, c1)
    bool Exec = true;
    std::string Title;
    std::string Channel;        // the channel as the list shows it
    std::string Date;           // "yyyy/mm/dd" or a repeat name such as "毎日"
    int StartHour = 0, StartMinute = 0, EndHour = 0, EndMinute = 0;
    std::string Media = "HDD";  // list captions
    std::string Rate = "SP 4.4/4.6";
    std::string Audio = "M1";
    int EncoderNo = 1;          // X5 act_R icon, H1 fifth cell, XD91 c4
    int Priority = 2;           // XD91 c17
    // Form values shown as the current choices of the entry page.
    std::string ChannelValue, Genre, Comment, Folder, BcMedia;
    // The fields of the post that wrote the entry, in their order.
    std::vector<std::pair<std::string, std::string>> Form;
};

struct TEmuRequest {
    int Connection = 0;             // number of the connection (from 1)
    std::string Method;             // "GET" or "POST"
    std::string Target;             // the request target as sent (path and query)
    std::string Path;               // without the query
    std::string Query;              // after "?", "" when none
    std::vector<std::string> Head;  // the head lines after the request line
    std::string Body;               // Content-Length bytes of a POST
    std::string Trailer;            // the bytes that followed the body (up to 4)
    // Decoded form fields of a POST body, in order (bytes, %XX decoded).
    std::vector<std::pair<std::string, std::string>> Form;
    bool Challenged = false;        // answered with 401
    std::string Authorization;      // the Authorization line's value, "" when none

    std::string Field(const std::string& name) const;  // first form field of that name
    bool HasField(const std::string& name) const;
};

class TRecorderEmulator {
public:
    explicit TRecorderEmulator(TEmuGeneration generation = TEmuGeneration::X5);
    ~TRecorderEmulator();
    TRecorderEmulator(const TRecorderEmulator&) = delete;
    TRecorderEmulator& operator=(const TRecorderEmulator&) = delete;

    // Starts listening on 127.0.0.1; false when no port could be had.
    bool Start();
    int Port() const;
    static const char* Host() { return "127.0.0.1"; }

    TEmuGeneration Generation() const;
    void SetGeneration(TEmuGeneration generation);
    int PageId() const;
    void SetPageId(int id);

    // --- authentication ---
    void SetAuth(TEmuAuth auth, const std::string& user = "user", const std::string& password = "pass");
    // A refused Digest answer is challenged with stale=true and a new nonce,
    // as if only the nonce had expired, whatever was wrong with it.
    void SetStaleOnRefusal(bool on);

    // --- the reservations ---
    std::vector<TEmuEntry>& Entries();
    // Appends (or inserts before pos) an entry; a zero Id gets the next number.
    TEmuEntry& AddEntry(TEmuEntry entry, int pos = -1);
    void RemoveEntry(int pos);
    // The X5 selection: index of the selected entry, Entries().size() for a
    // new one, -1 for none. For XD91 the selected reservation id (0: new, -1 none).
    int Selection() const;
    TEmuOptions& Options();
    // The number of empty ("---") rows the X5 list shows after the entries.
    void SetBlankRows(int rows);

    // --- page forms ---
    void SetLfOnly(bool on);           // body line ends LF instead of CR LF
    void SetMissingMarkers(bool on);   // pages lose the markers the drivers look for

    // --- faults ---
    // The next `times` requests whose target contains pathPart (every
    // request for "") get the fault. Rules are tried in the order added.
    void AddFault(TEmuFault fault, const std::string& pathPart = "", int times = 1, int delayMs = 0);
    void ClearFaults();
    // Requests held by a Held fault, not yet answered; ReleaseHeld answers
    // them (carried out now, in the order they came).
    int HeldCount() const;
    void ReleaseHeld();
    // Stops listening (connections are refused) or listens again on the same port.
    void SetRefusing(bool refuse);

    // Called for each recorded request before it is carried out; a test may
    // change the entries here (an entry appearing between two steps).
    std::function<void(const TEmuRequest&)> OnRequest;
    // Runs action once, just before the next request whose target contains
    // pathPart is carried out (after OnRequest). Several wait in the order
    // added.
    void BeforeRequest(const std::string& pathPart, std::function<void()> action);

    // --- what came ---
    const std::vector<TEmuRequest>& Requests() const;
    void ClearRequests();
    int CountRequests(const std::string& pathPart, const std::string& method = "") const;
    // Connections accepted so far, and connections still open.
    int ConnectionCount() const;
    int OpenConnections() const;

    // Page texts the emulator serves now for a target (as it would answer a
    // GET), for page-replay fixtures.
    std::string PageFor(const std::string& target);

    // Shift_JIS helpers for tests.
    static std::string UrlDecode(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testhelpers

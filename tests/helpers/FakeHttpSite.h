#pragma once
// A loopback HTTP/1.0 site for the listing fetcher tests. It listens on
// 127.0.0.1 (a free port), reads one request per connection (the head and,
// for a POST, Content-Length bytes of body and the four bytes the client
// sends after it), records it, asks the handler what to answer, answers with
// a plain "HTTP/1.0 200 OK" head and the body, and closes.
//
// Faults can be queued for the next requests (they win over the handler's), or
// returned by the handler itself: close without a byte, stay silent (the
// connection stays open until the site is destroyed), answer slowly, or
// reset the connection. RefusedPort() gives a loopback port on which nothing
// listens, for a site that refuses connections.
//
// Texts are bytes in std::string: the handler builds Shift_JIS pages and
// EucFromSjis turns them into EUC-JP where the real site sends EUC-JP.
// One thread: the site runs from the Qt event loop of the test.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testhelpers {

struct TFakeHttpRequest {
    std::string Raw;     // every byte received, in order
    std::string Method;  // "GET", "POST"
    std::string Target;  // the request target as sent ("/path?query")
    std::string Path;    // the target before "?"
    std::string Query;   // the target after "?", as sent
    std::string Body;    // the Content-Length bytes of a POST
    // The form fields of the query (GET) or of the body (POST), in order,
    // names as sent and values percent-decoded.
    std::vector<std::pair<std::string, std::string>> Params;

    // The decoded value of the first field of that name, "" when none.
    std::string Param(const std::string& name) const;
    // The field names in order.
    std::vector<std::string> ParamNames() const;
};

enum class TFakeHttpFault {
    None,        // answer normally
    CloseEmpty,  // close without a byte of answer
    Silent,      // never answer, keep the connection open
    Slow,        // answer after DelayMs, the body in pieces of ChunkBytes
    Reset,       // reset the connection without answering
};

struct TFakeHttpAnswer {
    TFakeHttpFault Fault = TFakeHttpFault::None;
    std::string Body;
    int DelayMs = 0;     // Slow: real milliseconds before the answer and between pieces
    int ChunkBytes = 0;  // Slow: piece size, 0 for the whole answer at once
};

class TFakeHttpSite {
public:
    using THandler = std::function<TFakeHttpAnswer(const TFakeHttpRequest&)>;

    TFakeHttpSite();
    ~TFakeHttpSite();
    TFakeHttpSite(const TFakeHttpSite&) = delete;
    TFakeHttpSite& operator=(const TFakeHttpSite&) = delete;

    // Starts listening on 127.0.0.1; false when no port could be had.
    bool Listen();
    int Port() const;
    // "127.0.0.1:<port>", the form a sites file takes.
    std::string Address() const;

    void SetHandler(THandler handler);
    // A fault for a request, asked before the handler's answer is sent (a
    // Slow one without a delay of its own answers in 512-byte pieces, 50 ms
    // apart).
    std::function<TFakeHttpFault(const TFakeHttpRequest&)> FaultFor;
    // The next count requests get this fault (and delay) in place of the
    // handler's; the handler still makes the body.
    void QueueFault(TFakeHttpFault fault, int count = 1, int delayMs = 0);

    const std::vector<TFakeHttpRequest>& Requests() const;
    void ClearRequests();
    // Connections accepted and not yet closed.
    int OpenConnections() const;

    // A loopback port on which nothing listens.
    static int RefusedPort();
    // Shift_JIS to EUC-JP (JIS X 0208 and half-width katakana).
    static std::string EucFromSjis(const std::string& sjis);
    // "%XX" decoded; "+" is kept.
    static std::string UrlDecode(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testhelpers

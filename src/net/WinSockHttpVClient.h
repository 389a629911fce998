#pragma once
// An HTTP/1.0 client that fetches one page at a time: GET or POST with
// form-encoded parameters, the answer collected until the server closes,
// a challenge answered once with Basic or Digest credentials, the body
// optionally converted from EUC-JP to Shift_JIS.
//
// Every request ends with exactly one OnReceive or one OnError, from the
// event loop. An answer whose head declares a Content-Length ends with
// OnError(kErrorShortAnswer) when the server closes before that many body
// bytes came; an answer without one (or with a length that is no number)
// ends at the close. After an OnError the connection is closed, so a request
// started from inside OnError goes out on a fresh connection. OnDisconnect
// follows every close by the server, after the answer has been handled.
//
// A challenge is answered once per request. A second one ends the request
// with OnError(kErrorAuthRejected), unless it is a Digest challenge with
// stale=true after a Digest answer: the nonce expired before the answer came,
// and the request is answered once more with the new nonce.
#include "net/HttpAuth.h"
#include "support/StringListEx.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TTimer;
}
class TWinSockVClient;
class TWinSockHttpVClient;

using TWinSockHttpVReceiveEvent =
    std::function<void(TWinSockHttpVClient& Sender, const std::string& Body)>;
using TWinSockHttpVErrorEvent = std::function<void(TWinSockHttpVClient& Sender, int ErrorCode)>;
using TWinSockHttpVNotifyEvent = std::function<void(TWinSockHttpVClient& Sender)>;

enum TWinSockHttpVAuthType { kHttpAuthNone = 0, kHttpAuthBasic = 1 };

class TWinSockHttpVClient {
public:
    // Error codes of the client's own, besides the WinSock numbers of the
    // socket layer.
    static constexpr int kErrorNoAnswer = 20001;       // closed before any byte came
    static constexpr int kErrorAuthRejected = 20002;   // challenged again after answering
    static constexpr int kErrorAuthScheme = 20003;     // a challenge of an unknown scheme
    static constexpr int kErrorShortAnswer = 20004;    // closed before the Content-Length was read
    static constexpr int kErrorTimeout = 10060;        // WSAETIMEDOUT: 60 s without a byte
    static constexpr int kIdleTimeoutMs = 60000;

    TWinSockHttpVClient();
    ~TWinSockHttpVClient();
    TWinSockHttpVClient(const TWinSockHttpVClient&) = delete;
    TWinSockHttpVClient& operator=(const TWinSockHttpVClient&) = delete;

    std::string Host;        // host name or dotted address; also the Host line
    int Port = 0;
    std::string Path;        // "/program.htm", without query
    TStringListEx Params;    // name=value lines (or bare values)
    std::string User;
    std::string Password;
    bool ConvertEuc = false;

    // Build and send the request; always true, the outcome comes as an event.
    bool Get();
    bool Post();

    TWinSockHttpVReceiveEvent OnReceive;
    TWinSockHttpVErrorEvent OnError;
    TWinSockHttpVNotifyEvent OnDisconnect;

    // True once the current request's bytes were handed to a connected
    // socket: from then on the peer may have acted on the request, so a
    // caller must not send it again blindly.
    bool RequestSent() const { return requestSent_; }

    // Authentication state kept between requests.
    int AuthType() const { return authType_; }
    int NonceCount() const { return nonceCount_; }
    const std::string& CNonce() const { return cnonce_; }
    // For tests: a fixed client nonce instead of random ones ("" restores).
    void SetCNonceForTest(const std::string& cnonce) { fixedCNonce_ = cnonce; }

    // The Authorization lines (the Digest one advances the nonce count).
    std::string BasicAuthorization() const;
    std::string DigestAuthorization();

private:
    void StartRequest();
    void SendRequest();
    std::string RequestText() const;
    std::string RequestTarget() const;
    void SetAuthorizationLine(const std::string& line);
    void SocketConnect();
    void SocketRead();
    void ReadHead();
    void SocketError(int code);
    void SocketClose();
    void HandleResponse();
    void Timeout();
    void EndWithError(int code);

    std::unique_ptr<TWinSockVClient> socket_;
    std::unique_ptr<platform::TTimer> timer_;
    bool connected_ = false;
    bool active_ = false;        // a request is under way
    bool received_ = false;
    bool requestSent_ = false;
    bool challenged_ = false;
    bool staleAnswered_ = false;      // a stale nonce has been answered for this request
    THttpAuthScheme answeredScheme_ = kAuthSchemeNone;   // of the last challenge answered
    bool sized_ = false;         // the head has been read (or never will be)
    long long declaredLength_ = -1;   // the head's Content-Length, -1 when none
    int authType_ = kHttpAuthNone;
    std::string method_;
    std::string target_;         // the request target of the current request
    std::vector<std::string> request_;
    std::string response_;
    THttpChallenge challenge_;
    int nonceCount_ = 0;
    std::string cnonce_;
    std::string qop_ = "auth";
    std::string fixedCNonce_;
    std::shared_ptr<bool> alive_;
};

// The Params lines as a query or form body: name=UrlEncode(value) joined
// with "&" when the first line has a name, else every whole line encoded.
std::string EncodeParams(const TStringListEx& params);

// Letters and digits as they are; every other byte as %XX (upper case),
// both bytes of a Shift_JIS double-byte character included.
std::string UrlEncode(const std::string& text);

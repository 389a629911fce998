/*
 * Builds an HTTP/1.0 request as a list of lines, sends it through a TWinSockVClient and collects
 * the answer in response_ until the server closes. Get and Post fill request_, and StartRequest
 * resets the per-request flags and either sends or connects. SocketRead appends incoming data and
 * ReadHead reads the Content-Length once. SocketClose hands the answer to HandleResponse, which
 * either answers a challenge by reconnecting with an Authorization line or delivers the body.
 * Failures go through EndWithError, which closes the connection and frees the answer before
 * OnError.
 */
#include "net/WinSockHttpVClient.h"

#include "net/EucJp.h"
#include "net/LineText.h"
#include "net/WinSockVClient.h"
#include "platform/Timer.h"

#include <cstdio>

namespace {

bool IsSjisLead(unsigned char c)
{
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

const char kUserAgent[] = "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)";
const char kContentType[] = "Content-type: application/x-www-form-urlencoded";

}  // namespace

std::string UrlEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    auto escape = [&](unsigned char c) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else if (IsSjisLead(c)) {
            escape(c);
            if (i + 1 < text.size())
                escape(static_cast<unsigned char>(text[++i]));
        } else {
            escape(c);
        }
    }
    return out;
}

std::string EncodeParams(const TStringListEx& params)
{
    if (params.IsEmpty())
        return {};
    const bool named = !params.NameAt(0).empty();
    std::string out;
    for (int i = 0; i < params.Count(); ++i) {
        if (i > 0)
            out += '&';
        if (named)
            out += params.NameAt(i) + "=" + UrlEncode(params.ValueAt(i));
        else
            out += UrlEncode(params[i]);
    }
    return out;
}

TWinSockHttpVClient::TWinSockHttpVClient()
    : socket_(std::make_unique<TWinSockVClient>()),
      timer_(std::make_unique<platform::TTimer>()),
      alive_(std::make_shared<bool>(true))
{
    socket_->OnConnect = [this](TWinSockVClient&) { SocketConnect(); };
    socket_->OnRead = [this](TWinSockVClient&) { SocketRead(); };
    socket_->OnError = [this](TWinSockVClient&, int code) { SocketError(code); };
    socket_->OnClose = [this](TWinSockVClient&) { SocketClose(); };
    timer_->SetInterval(kIdleTimeoutMs);
    timer_->OnTimer = [this] { Timeout(); };
}

TWinSockHttpVClient::~TWinSockHttpVClient()
{
    *alive_ = false;
    timer_->SetEnabled(false);
    socket_->Close();
}

bool TWinSockHttpVClient::Get()
{
    method_ = "GET";
    const std::string query = EncodeParams(Params);
    target_ = WithoutLineBreaks(Path + (Params.IsEmpty() ? "" : "?" + query));
    request_ = {"GET " + target_ + " HTTP/1.0",
                "Host: " + WithoutLineBreaks(Host) + ":" + std::to_string(Port),
                kUserAgent,
                kContentType,
                ""};
    StartRequest();
    return true;
}

bool TWinSockHttpVClient::Post()
{
    method_ = "POST";
    const std::string body = EncodeParams(Params);
    target_ = WithoutLineBreaks(Path);
    request_ = {"POST " + target_ + " HTTP/1.0",
                "Host: " + WithoutLineBreaks(Host) + ":" + std::to_string(Port)};
    // Without a body, the empty line ends the head at once. With a body, Content-Length is
    // body.size(), for example 7 for "a=1&b=2".
    if (body.empty()) {
        request_.emplace_back();
    } else {
        request_.emplace_back(kContentType);
        request_.push_back("Content-Length: " + std::to_string(body.size()));
        request_.emplace_back();
        request_.push_back(body);
        request_.emplace_back();
    }
    StartRequest();
    return true;
}

void TWinSockHttpVClient::StartRequest()
{
    // Only per-request state is reset here. authType_, nonceCount_ and cnonce_ stay, so once a
    // server has asked for Basic, every later request carries the Authorization line from the
    // start.
    received_ = false;
    requestSent_ = false;
    challenged_ = false;
    staleAnswered_ = false;
    answeredScheme_ = kAuthSchemeNone;
    sized_ = false;
    declaredLength_ = -1;
    response_.clear();
    if (authType_ == kHttpAuthBasic)
        SetAuthorizationLine(BasicAuthorization());
    socket_->Host = WithoutLineBreaks(Host);
    socket_->Port = Port;
    active_ = true;
    timer_->SetEnabled(true);
    SendRequest();
}

void TWinSockHttpVClient::SendRequest()
{
    // A connection that is still open is reused. Otherwise the request goes out from
    // SocketConnect, because the socket's Connect first drops whatever was queued.
    if (connected_) {
        requestSent_ = true;
        socket_->Send(RequestText());
    } else {
        socket_->Connect();
    }
}

std::string TWinSockHttpVClient::RequestText() const
{
    std::string text;
    for (const std::string& line : request_)
        text += line + "\r\n";
    return text;
}

void TWinSockHttpVClient::SetAuthorizationLine(const std::string& line)
{
    static const std::string prefix = "Authorization:";
    // The Authorization line goes right after the request line. An existing one there is replaced,
    // so answering a second challenge does not add a second line.
    if (request_.size() > 1 && request_[1].compare(0, prefix.size(), prefix) == 0)
        request_[1] = line;
    else
        request_.insert(request_.begin() + 1, line);
}

std::string TWinSockHttpVClient::BasicAuthorization() const
{
    return WithoutLineBreaks(::BasicAuthorization(User, Password));
}

std::string TWinSockHttpVClient::DigestAuthorization()
{
    // A fresh client nonce is made for each answer unless a fixed one was set. The count sent is
    // nonceCount_ + 1, so the first answer carries 1 and the stored count then matches what was
    // sent.
    cnonce_ = fixedCNonce_.empty() ? MakeCNonce() : fixedCNonce_;
    qop_ = "auth";
    // The user name stands in the line: it is hashed as it is written.
    const std::string line = ::DigestAuthorization(challenge_, WithoutLineBreaks(User), Password, method_, target_,
                                                   nonceCount_ + 1, cnonce_, qop_);
    ++nonceCount_;
    return WithoutLineBreaks(line);
}

void TWinSockHttpVClient::SocketConnect()
{
    connected_ = true;
    requestSent_ = true;
    socket_->Send(RequestText());
}

void TWinSockHttpVClient::SocketRead()
{
    socket_->ReadTextTo(response_);
    if (!sized_)
        ReadHead();
    received_ = true;
    if (active_)
        timer_->SetEnabled(true);   // 60 s from the last byte
}

// The head is read once it is complete. A Content-Length in it says how
// much room the answer needs (one allocation instead of a series of
// doublings, each holding the old and the new copy at once, for a large
// page; a length beyond reason is left to ordinary growth) and how many body
// bytes must come before the close for the answer to be whole.
void TWinSockHttpVClient::ReadHead()
{
    constexpr std::size_t kMaxReserve = 64u * 1024u * 1024u;
    constexpr std::size_t kMaxHead = 64u * 1024u;
    constexpr long long kMaxLength = 1LL << 53;   // beyond: not a length
    const std::size_t end = response_.find("\r\n\r\n");
    if (end == std::string::npos) {
        sized_ = response_.size() > kMaxHead;   // no head worth waiting for
        return;
    }
    sized_ = true;
    // The leading newline lets the name match only at the start of a header line, never on the
    // status line. Bytes of the answer are lowered before comparing, so "CONTENT-LENGTH" matches
    // as well.
    static const char name[] = "\ncontent-length:";
    for (std::size_t i = 0; i + sizeof name - 1 < end; ++i) {
        std::size_t k = 0;
        while (k < sizeof name - 1) {
            char c = response_[i + k];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != name[k])
                break;
            ++k;
        }
        if (k < sizeof name - 1)
            continue;
        std::size_t p = i + k;
        while (p < end && response_[p] == ' ')
            ++p;
        long long length = 0;
        bool digits = false;
        // Digits are taken only while length is at most 2^53, so length * 10 + 9 stays far below
        // the long long limit. A digit past that leaves length over kMaxLength and no length is
        // recorded.
        while (p < end && response_[p] >= '0' && response_[p] <= '9' && length <= kMaxLength) {
            length = length * 10 + (response_[p++] - '0');
            digits = true;
        }
        if (!digits || length > kMaxLength)
            return;
        declaredLength_ = length;
        // For "Content-Length: 1000" with the blank line at end = 200, room for 1204 bytes is
        // reserved: the head, CR LF CR LF and the body. A zero length or one over 64 MiB reserves
        // nothing.
        if (length > 0 && static_cast<std::size_t>(length) <= kMaxReserve)
            response_.reserve(end + 4 + static_cast<std::size_t>(length));
        return;
    }
}

void TWinSockHttpVClient::SocketError(int code)
{
    if (!active_) {
        connected_ = false;
        socket_->Close();
        return;
    }
    EndWithError(code);
}

void TWinSockHttpVClient::EndWithError(int code)
{
    // All state is cleared before OnError, so the handler may start a new request on a fresh
    // connection.
    active_ = false;
    received_ = false;
    timer_->SetEnabled(false);
    connected_ = false;
    socket_->Close();
    std::string().swap(response_);   // a large partial answer is not kept
    if (OnError)
        OnError(*this, code);
}

void TWinSockHttpVClient::Timeout()
{
    if (active_)
        EndWithError(kErrorTimeout);
    else
        timer_->SetEnabled(false);
}

void TWinSockHttpVClient::SocketClose()
{
    connected_ = false;
    socket_->Close();
    // The copy of alive_ outlives the client: if a handler in HandleResponse destroys it, *alive
    // turns false and the object is not touched again.
    std::shared_ptr<bool> alive = alive_;
    HandleResponse();
    if (*alive && OnDisconnect)
        OnDisconnect(*this);
}

void TWinSockHttpVClient::HandleResponse()
{
    if (!active_)
        return;
    if (!received_) {
        EndWithError(kErrorNoAnswer);
        return;
    }
    received_ = false;
    const std::size_t split = response_.find("\r\n\r\n");
    const std::string challenge =
        FindChallenge(SplitLines(split == std::string::npos ? response_ : response_.substr(0, split)));
    if (!challenge.empty()) {
        THttpChallenge parsed = ParseChallenge(challenge);
        const THttpAuthScheme scheme = ChallengeScheme(challenge);
        if (challenged_) {
            // The Digest answer was right but its nonce had expired by the
            // time it came (RFC 2617 3.2.1): one more answer with the new
            // nonce. Any other second challenge means the credentials failed.
            const bool staleNonce = answeredScheme_ == kAuthSchemeDigest && scheme == kAuthSchemeDigest &&
                                    !staleAnswered_ && IsStaleChallenge(parsed);
            if (!staleNonce) {
                EndWithError(kErrorAuthRejected);
                return;
            }
            staleAnswered_ = true;
        }
        // The answer so far is dropped and the request goes out again on a new connection with the
        // Authorization line, with the timer restarted for it.
        challenged_ = true;
        answeredScheme_ = scheme;
        challenge_ = std::move(parsed);
        response_.clear();
        sized_ = false;
        declaredLength_ = -1;
        switch (scheme) {
        case kAuthSchemeBasic:
            // Basic is remembered in authType_, so StartRequest adds it to later requests; Digest
            // is only answered when challenged.
            authType_ = kHttpAuthBasic;
            SetAuthorizationLine(BasicAuthorization());
            break;
        case kAuthSchemeDigest:
            SetAuthorizationLine(DigestAuthorization());
            break;
        default:
            EndWithError(kErrorAuthScheme);
            return;
        }
        timer_->SetEnabled(true);
        socket_->Connect();
        return;
    }
    // The body is what follows the blank line. With the blank line at 200 and 1100 bytes in
    // response_, bodySize is 896, and a declared length of 1000 ends in kErrorShortAnswer.
    const std::size_t bodySize = split == std::string::npos ? 0 : response_.size() - split - 4;
    if (declaredLength_ >= 0 && bodySize < static_cast<unsigned long long>(declaredLength_)) {
        EndWithError(kErrorShortAnswer);   // cut short: a part of a page is no page
        return;
    }
    std::string body;
    if (split != std::string::npos) {
        response_.erase(0, split + 4);
        body.swap(response_);
    }
    response_.clear();
    if (ConvertEuc)
        body = EucToSjis(body);
    // The request ends before OnReceive, so the handler may call Get or Post again.
    active_ = false;
    timer_->SetEnabled(false);
    if (OnReceive)
        OnReceive(*this, body);
}

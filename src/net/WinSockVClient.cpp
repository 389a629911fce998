/*
 * Runs a non-blocking TCP client on a platform socket's notifications. Connect finds an address (a
 * dotted one directly, the kept one, or by lookup) and opens the socket, and HandleSocket
 * dispatches read, write, connect and close events. Texts gather in sendQueue_ and move into
 * unsent_ when a write is possible. Reads are kept as 8 KiB chunks in received_ until ReadText or
 * ReadTextTo joins them. alive_ lets a handler destroy the client while its event runs.
 */
#include "net/WinSockVClient.h"

#include "net/WinSockVGetHost.h"
#include "platform/HostLookup.h"
#include "platform/SockErrors.h"
#include "platform/Socket.h"

#include <algorithm>

namespace {
// Received data is kept in chunks of at most this size.
constexpr std::size_t kChunkSize = 8192;
// One recv takes up to this much (fewer system calls for a large answer).
constexpr std::size_t kReceiveSize = 8 * kChunkSize;
}

TWinSockVClient::TWinSockVClient()
    : lookup_(std::make_unique<TWinSockVGetHost>()),
      socket_(std::make_unique<platform::TSocket>()),
      alive_(std::make_shared<bool>(true))
{
    lookup_->OnFound = [this](TWinSockVGetHost&, std::uint32_t address, const std::string&,
                              const std::vector<std::string>&) { LookupFound(address); };
    lookup_->OnError = [this](TWinSockVGetHost&, int code) { LookupError(code); };
    socket_->OnNotify = [this](int event, int error) { HandleSocket(event, error); };
}

TWinSockVClient::~TWinSockVClient()
{
    *alive_ = false;
    Close();
}

void TWinSockVClient::Connect()
{
    Close();
    if (Port < 0 || Port > 65535) {
        // A bad port comes back as a connect error posted to the loop, so OnError never runs
        // inside Connect.
        socket_->Post(platform::kSocketConnect, kErrorBadPort);
        return;
    }
    std::uint32_t address = 0;
    if (platform::ParseDottedIPv4(Host, address)) {
        ConnectTo(address);
        return;
    }
    if (knownValid_ && knownHost_ == Host) {
        ConnectTo(knownAddress_);
        return;
    }
    // The name is kept apart from Host, so the address found is stored under the name that was
    // looked up even if Host changes meanwhile.
    lookupHost_ = Host;
    lookup_->GetHost(Host);
}

void TWinSockVClient::LookupFound(std::uint32_t address)
{
    knownValid_ = true;
    knownAddress_ = address;
    knownHost_ = lookupHost_;
    ConnectTo(address);
}

void TWinSockVClient::LookupError(int code)
{
    if (OnError)
        OnError(*this, code);
}

void TWinSockVClient::ConnectTo(std::uint32_t address)
{
    connectAddress_ = address;
    socket_->Open(address, static_cast<std::uint16_t>(Port));
}

void TWinSockVClient::Send(const std::string& Text)
{
    sendQueue_.push_back(Text);
    // Only a write notification is posted; several Sends before it are joined into one piece by
    // WriteQueue.
    socket_->Post(platform::kSocketWrite, 0);
}

std::string TWinSockVClient::ReadText()
{
    std::string text;
    ReadTextTo(text);
    return text;
}

void TWinSockVClient::ReadTextTo(std::string& text)
{
    std::size_t total = text.size();
    for (const std::string& c : received_)
        total += c.size();
    if (total > text.capacity())
        text.reserve(std::max(total, text.capacity() + text.capacity() / 2));
    for (const std::string& c : received_)
        text += c;
    received_.clear();
}

void TWinSockVClient::Close()
{
    lookup_->Cancel();
    socket_->Close();
    sendQueue_.clear();
    unsent_.clear();
    received_.clear();
}

void TWinSockVClient::HandleSocket(int event, int error)
{
    if (error != 0) {
        // A stale address (the host moved, or the lookup gave a dead one)
        // must not be tried again without a new lookup.
        if (event == platform::kSocketConnect && knownValid_ && knownAddress_ == connectAddress_)
            knownValid_ = false;
        if (OnError)
            OnError(*this, error);
        return;
    }
    switch (event) {
    case platform::kSocketRead:
        ReadSocket();
        break;
    case platform::kSocketWrite:
        WriteQueue();
        break;
    case platform::kSocketConnect: {
        // waiting is taken before OnConnect. The write is posted only when the socket's generation
        // is unchanged by the handler.
        const bool waiting = !unsent_.empty() || !sendQueue_.empty();
        std::shared_ptr<bool> alive = alive_;
        const std::uint64_t gen = socket_->Generation();
        if (OnConnect)
            OnConnect(*this);
        // Texts queued while the connect was under way go out now.
        if (*alive && waiting && socket_->Generation() == gen)
            socket_->Post(platform::kSocketWrite, 0);
        break;
    }
    case platform::kSocketClose:
        if (OnClose)
            OnClose(*this);
        break;
    default:
        break;
    }
}

void TWinSockVClient::ReadSocket()
{
    std::unique_ptr<char[]> buffer(new char[kReceiveSize]);
    bool added = false;
    std::size_t pass = 0;
    for (;;) {
        int err = 0;
        // Each recv takes up to 64 KiB but never goes past the pass limit. After four full reads
        // room is 0, no recv is made, and the pass ends with OnRead.
        const std::size_t room = std::min(kReceiveSize, kReadPassLimit - pass);
        const long n = room > 0 ? socket_->Receive(buffer.get(), room, err) : -1;
        if (n > 0) {
            // 20000 bytes from one recv become chunks of 8192, 8192 and 3616.
            for (std::size_t at = 0; at < static_cast<std::size_t>(n); at += kChunkSize)
                received_.emplace_back(buffer.get() + at, std::min(kChunkSize, static_cast<std::size_t>(n) - at));
            pass += static_cast<std::size_t>(n);
            added = true;
            continue;
        }
        if (n == 0 || pass >= kReadPassLimit || err == platform::kWsaEWouldBlock) {
            if (added && OnRead)
                OnRead(*this);
            return;
        }
        // The chunks of this pass stay for ReadText, without an OnRead.
        if (OnError)
            OnError(*this, err);
        return;
    }
}

void TWinSockVClient::WriteQueue()
{
    if (unsent_.empty() && sendQueue_.empty()) {
        socket_->WatchWrite(false);
        if (OnSendEmpty)
            OnSendEmpty(*this);
        return;
    }
    // Queued texts are joined into unsent_ before a write, and they wait there while the connect
    // is under way.
    for (const std::string& t : sendQueue_)
        unsent_ += t;
    sendQueue_.clear();
    if (socket_->IsConnecting())
        return;   // sent when the connection is established
    int err = 0;
    const long n = socket_->SendSome(unsent_.data(), unsent_.size(), err);
    if (n < 0) {
        if (err == platform::kWsaEWouldBlock) {
            socket_->WatchWrite(true);
            return;
        }
        if (OnError)
            OnError(*this, err);
        return;
    }
    // What the system did not take waits for the next write notification.
    unsent_.erase(0, static_cast<std::size_t>(n));
    socket_->WatchWrite(!unsent_.empty());
}

#pragma once
// A non-blocking TCP client on the program's one thread: connects to
// Host:Port (a host name is looked up once and the address kept for later
// connections), queues texts to send and collects what arrives in chunks.
//
// Every event comes from the event loop, never inside Connect, Send or
// Close, and nothing reaches the object after it is destroyed or after the
// connection it belongs to was closed. A handler may call Connect, Send or
// Close, or destroy the client.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TSocket;
}
class TWinSockVGetHost;
class TWinSockVClient;

using TWinSockVNotifyEvent = std::function<void(TWinSockVClient& Sender)>;
using TWinSockVErrorEvent = std::function<void(TWinSockVClient& Sender, int ErrorCode)>;

class TWinSockVClient {
public:
    // The error of a Port outside 0 to 65535.
    static constexpr int kErrorBadPort = 10049;   // WSAEADDRNOTAVAIL
    // One read pass takes at most this much, then raises OnRead; a socket
    // still readable is announced again from the loop. This bounds what
    // waits between two OnRead events and lets other events in between, also
    // while a fast peer keeps the socket full.
    static constexpr std::size_t kReadPassLimit = 256 * 1024;

    TWinSockVClient();
    ~TWinSockVClient();   // closes without events
    TWinSockVClient(const TWinSockVClient&) = delete;
    TWinSockVClient& operator=(const TWinSockVClient&) = delete;

    int Port = 0;
    std::string Host;   // host name or dotted IPv4 address

    // Closes, then connects to Host:Port: at once for a dotted address or
    // the address kept from an earlier lookup of the same name (forgotten
    // when a connect to it fails), else after a lookup. The outcome is
    // OnConnect or OnError.
    void Connect();
    // Queues Text; the queue goes out from the loop, texts queued before
    // one write in a single piece. A write notification that finds nothing
    // queued raises OnSendEmpty.
    void Send(const std::string& Text);
    // Everything received and not yet taken, joined; empties the list.
    std::string ReadText();
    // The same, appended to text (saves a copy of a large answer).
    void ReadTextTo(std::string& text);
    // Cancels a lookup, closes the socket and drops what was queued or
    // received. No event.
    void Close();

    TWinSockVNotifyEvent OnSendEmpty;
    TWinSockVNotifyEvent OnClose;     // orderly end of stream, after the last OnRead
    TWinSockVNotifyEvent OnConnect;
    TWinSockVNotifyEvent OnRead;
    TWinSockVErrorEvent OnError;      // a WinSock error number

private:
    void LookupFound(std::uint32_t address);
    void LookupError(int code);
    void ConnectTo(std::uint32_t address);
    void HandleSocket(int event, int error);
    void ReadSocket();
    void WriteQueue();

    std::unique_ptr<TWinSockVGetHost> lookup_;
    std::unique_ptr<platform::TSocket> socket_;
    bool knownValid_ = false;
    std::uint32_t knownAddress_ = 0;
    std::string knownHost_;
    std::string lookupHost_;          // the name the pending lookup is for
    std::uint32_t connectAddress_ = 0;
    std::vector<std::string> sendQueue_;
    std::string unsent_;              // taken from the queue, not yet accepted by the system
    std::vector<std::string> received_;
    std::shared_ptr<bool> alive_;
};

#pragma once
// A non-blocking IPv4 TCP connection whose readiness is announced from the
// event loop, in the manner of WinSock's asynchronous select.
//
// Every Open and every Close starts a new generation. Notifications are
// queued with the generation they belong to and dropped on delivery when it
// is no longer current, so nothing reaches the owner for a socket that has
// been closed, even when the system hands the same descriptor number to the
// next socket at once. Nothing is delivered after the object is destroyed.
// Notifications are never raised inside the call that caused them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Notification kinds, numbered like WinSock's FD_ bits.
constexpr int kSocketRead = 1;
constexpr int kSocketWrite = 2;
constexpr int kSocketConnect = 16;
constexpr int kSocketClose = 32;

class TSocket {
public:
    // (event, error): error is 0 or a WinSock error number (SockErrors.h).
    using THandler = std::function<void(int event, int error)>;

    TSocket();
    ~TSocket();   // closes the socket without a notification
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    // Closes the current socket, then connects a new one to address:port
    // (address in network byte order). The outcome is one kSocketConnect
    // notification: error 0 once the connection is established, else the
    // failure (also when the socket could not even be created).
    //
    // While connected: kSocketRead whenever bytes or the end of the stream
    // wait (the handler is expected to call Receive until it would block);
    // kSocketWrite while the write watch is on and the socket takes data;
    // kSocketClose once, after Receive has handed out the last byte and
    // reported the end of the stream. After a failed Receive or SendSome
    // nothing more is announced for this socket.
    void Open(std::uint32_t address, std::uint16_t port);

    // Closes the socket (if any) and starts a new generation; notifications
    // already queued for the old socket are dropped.
    void Close();

    bool IsOpen() const;        // a descriptor exists (connecting or later)
    bool IsConnecting() const;  // the connect is under way
    bool IsConnected() const;   // established, and no failure since
    std::uint64_t Generation() const;

    // More than 0: bytes read. 0: the end of the stream (the close
    // notification follows from the loop). -1: error holds the reason,
    // kWsaEWouldBlock when nothing waits.
    long Receive(char* buffer, std::size_t size, int& error);

    // Bytes taken by the system (possibly fewer than size), or -1 with error
    // (kWsaEWouldBlock when it takes nothing now). Never raises SIGPIPE.
    long SendSome(const char* data, std::size_t size, int& error);

    // Turns the write watch on or off; it is off after Open.
    void WatchWrite(bool on);

    // Queues a notification for the current generation, delivered from the
    // loop unless the socket is closed, reopened or destroyed before.
    void Post(int event, int error);

    THandler OnNotify;

    struct Impl;

private:
    void Deliver(int event, int error);
    void Readable();
    void Writable();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

/*
 * Implements TSocket on a non-blocking POSIX socket watched by two QSocketNotifier objects, one
 * for reading and one for writing. An activation only switches its notifier off and queues a call
 * to Readable or Writable on the message target, tagged with the generation current at that
 * moment; Post does the same for Deliver. Close and Open change the generation, so anything queued
 * earlier finds a different number and does nothing. Readable and Writable hand the event to
 * OnNotify, then switch their notifier back on only if the socket is unchanged and still wants
 * that event.
 */
#include "platform/Socket.h"

#include "platform/Dispatch.h"
#include "platform/SockErrors.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Generations are unique over the whole process, so two sockets can never
// be mistaken for each other either.
std::uint64_t NextGeneration()
{
    static std::uint64_t next = 1;
    return next++;
}

enum class TState { None, Connecting, Connected, Failed };

}  // namespace

struct TSocket::Impl {
    int fd = -1;
    std::uint64_t generation = NextGeneration();
    TState state = TState::None;
    bool endSeen = false;     // Receive has reported the end of the stream
    bool watchWrite = false;
    // QSocketNotifier is level-triggered: each notifier is switched off
    // while its notification waits in the queue and is being handled.
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    // Readable and Writable keep a copy of this across Deliver. The destructor sets it to false,
    // which tells them that the handler destroyed the socket.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    TMessageTarget target;

    void StopNotifiers()
    {
        if (readNotifier)
            readNotifier->setEnabled(false);
        if (writeNotifier)
            writeNotifier->setEnabled(false);
    }
    void Fail()
    {
        state = TState::Failed;
        StopNotifiers();
    }
    // Receive and SendSome need an established connection.
    bool Usable(int& error) const
    {
        error = 0;
        if (state == TState::Connected)
            return true;
        // A closed socket (fd -1) gives kWsaENotSock (10038). An open one that is still connecting
        // or has failed gives kWsaENotConn (10057).
        error = fd < 0 ? kWsaENotSock : kWsaENotConn;
        return false;
    }
    // A failed recv or send (errno set): -1 with the reason; anything but
    // "would block" ends the socket.
    long Failed(int& error)
    {
        error = WsaErrorFromErrno(errno);
        // After Fail the state is Failed, so every later Receive or SendSome stops at Usable with
        // kWsaENotConn.
        if (error != kWsaEWouldBlock)
            Fail();
        return -1;
    }
};

TSocket::TSocket() : impl_(std::make_unique<Impl>()) {}

TSocket::~TSocket()
{
    *impl_->alive = false;
    Close();
}

void TSocket::Open(std::uint32_t address, std::uint16_t port)
{
    Close();
    Impl& s = *impl_;
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) {
        const int err = WsaErrorFromErrno(errno);
        s.state = TState::Failed;
        Post(kSocketConnect, err);
        return;
    }
    // The notifiers only queue a message; the handler runs from that message,
    // so a handler may close the socket and delete the notifiers safely.
    auto notifier = [this, &s](QSocketNotifier::Type type, void (TSocket::*handle)()) {
        auto n = std::make_unique<QSocketNotifier>(s.fd, type);
        n->setEnabled(false);
        QSocketNotifier* raw = n.get();
        QObject::connect(raw, &QSocketNotifier::activated, [this, raw, handle] {
            raw->setEnabled(false);
            const std::uint64_t gen = impl_->generation;
            impl_->target.Post([this, gen, handle] {
                // A queued call for a socket that has since been closed or reopened sees another
                // generation and is dropped.
                if (impl_->generation == gen)
                    (this->*handle)();
            });
        });
        return n;
    };
    s.readNotifier = notifier(QSocketNotifier::Read, &TSocket::Readable);
    s.writeNotifier = notifier(QSocketNotifier::Write, &TSocket::Writable);

    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    int rc;
    do {
        rc = ::connect(s.fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        s.state = TState::Connected;
        // Even an immediate success is announced from the loop, never inside Open, and reading is
        // watched only from here on.
        Post(kSocketConnect, 0);
        s.readNotifier->setEnabled(true);
    } else if (errno == EINPROGRESS) {
        // Completion shows as writable; SO_ERROR tells success from failure.
        s.state = TState::Connecting;
        s.writeNotifier->setEnabled(true);
    } else {
        const int err = WsaErrorFromErrno(errno);
        s.Fail();
        Post(kSocketConnect, err);
    }
}

void TSocket::Close()
{
    Impl& s = *impl_;
    // The notifiers are deleted before the descriptor is closed, so none still watches a number
    // the system may hand to the next socket.
    s.readNotifier.reset();
    s.writeNotifier.reset();
    if (s.fd >= 0) {
        ::close(s.fd);
        s.fd = -1;
    }
    // A new generation turns every call already queued for this socket into a no-op, and
    // CancelPosted also asks the target to drop them.
    s.generation = NextGeneration();
    s.state = TState::None;
    s.endSeen = false;
    s.watchWrite = false;
    s.target.CancelPosted();
}

bool TSocket::IsOpen() const
{
    return impl_->fd >= 0;
}

bool TSocket::IsConnecting() const
{
    return impl_->state == TState::Connecting;
}

bool TSocket::IsConnected() const
{
    return impl_->state == TState::Connected;
}

std::uint64_t TSocket::Generation() const
{
    return impl_->generation;
}

long TSocket::Receive(char* buffer, std::size_t size, int& error)
{
    Impl& s = *impl_;
    if (!s.Usable(error))
        return -1;
    if (s.endSeen)
        return 0;
    for (;;) {
        const ssize_t n = ::recv(s.fd, buffer, size, 0);
        if (n > 0)
            return static_cast<long>(n);
        if (n == 0) {
            s.endSeen = true;
            // Reading is no longer watched after the end, and Readable does not switch it back on.
            // Later calls return 0 early, so kSocketClose is queued only once and arrives from the
            // loop after this call.
            if (s.readNotifier)
                s.readNotifier->setEnabled(false);
            Post(kSocketClose, 0);
            return 0;
        }
        if (errno != EINTR)
            return s.Failed(error);
    }
}

long TSocket::SendSome(const char* data, std::size_t size, int& error)
{
    Impl& s = *impl_;
    if (!s.Usable(error))
        return -1;
    for (;;) {
        // MSG_NOSIGNAL turns a write to a reset connection into EPIPE, which maps to
        // kWsaEConnReset, instead of a signal. A return of 0 is passed on as it is.
        const ssize_t n = ::send(s.fd, data, size, MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return s.Failed(error);
    }
}

void TSocket::WatchWrite(bool on)
{
    Impl& s = *impl_;
    s.watchWrite = on;
    if (s.state == TState::Connected && s.writeNotifier)
        s.writeNotifier->setEnabled(on);
}

void TSocket::Post(int event, int error)
{
    const std::uint64_t gen = impl_->generation;
    impl_->target.Post([this, gen, event, error] {
        if (impl_->generation == gen)
            Deliver(event, error);
    });
}

void TSocket::Deliver(int event, int error)
{
    // A copy: the handler may replace itself or destroy this socket.
    THandler handler = OnNotify;
    if (handler)
        handler(event, error);
}

void TSocket::Readable()
{
    Impl& s = *impl_;
    if (s.state != TState::Connected)
        return;
    std::shared_ptr<bool> alive = s.alive;
    const std::uint64_t gen = s.generation;
    Deliver(kSocketRead, 0);
    if (!*alive || impl_->generation != gen)
        return;
    // The level-triggered notifier is switched on again only after the handler has run. This gives
    // one kSocketRead per batch of waiting data rather than one per loop turn.
    if (impl_->state == TState::Connected && !impl_->endSeen && impl_->readNotifier)
        impl_->readNotifier->setEnabled(true);
}

void TSocket::Writable()
{
    Impl& s = *impl_;
    if (s.state == TState::Connecting) {
        int soError = 0;
        socklen_t len = sizeof soError;
        // When getsockopt itself fails, its errno is treated as the connect error. A refused
        // connect, for example, gives ECONNREFUSED and so kWsaEConnRefused (10061).
        if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
            soError = errno;
        if (soError != 0) {
            s.Fail();
            Deliver(kSocketConnect, WsaErrorFromErrno(soError));
            return;
        }
        s.state = TState::Connected;
        s.readNotifier->setEnabled(true);
        if (s.watchWrite)
            s.writeNotifier->setEnabled(true);
        Deliver(kSocketConnect, 0);
        return;
    }
    if (s.state != TState::Connected || !s.watchWrite)
        return;
    std::shared_ptr<bool> alive = s.alive;
    const std::uint64_t gen = s.generation;
    Deliver(kSocketWrite, 0);
    if (!*alive || impl_->generation != gen)
        return;
    if (impl_->state == TState::Connected && impl_->watchWrite && impl_->writeNotifier)
        impl_->writeNotifier->setEnabled(true);
}

}  // namespace platform

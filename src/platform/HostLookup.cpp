#include "platform/HostLookup.h"

#include "platform/Dispatch.h"
#include "platform/SockErrors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace platform {
namespace {

using TResolver = std::function<int(const std::string&, THostEntry&)>;

// Workers hand their results to the sink, an object that lives on the
// program's thread; it is deleted (under the lock) when the application
// object goes, so a worker that finishes late posts nowhere. The shared
// state is never destroyed: a worker still inside the resolver when the
// program exits must find it intact.
struct TShared {
    std::mutex mutex;
    QObject* sink = nullptr;   // guarded by mutex
    TResolver testResolver;    // guarded by mutex
};

TShared& Shared()
{
    static TShared* shared = new TShared;
    return *shared;
}

std::mutex& SinkMutex()
{
    return Shared().mutex;
}

void DestroySink()
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    delete Shared().sink;
    Shared().sink = nullptr;
}

bool EnsureSink()
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Shared().sink)
        return true;
    if (!QCoreApplication::instance())
        return false;
    Shared().sink = new QObject;
    qAddPostRoutine(DestroySink);
    return true;
}

std::uint64_t NextRequestId()
{
    static std::uint64_t next = 1;
    return next++;
}

int SystemResolve(const std::string& name, THostEntry& entry)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &result);
    if (rc != 0)
        return WsaErrorFromLookup(rc, errno);
    int error = kWsaNoData;
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            entry.Address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
            error = 0;
            break;
        }
    }
    entry.OfficialName = result->ai_canonname ? result->ai_canonname : name;
    ::freeaddrinfo(result);
    return error;
}

}  // namespace

struct THostLookup::Impl {
    THostLookup* owner = nullptr;
    std::uint64_t pending = 0;   // id of the lookup under way, 0 for none
    TMessageTarget target;

    // Hands a result on through the dispatcher (barrier, FIFO order); it is
    // dropped when the lookup has been cancelled or replaced meanwhile.
    void Deliver(std::uint64_t id, int error, const THostEntry& entry)
    {
        target.Post([this, id, error, entry] {
            if (pending != id)
                return;
            pending = 0;
            THandler handler = owner->OnResult;
            if (handler)
                handler(error, entry);
        });
    }

    // On the program's thread, when a worker's result has come through Qt's
    // queue.
    static void Arrive(const std::weak_ptr<Impl>& weak, std::uint64_t id, int error,
                       const THostEntry& entry)
    {
        std::shared_ptr<Impl> impl = weak.lock();
        if (impl && impl->pending == id)
            impl->Deliver(id, error, entry);
    }
};

THostLookup::THostLookup() : impl_(std::make_shared<Impl>())
{
    impl_->owner = this;
}

THostLookup::~THostLookup()
{
    Cancel();
}

bool THostLookup::Start(const std::string& name)
{
    Cancel();
    const std::uint64_t id = NextRequestId();
    impl_->pending = id;
    if (!EnsureSink()) {
        impl_->Deliver(id, kWsaENoBufs, THostEntry{});
        return false;
    }
    std::weak_ptr<Impl> weak = impl_;
    try {
        std::thread([weak, id, name] {
            THostEntry entry;
            TResolver resolver;
            {
                std::lock_guard<std::mutex> lock(SinkMutex());
                resolver = Shared().testResolver;
            }
            const int error = resolver ? resolver(name, entry) : SystemResolve(name, entry);
            std::lock_guard<std::mutex> lock(SinkMutex());
            if (Shared().sink) {
                QMetaObject::invokeMethod(
                    Shared().sink, [weak, id, error, entry] { Impl::Arrive(weak, id, error, entry); },
                    Qt::QueuedConnection);
            }
        }).detach();
    } catch (const std::system_error&) {
        impl_->Deliver(id, kWsaENoBufs, THostEntry{});
        return false;
    }
    return true;
}

void THostLookup::Cancel()
{
    impl_->pending = 0;
    impl_->target.CancelPosted();
}

bool THostLookup::Pending() const
{
    return impl_->pending != 0;
}

bool ParseDottedIPv4(const std::string& text, std::uint32_t& address)
{
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    address = a.s_addr;
    return true;
}

void SetHostResolverForTest(std::function<int(const std::string&, THostEntry&)> resolve)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    Shared().testResolver = std::move(resolve);
}

}  // namespace platform

#pragma once
// Asynchronous host-name lookup for the TCP client. The result comes from
// the event loop as OnFound or OnError, never inside GetHost, and never
// after the object is destroyed or the lookup cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class THostLookup;
}

class TWinSockVGetHost;

using TWinSockVGetHostErrorEvent = std::function<void(TWinSockVGetHost& Sender, int ErrorCode)>;
// Address: IPv4 in network byte order. The alias list is only valid during the call.
using TWinSockVGetHostFoundEvent =
    std::function<void(TWinSockVGetHost& Sender, std::uint32_t Address, const std::string& HostName,
                       const std::vector<std::string>& Aliases)>;

class TWinSockVGetHost {
public:
    TWinSockVGetHost();
    ~TWinSockVGetHost();
    TWinSockVGetHost(const TWinSockVGetHost&) = delete;
    TWinSockVGetHost& operator=(const TWinSockVGetHost&) = delete;

    // Cancels any lookup under way, then looks Name up. A lookup that cannot
    // be started is reported as OnError(10055), from the loop as well.
    void GetHost(const std::string& Name);
    void Cancel();
    bool Pending() const;

    TWinSockVGetHostErrorEvent OnError;
    TWinSockVGetHostFoundEvent OnFound;

private:
    void HandleReply(int error, std::uint32_t address, const std::string& name,
                     const std::vector<std::string>& aliases);
    std::unique_ptr<platform::THostLookup> lookup_;
};

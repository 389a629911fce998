#pragma once
// Asynchronous IPv4 host-name lookup: the system resolver runs on a worker
// thread and its result is delivered on the program's thread from the event
// loop, in the manner of WinSock's asynchronous host lookup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct THostEntry {
    std::uint32_t Address = 0;          // the first IPv4 address, network byte order
    std::string OfficialName;           // the canonical name (the name asked for when none)
    std::vector<std::string> Aliases;   // further names, when the resolver gives any
};

class THostLookup {
public:
    // (error, entry): error is 0 or a WinSock number (11001 host not found ...).
    using THandler = std::function<void(int error, const THostEntry& entry)>;

    THostLookup();
    ~THostLookup();   // cancels; nothing is delivered afterwards
    THostLookup(const THostLookup&) = delete;
    THostLookup& operator=(const THostLookup&) = delete;

    // Cancels any lookup under way and starts one for name. Its result comes
    // as exactly one OnResult call from the loop, unless it is cancelled
    // first. When no worker can be started the result is the error 10055
    // (no buffer space), still from the loop, and Start gives false.
    bool Start(const std::string& name);
    // Forgets the lookup under way; its result is dropped.
    void Cancel();
    bool Pending() const;

    THandler OnResult;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// A dotted IPv4 address ("127.0.0.1") in network byte order; false for any
// other text (host names need a lookup).
bool ParseDottedIPv4(const std::string& text, std::uint32_t& address);

// For tests: when set, lookups call resolve(name, entry) on the worker
// instead of the system resolver; it returns 0 or a WinSock number and must
// be safe to call from another thread. An empty function restores the
// system resolver.
void SetHostResolverForTest(std::function<int(const std::string& name, THostEntry& entry)> resolve);

}  // namespace platform

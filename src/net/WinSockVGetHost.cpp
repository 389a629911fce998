/*
 * Wraps a platform host lookup: GetHost starts it and Cancel stops it, also on destruction. Each
 * result goes to HandleReply, which raises OnError for a nonzero error and otherwise OnFound with
 * the address, official name and aliases.
 */
#include "net/WinSockVGetHost.h"

#include "platform/HostLookup.h"

TWinSockVGetHost::TWinSockVGetHost() : lookup_(std::make_unique<platform::THostLookup>())
{
    lookup_->OnResult = [this](int error, const platform::THostEntry& entry) {
        HandleReply(error, entry.Address, entry.OfficialName, entry.Aliases);
    };
}

TWinSockVGetHost::~TWinSockVGetHost()
{
    // A pending lookup is cancelled before the object goes.
    Cancel();
}

void TWinSockVGetHost::GetHost(const std::string& Name)
{
    // A lookup that cannot start still answers (10055) from the loop.
    lookup_->Start(Name);
}

void TWinSockVGetHost::Cancel()
{
    lookup_->Cancel();
}

bool TWinSockVGetHost::Pending() const
{
    return lookup_->Pending();
}

void TWinSockVGetHost::HandleReply(int error, std::uint32_t address, const std::string& name,
                                   const std::vector<std::string>& aliases)
{
    if (error != 0) {
        if (OnError)
            OnError(*this, error);
        return;
    }
    if (OnFound)
        OnFound(*this, address, name, aliases);
}

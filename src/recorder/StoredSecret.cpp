#include "recorder/StoredSecret.h"

#include "platform/Barrier.h"
#include "platform/Secret.h"

std::string TStoredSecret::Load(const std::string& stored)
{
    Reset();
    std::string plain;
    switch (platform::Unprotect(stored, plain)) {
    case platform::TUnprotect::Ok:
        stored_ = stored;
        loaded_ = plain;
        return plain;
    case platform::TUnprotect::Unreadable:
        stored_ = stored;
        return std::string();
    case platform::TUnprotect::NotProtected:
        break;
    }
    return stored;
}

std::string TStoredSecret::Save(const std::string& password) const
{
    if (!stored_.empty() && password == loaded_) return stored_;
    if (password.empty()) return std::string();
    if (std::optional<std::string> protectedText = platform::Protect(password))
        return *protectedText;
    platform::ReportException("a password was not saved: the protection key is not available");
    return std::string();
}

void TStoredSecret::Reset()
{
    stored_.clear();
    loaded_.clear();
}

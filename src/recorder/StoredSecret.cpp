#include "recorder/StoredSecret.h"

#include "platform/Barrier.h"
#include "platform/Secret.h"

std::string TStoredSecret::Load(const std::string& stored)
{
    Reset();
    read_ = stored;
    std::string plain;
    switch (platform::Unprotect(stored, plain)) {
    case platform::TUnprotect::Ok:
        protected_ = true;
        loaded_ = plain;
        break;
    case platform::TUnprotect::Unreadable:
        protected_ = true;
        break;
    case platform::TUnprotect::NotProtected:
        loaded_ = stored;
        break;
    }
    return loaded_;
}

std::string TStoredSecret::Save(const std::string& password) const
{
    const bool unchanged = password == loaded_;
    if (protected_ && unchanged) return read_;
    if (password.empty()) {
        read_.clear();
        loaded_.clear();
        protected_ = false;
        return std::string();
    }
    if (std::optional<std::string> protectedText = platform::Protect(password)) {
        read_ = *protectedText;
        loaded_ = password;
        protected_ = true;
        return read_;
    }
    if (unchanged) {
        platform::ReportException(
            "a password could not be protected (the protection key is not available): the settings file keeps "
            "it as it was");
    } else {
        platform::ReportException(
            "a password set in this run could not be protected (the protection key is not available): it is kept "
            "in memory only until the program ends, and the settings file keeps the password it had");
    }
    return read_;
}

void TStoredSecret::Reset()
{
    read_.clear();
    loaded_.clear();
    protected_ = false;
}

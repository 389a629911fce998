/*
 * Records a failed start-up read so that Save refuses to overwrite that file, and turns the stored
 * errno values into messages.
 */
#include "support/WriteBack.h"

#include <cerrno>

#include "platform/Files.h"
#include "support/FileErrors.h"
#include "support/StringListKey.h"

TFileRead TWriteBack::Load(const std::string& path, TStringListKey& key)
{
    if (!platform::PathExists(path)) return TFileRead::Missing;
    if (key.LoadFromFile(path)) return TFileRead::Read;
    // EIO is used when the platform reports 0, so a failed read always leaves readError_ nonzero,
    // which ReadNote tests.
    readError_ = platform::LastFileError() ? platform::LastFileError() : EIO;
    kept_ = true;
    return TFileRead::Unreadable;
}

bool TWriteBack::Save(const std::string& path, const TStringListKey& key, int mode) const
{
    // Cleared first, so a refused save leaves SaveError at 0.
    saveError_ = 0;
    if (kept_) return false;
    if (key.SaveToFile(path, mode)) return true;
    saveError_ = platform::LastFileError() ? platform::LastFileError() : EIO;
    return false;
}

std::string TWriteBack::ReadNote() const
{
    return readError_ ? ReadFailedText(file_, readError_) : std::string();
}

std::string TWriteBack::SaveNote() const
{
    if (!kept_) return SaveFailedText(file_, saveError_);
    return leader_.empty() ? KeptText(file_) : KeptAlongText(file_, leader_);
}

#include "app/ProgramStart.h"

#include <csignal>

#include "platform/Cp932.h"
#include "platform/Files.h"

TProgramStart::TProgramStart()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string folder = platform::ProgramFolder();
    lock_ = std::make_unique<platform::TFolderLock>(folder);
    if (Held()) return;
    // Not through GetTempFolder: that would make the folder.
    platform::RemoveReplaceTempFiles(folder);
    platform::RemoveReplaceTempFiles(folder + "temp/");
}

TProgramStart::~TProgramStart() = default;

bool TProgramStart::Held() const
{
    return lock_->State() == platform::TFolderLock::TState::Held;
}

std::string TProgramStart::HeldText()
{
    return "このプログラムフォルダー（" + platform::Cp932FromUtf8(platform::ProgramFolder()) +
           "）は、すでに起動している Tivalo が使っています。\n何も書き込まずに終了します。";
}

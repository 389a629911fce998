/*
 * Runs the start-up steps in the constructor and keeps the folder lock alive in lock_ until the
 * object is destroyed. Held and Unheld read the lock's state, and Notes turns the Unheld case into
 * a message for the user.
 */
#include "app/ProgramStart.h"

#include <csignal>

#include "platform/Cp932.h"
#include "platform/Files.h"
#include "support/FileErrors.h"

TProgramStart::TProgramStart()
{
    // This is set before the lock is taken, so it covers every write the program makes afterwards.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string folder = platform::ProgramFolder();
    lock_ = std::make_unique<platform::TFolderLock>(folder);
    // Both a folder held elsewhere and a lock that could not be had return here, which leaves
    // every temporary file in place.
    if (Held() || Unheld()) return;
    // Not through GetTempFolder: that would make the folder.
    platform::RemoveReplaceTempFiles(folder);
    platform::RemoveReplaceTempFiles(folder + "temp/");
    for (const std::string& file : SavedFiles()) platform::RemoveReplaceTempFilesOf(folder + file);
}

// This is defined here, where TFolderLock is complete, because unique_ptr needs the full type to
// delete it.
TProgramStart::~TProgramStart() = default;

bool TProgramStart::Held() const
{
    return lock_->State() == platform::TFolderLock::TState::Held;
}

bool TProgramStart::Unheld() const
{
    return lock_->State() == platform::TFolderLock::TState::NoLock;
}

std::string TProgramStart::HeldText()
{
    return "このプログラムフォルダー（" + platform::Cp932FromUtf8(platform::ProgramFolder()) +
           "）は、すでに起動している Tivalo が使っています。\n何も書き込まずに終了します。";
}

std::vector<std::string> TProgramStart::Notes() const
{
    // Only the Unheld case has something to report; otherwise the list is empty.
    if (!Unheld()) return {};
    return {"このプログラムフォルダー（" + platform::Cp932FromUtf8(platform::ProgramFolder()) +
            "）では、Tivalo が二つ同時に起動するのを防げません。フォルダーにもロックファイル " +
            platform::TFolderLock::kLockFileName + " にもロックをかけられませんでした（" +
            FileErrorReason(lock_->Error()) +
            "）。\nこのフォルダーで Tivalo を同時に二つ起動しないでください。"
            "ほかの Tivalo が保存している途中かもしれないため、保存の一時ファイルは消さずに残しました。"};
}

const std::vector<std::string>& TProgramStart::SavedFiles()
{
    // Every file a save replaces: the settings, the definitions, the
    // banner page and the saved lists in the program folder; the caches
    // and the station lists in temp/.
    static const std::vector<std::string> files = {
        "config.ini",          "define.ini",           "rdrec.ini",
        "test.ini",            "default.htm",          "temp/tmp_tv.ini",
        "temp/tmp_rd_info.ini", "temp/tmp_TvProgramColumn.ini", "temp/rdrec.ini",
        "temp/tmp_ChSkyPerfect.ini", "temp/tmp_ChSkyPerfect110.ini", "temp/tmp_ChBsDigital.ini",
        "temp/tmp_ChCATV.ini",
    };
    return files;
}

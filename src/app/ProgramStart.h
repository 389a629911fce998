#pragma once
// What the program does before it makes its window: a write past a file-size
// limit fails with an error instead of killing the program (SIGXFSZ
// ignored); the program folder is held against a second copy for as long as
// this process lives; the temporary files of saves that a killed run left
// are removed: in the program folder and its temp folder, and beside the
// file that each of the program's own files links to.
#include <memory>
#include <string>
#include <vector>

namespace platform {
class TFolderLock;
}

class TProgramStart {
public:
    // Does all of the above, in that order. When another running copy
    // holds the folder, nothing in it is touched; when no hold can be had
    // at all, no temporary file is removed either, since another copy's
    // save may be under way.
    TProgramStart();
    ~TProgramStart();
    TProgramStart(const TProgramStart&) = delete;
    TProgramStart& operator=(const TProgramStart&) = delete;

    // Another running copy holds the program folder: this one must end
    // without writing anything.
    bool Held() const;
    // No hold could be had: the program runs, but a second copy cannot be
    // kept out (Notes says so).
    bool Unheld() const;
    // The message for a held folder (Shift_JIS), naming the folder.
    static std::string HeldText();
    // What the start has to tell the user once the window is up (Shift_JIS):
    // that a second copy cannot be kept out, when so.
    std::vector<std::string> Notes() const;

    // The program's own files, relative to the program folder, that a save
    // replaces (and so may have left a temporary file of).
    static const std::vector<std::string>& SavedFiles();

private:
    std::unique_ptr<platform::TFolderLock> lock_;
};

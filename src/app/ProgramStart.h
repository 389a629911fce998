#pragma once
// What the program does before it makes its window: a write past a file-size
// limit fails with an error instead of killing the program (SIGXFSZ
// ignored); the program folder is held against a second copy for as long as
// this process lives; the temporary files of saves that a killed run left
// in the program folder and its temp folder are removed.
#include <memory>
#include <string>

namespace platform {
class TFolderLock;
}

class TProgramStart {
public:
    // Does all of the above, in that order; when another running copy
    // holds the folder, nothing in it is touched.
    TProgramStart();
    ~TProgramStart();
    TProgramStart(const TProgramStart&) = delete;
    TProgramStart& operator=(const TProgramStart&) = delete;

    // Another running copy holds the program folder: this one must end
    // without writing anything.
    bool Held() const;
    // The message for that case (Shift_JIS), naming the folder.
    static std::string HeldText();

private:
    std::unique_ptr<platform::TFolderLock> lock_;
};

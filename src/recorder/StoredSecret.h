#pragma once
// A password as a settings file holds it: protected with the user's key
// (platform/Secret.h), never in clear. Remembers the text it read so that a
// save can write back what it cannot improve on:
//  - a protected value that decrypts gives the password; while the password
//    stays the same, the same stored text is written back;
//  - a plain value (an older file) is taken as the password itself and is
//    protected at the next save;
//  - a protected value that does not decrypt with this user's key gives an
//    empty password, and its stored text is written back unchanged until a
//    new password is set.
// When a password cannot be protected (no key can be created or read), the
// text the file holds is written back unchanged, protected or plain, and the
// failure is reported; a password set since then stays in memory only. So a
// password is never lost from the file, and nothing is written in clear that
// was not in the file already. What the file holds is the text read, until a
// save writes a protected text or leaves the key out: from then on, that.
#include <string>

class TStoredSecret {
public:
    // The password of a stored text ("" for "").
    std::string Load(const std::string& stored);
    // The text to store for password ("" leaves the key out). A protected
    // text or "" becomes the text the file is taken to hold. name: how the
    // report of a password that cannot be protected names it (Shift_JIS,
    // e.g. "録画機「居間」のパスワード").
    std::string Save(const std::string& password, const std::string& name) const;
    // Forgets what was read.
    void Reset();

private:
    // What the file is taken to hold; a save updates it (saving a setting
    // does not change the setting's value).
    mutable std::string read_;     // the stored text ("" when none)
    mutable std::string loaded_;   // the password it gives ("" when unreadable)
    mutable bool protected_ = false;   // read_ is in the protected form
};

#pragma once
// A password as a settings file holds it: protected with the user's key
// (platform/Secret.h), never in clear. Remembers what it read so that a save
// can write back what it cannot improve on:
//  - a protected value that decrypts gives the password; while the password
//    stays the same, the same stored text is written back;
//  - a plain value (an older file) is taken as the password itself and is
//    protected at the next save;
//  - a protected value that does not decrypt with this user's key gives an
//    empty password, and its stored text is written back unchanged until a
//    new password is set.
#include <string>

class TStoredSecret {
public:
    // The password of a stored text ("" for "").
    std::string Load(const std::string& stored);
    // The text to store for password: "" for an empty password (the key is
    // left out). When the password cannot be protected, nothing is stored
    // and the failure is reported (platform::ReportException).
    std::string Save(const std::string& password) const;
    // Forgets what was read.
    void Reset();

private:
    std::string stored_;   // a protected text as read, "" when none
    std::string loaded_;   // the password it gave ("" when unreadable)
};

#pragma once
// Protection of stored secrets (passwords in settings files) with a random
// per-user key. The protected text is a fixed prefix plus URL-safe Base64
// without padding, so it fits in a record line as it is.
#include <optional>
#include <string>

namespace platform {

extern const char* const kProtectedPrefix;

// The protected text of plain, or nothing when the key cannot be had.
// Every call uses a new random nonce.
std::optional<std::string> Protect(const std::string& plain);

enum class TUnprotect { Ok, NotProtected, Unreadable };
// Ok: plain holds the secret. NotProtected: text has no prefix (a legacy
// plain value; plain is left empty). Unreadable: the prefix is there but the
// text does not decrypt with this user's key (plain is left empty).
TUnprotect Unprotect(const std::string& text, std::string& plain);

bool IsProtected(const std::string& text);

// The folder holding the key: $XDG_CONFIG_HOME/tivalo (default
// ~/.config/tivalo). Tests may point it elsewhere (empty restores it).
std::string KeyFolder();
void SetKeyFolderForTest(const std::string& folder);
// The key's file in it: KeyFolder() + "/key" (a file-system path).
std::string KeyFile();

}  // namespace platform

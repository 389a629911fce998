/*
 * Converts between a settings file's password text and the password, keeping in read_, loaded_ and
 * protected_ what the file is taken to hold. Load sets them from platform::Unprotect; Save
 * compares a password with them and may update them.
 */
#include "recorder/StoredSecret.h"

#include "platform/Barrier.h"
#include "platform/Cp932.h"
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

std::string TStoredSecret::Save(const std::string& password, const std::string& name) const
{
    const bool unchanged = password == loaded_;
    // This test comes before the empty check: after an unreadable load loaded_ is "", so saving ""
    // writes the stored text back instead of removing it.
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
    // The report names the key's file, so that the user can see what stands
    // in its place; the password itself is never shown.
    const std::string why =
        "（保護に使う鍵 " + platform::Cp932FromUtf8(platform::KeyFile()) + " を読み込むことも作ることもできません）。";
    if (unchanged) {
        platform::ReportException(name + "を保護できませんでした" + why + "設定ファイルには、このパスワードを元のまま残します。");
    } else {
        platform::ReportException("この実行中に設定した" + name + "を保護できませんでした" + why +
                                  "このパスワードはプログラムを終了するまでメモリーの中だけに保持し、"
                                  "設定ファイルのパスワードは元のままにします。");
    }
    // When protection fails, read_, protected or plain, is returned and the state stays as it was,
    // so the next Save faces the same choice.
    return read_;
}

void TStoredSecret::Reset()
{
    read_.clear();
    loaded_.clear();
    protected_ = false;
}

/*
 * Turns system error numbers into short Shift_JIS reasons, and builds the messages shown when one
 * of the program's files fails to read or save. FileErrorReason maps related error numbers to one
 * shared phrase, including two codes from platform/Files.h. The message builders name the file,
 * put the reason in full-width parentheses, and say what became of the file.
 */
#include "support/FileErrors.h"

#include <cerrno>

#include "platform/Files.h"

std::string FileErrorReason(int error)
{
    // Each case label must be a distinct value, or the switch does not compile; this includes the
    // two platform codes.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き容量が足りません";
    case EACCES:
    case EPERM:
        return "アクセスが許可されていません";
    case EROFS:
        return "書き込みのできない場所です";
    case EISDIR:
        return "同じ名前のフォルダーがあります";
    case EFBIG:
        return "ファイルの大きさの上限を超えます";
    case EIO:
        return "ディスクの読み書きでエラーが起きました";
    case ENOENT:
    case ENOTDIR:
        return "フォルダーが見つかりません";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます";
    case ENAMETOOLONG:
        return "ファイル名が長すぎます";
    case EBUSY:
    case ETXTBSY:
        return "ファイルが使用中です";
    case ENOLCK:
        return "このファイルシステムではファイルのロックが使えません";
    case ELOOP:
        return "シンボリックリンクが循環しているか、多すぎます";
    case platform::kFileErrorDanglingLink:
        return "シンボリックリンクのリンク先のファイルがありません";
    case platform::kFileErrorNotRegular:
        return "名前付きパイプなど、通常のファイルではないものがあります";
    default:
        // An unknown number is given in decimal, so that it can still be looked up.
        return "エラー番号 " + std::to_string(error);
    }
}

std::string ReadFailedText(const std::string& file, int error)
{
    // The reason is always included; error 0 falls to the default text.
    return file + " を読み込めませんでした（" + FileErrorReason(error) +
           "）。初期値で始めます。このファイルは書き換えずに残します。";
}

std::string SaveFailedText(const std::string& file, int error)
{
    // Error 0 leaves out the parentheses completely, so the sentence goes straight from the verb
    // to "。".
    const std::string why = error ? "（" + FileErrorReason(error) + "）" : std::string();
    return file + " を保存できませんでした" + why + "。元のファイルはそのままです。";
}

std::string KeptText(const std::string& file)
{
    return file + " は起動時に読み込めなかったため、書き換えずに残しました。";
}

std::string KeptAlongText(const std::string& file, const std::string& leader)
{
    return file + " は、" + leader + " を起動時に読み込めなかったため、書き換えずに残しました。";
}

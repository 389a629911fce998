/*
 * Loads and saves the definitions in the same way as the settings: one key that each part fills or
 * reads, with File doing the whole-file read or write.
 */
#include "app/DataDefine.h"

#include "platform/Files.h"
#include "support/StringListKey.h"

namespace {

// Unlike the settings file, this one holds no passwords, so others may read it.
constexpr int kDefineFileMode = 0644;

}  // namespace

void TDataDefine::Assign(const TDataDefine& source)
{
    if (&source == this) return;
    DefineRd.Assign(source.DefineRd);
    TvColumn.Assign(source.TvColumn);
}

std::string TDataDefine::GetFileName() { return platform::ProgramFolder() + "define.ini"; }

bool TDataDefine::Load()
{
    TStringListKey key;
    if (File.Load(GetFileName(), key) != TFileRead::Read) return false;
    LoadFromKey(key);
    return true;
}

void TDataDefine::LoadFromKey(const TStringListKey& key)
{
    DefineRd.LoadFromKey(key);
    TvGenre.LoadFromKey(key);
    TvColumn.LoadFromKey(key);
}

void TDataDefine::SaveToKey(TStringListKey& key) const
{
    TvGenre.SaveToKey(key);
    DefineRd.SaveToKey(key);
    TvColumn.SaveToKey(key);
}

std::string TDataDefine::ColumnsNote() const
{
    // With 20 columns used and 5 ignored, the note reports 25 and 20; with none ignored, it is
    // empty.
    if (TvColumn.IgnoredCount() == 0) return std::string();
    const int used = TvColumn.Items.Count();
    return File.File() + " の [TvColumn] には列が " + std::to_string(used + TvColumn.IgnoredCount()) +
           " 個あります。一覧形式には先頭の " + std::to_string(used) +
           " 個だけを使います。残りはファイルにそのまま残します。";
}

bool TDataDefine::Save() const
{
    TStringListKey key;
    SaveToKey(key);
    return File.Save(GetFileName(), key, kDefineFileMode);
}

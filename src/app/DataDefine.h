#pragma once
// The program's definitions, define.ini in the program folder: the recorder
// models, the default genre rules and the programme list's columns.
//
// Sections in file order: TvGenre; RD, each model's section and its
// "_Encode" section; TvColumn.
#include <string>

#include "recorder/DataDefineRd.h"
#include "tv/DataConfigTvGenre.h"
#include "support/WriteBack.h"
#include "tv/DataTvColumn.h"

class TStringListKey;

class TDataDefine {
public:
    TDataDefine() = default;
    TDataDefine(const TDataDefine&) = delete;
    TDataDefine& operator=(const TDataDefine&) = delete;

    TDataDefineRd DefineRd;
    TDataConfigTvGenre TvGenre;
    TDataTvColumn TvColumn;

    // The models and the list columns; the genre rules are not copied.
    void Assign(const TDataDefine& source);
    // Reads define.ini; false, with nothing changed, when it does not exist
    // or cannot be read (File then keeps it for the rest of the run).
    bool Load();
    // Writes define.ini afresh; false, with the old file whole, when it
    // cannot be written or is kept (File.SaveNote says which).
    bool Save() const;
    void LoadFromKey(const TStringListKey& key);
    void SaveToKey(TStringListKey& key) const;

    static std::string GetFileName();

    // The start-up message when [TvColumn] holds more lines than the list
    // takes (TDataTvColumn::kMaxColumns): how many, how many are used, and
    // that the rest stay in the file. Empty when every line is a column.
    std::string ColumnsNote() const;

    // What became of reading define.ini; not copied by Assign.
    TWriteBack File{"機種の定義ファイル define.ini"};
};

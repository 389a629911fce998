#pragma once
// The recorder models the program can drive, as define.ini lists them: the
// section "RD" names the models in order; each model has a section of its
// own keys named by its Name and a section Name + "_Encode" of its encoders.
#include <cstdint>
#include <string>

#include "recorder/DataRdRecReserveList.h"
#include "tv/OwnedList.h"

class TStringListEx;
class TStringListKey;

// The driver engine of a model, 0..5: "RD-X5", "RD-H1", "RD-XS46",
// "RD-H1EX", "RD-XS48", "RD-XD91".
using TRdEngine = std::uint8_t;
constexpr int kRdEngineCount = 6;

// The engine's name; the name of engine 0 for a code outside the table.
std::string RdEngineName(int engine);
// The engine whose name equals text exactly; 0 when none does.
TRdEngine RdEngineFromName(const std::string& text);

class TDataDefineRdItem {
public:
    TDataDefineRdItem() = default;
    TDataDefineRdItem(const TDataDefineRdItem&) = delete;
    TDataDefineRdItem& operator=(const TDataDefineRdItem&) = delete;

    bool Folder = false;              // "Folder": the model has folders
    std::string Name;                 // "Name": what configured recorders refer to
    bool Aspect = false;              // "Aspect"
    bool ChapterDvd = false;          // "ChapterDvd"
    bool ChapterMultiVoice = false;   // "ChapterMultiVoice"
    bool ChapterSilent = false;       // "ChapterSilent"
    bool AudioLine = false;           // "AudioLine": carried only
    int NetNaviVer = 0;               // "NetNaviVer": carried only
    int EncoderMax = 0;               // "EncoderMax": carried only
    bool LinkageCsAnalog = false;     // "LinkageCsAnalog": carried only
    bool NetNaviSelectStyle = false;  // "NetNaviSelectStyle": carried only
    bool Ex5 = false;                 // "Ex5": carried only
    TRdEngine Engine = 0;             // "Engine" (number) and "EngineStr" (name; decides)
    TDataRdRecReserveEncode Encode;   // the section Name + "_Encode"

    // Every field and a copy of the encoders.
    void Assign(const TDataDefineRdItem& source);
    // Every key with the current value as default; the engine by
    // "EngineStr" alone (missing or unlisted: engine 0). Gives true.
    bool LoadFromList(const TStringListEx& list);
    // The keys in file order. Gives true.
    bool SaveToList(TStringListEx& list) const;
    std::string GetEngineName() const { return RdEngineName(Engine); }
    void SetEngineName(const std::string& name) { Engine = RdEngineFromName(name); }
};

class TDataDefineRdItems : public TOwnedList<TDataDefineRdItem> {
public:
    TDataDefineRdItem* Add();
    void Assign(const TDataDefineRdItems& source);
    // The first definition whose Name equals text exactly; -1 when none.
    int IndexOfName(const std::string& text) const;
};

class TDataDefineRd {
public:
    TDataDefineRd() = default;
    TDataDefineRd(const TDataDefineRd&) = delete;
    TDataDefineRd& operator=(const TDataDefineRd&) = delete;

    TDataDefineRdItems Items;

    void Assign(const TDataDefineRd& source) { Items.Assign(source.Items); }
    // The first definition of that name; nullptr when none.
    TDataDefineRdItem* FindByName(const std::string& text) const;
    // Clears; then one definition per name of "RD" that has its own section
    // (a section without a "Name" takes the listed name), with its encoders.
    void LoadFromKey(const TStringListKey& key);
    // "RD" first, then each named definition's two sections; a definition
    // with an empty name is not written. Gives true.
    bool SaveToKey(TStringListKey& key) const;
};

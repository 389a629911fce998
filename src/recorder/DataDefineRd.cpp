/*
 * Reads and writes the recorder model definitions, and maps engine codes to engine names and back.
 * LoadFromKey walks the names listed in the "RD" section and fills one definition for each name
 * that has its own section. It then reads that definition's encoders from the matching "_Encode"
 * section, and SaveToKey writes the same layout back. Each definition keeps its engine as a small
 * number but stores and restores it through its name, by way of RdEngineName and RdEngineFromName.
 */
#include "recorder/DataDefineRd.h"

#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

// Indexed by engine code: a name's position is the code it loads as, and entry 0 is the fallback
// for both look-ups.
const char* const kEngineNames[kRdEngineCount] = {
    "RD-X5", "RD-H1", "RD-XS46", "RD-H1EX", "RD-XS48", "RD-XD91",
};

const char* const kListSection = "RD";
const char* const kEncodeSuffix = "_Encode";

}  // namespace

std::string RdEngineName(int engine)
{
    // A code outside the table, such as -1 or 6, gives entry 0's name, so a save always writes a
    // listed name.
    return kEngineNames[engine >= 0 && engine < kRdEngineCount ? engine : 0];
}

TRdEngine RdEngineFromName(const std::string& text)
{
    // An exact, case-sensitive match over the listed names; an empty or unknown name gives 0, the
    // same engine as the first entry.
    for (int i = 0; i < kRdEngineCount; ++i)
        if (text == kEngineNames[i]) return static_cast<TRdEngine>(i);
    return 0;
}

// --- TDataDefineRdItem ---

void TDataDefineRdItem::Assign(const TDataDefineRdItem& source)
{
    // Self-assignment returns early, so Encode is never assigned onto itself.
    if (&source == this) return;
    Folder = source.Folder;
    Name = source.Name;
    Aspect = source.Aspect;
    ChapterDvd = source.ChapterDvd;
    ChapterMultiVoice = source.ChapterMultiVoice;
    ChapterSilent = source.ChapterSilent;
    AudioLine = source.AudioLine;
    NetNaviVer = source.NetNaviVer;
    EncoderMax = source.EncoderMax;
    LinkageCsAnalog = source.LinkageCsAnalog;
    NetNaviSelectStyle = source.NetNaviSelectStyle;
    Ex5 = source.Ex5;
    Engine = source.Engine;
    Encode.Assign(source.Encode);
}

bool TDataDefineRdItem::LoadFromList(const TStringListEx& list)
{
    // Each key falls back to the field's current value, so loading onto an already assigned
    // definition keeps the values of keys the section lacks.
    Name = list.ReadString("Name", Name);
    Folder = list.ReadBool("Folder", Folder);
    Aspect = list.ReadBool("Aspect", Aspect);
    ChapterDvd = list.ReadBool("ChapterDvd", ChapterDvd);
    ChapterMultiVoice = list.ReadBool("ChapterMultiVoice", ChapterMultiVoice);
    ChapterSilent = list.ReadBool("ChapterSilent", ChapterSilent);
    AudioLine = list.ReadBool("AudioLine", AudioLine);
    NetNaviVer = list.ReadInteger("NetNaviVer", NetNaviVer);
    EncoderMax = list.ReadInteger("EncoderMax", EncoderMax);
    LinkageCsAnalog = list.ReadBool("LinkageCsAnalog", LinkageCsAnalog);
    NetNaviSelectStyle = list.ReadBool("NetNaviSelectStyle", NetNaviSelectStyle);
    Ex5 = list.ReadBool("Ex5", Ex5);
    // The number is read but the name decides.
    Engine = static_cast<TRdEngine>(list.ReadInteger("Engine", 0) & 0xFF);
    // A missing EngineStr reads as an empty string, which RdEngineFromName turns into engine 0
    // whatever the Engine number was.
    SetEngineName(list.ReadString("EngineStr", std::string()));
    return true;
}

bool TDataDefineRdItem::SaveToList(TStringListEx& list) const
{
    list.WriteString("Name", Name);
    list.WriteBool("Folder", Folder);
    list.WriteBool("Aspect", Aspect);
    list.WriteBool("ChapterDvd", ChapterDvd);
    list.WriteBool("ChapterMultiVoice", ChapterMultiVoice);
    list.WriteBool("ChapterSilent", ChapterSilent);
    list.WriteBool("AudioLine", AudioLine);
    list.WriteInteger("NetNaviVer", NetNaviVer);
    list.WriteInteger("EncoderMax", EncoderMax);
    list.WriteBool("LinkageCsAnalog", LinkageCsAnalog);
    list.WriteBool("NetNaviSelectStyle", NetNaviSelectStyle);
    list.WriteBool("Ex5", Ex5);
    // Both the number and the name are written, but only the name is used on reading.
    list.WriteInteger("Engine", Engine);
    list.WriteString("EngineStr", GetEngineName());
    return true;
}

// --- TDataDefineRdItems ---

TDataDefineRdItem* TDataDefineRdItems::Add() { return Append(std::make_unique<TDataDefineRdItem>()); }

void TDataDefineRdItems::Assign(const TDataDefineRdItems& source)
{
    if (&source == this) return;
    // Clears first, so the result holds one copy of each source entry, in source order.
    Clear();
    for (const auto& item : source) Add()->Assign(*item);
}

int TDataDefineRdItems::IndexOfName(const std::string& text) const
{
    // The first match wins, so a later entry with the same Name is never found by name.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Name == text) return i;
    return -1;
}

// --- TDataDefineRd ---

TDataDefineRdItem* TDataDefineRd::FindByName(const std::string& text) const
{
    const int index = Items.IndexOfName(text);
    return index < 0 ? nullptr : Items.GetItem(index);
}

void TDataDefineRd::LoadFromKey(const TStringListKey& key)
{
    // Clears even when the key has no "RD" section, which leaves no definitions.
    Items.Clear();
    const TStringListEx* names = key.GetSection(kListSection);
    if (!names) return;
    for (const std::string& line : *names) {
        // Listed names are stored escaped; the unescaped form is the one that names the
        // definition's sections.
        const std::string name = TStringListEx::Unescape(line);
        const TStringListEx* section = key.GetSection(name);
        // A listed name without its own section is skipped rather than added with defaults.
        if (!section) continue;
        TDataDefineRdItem* item = Items.Add();
        item->LoadFromList(*section);
        // A section whose Name key is missing or empty takes the listed name, so FindByName can
        // still reach the definition.
        if (item->Name.empty()) item->Name = name;
        if (const TStringListEx* encode = key.GetSection(name + kEncodeSuffix))
            item->Encode.LoadFromStrings(*encode);
    }
}

bool TDataDefineRd::SaveToKey(TStringListKey& key) const
{
    // "RD" is written first so that it heads a new file.
    key.SetSection(kListSection, TStringListEx());
    TStringListEx names;
    for (const auto& item : Items) {
        // A nameless definition cannot name its sections, so it is neither listed in "RD" nor
        // written.
        if (item->Name.empty()) continue;
        names.PushString(item->Name);
        TStringListEx section;
        item->SaveToList(section);
        key.SetSection(item->Name, section);
        TStringListEx encode;
        item->Encode.SaveToStrings(encode);
        key.SetSection(item->Name + kEncodeSuffix, encode);
    }
    // Overwrites the empty placeholder with the names collected above, in item order.
    key.SetSection(kListSection, names);
    return true;
}

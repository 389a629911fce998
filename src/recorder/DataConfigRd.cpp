/*
 * Loads, saves and copies recorder settings kept in a TStringListKey of named sections.
 * TDataConfigRd::LoadFromKey reads the Count from the RD_Config section, then fills each
 * TDataConfigRdItem from its numbered RD_Config_ section. It also loads the item's channel map,
 * Info and DisplayConfig from sections named after the recorder's Name. SaveToKey writes the same
 * layout back. Each Assign clears the target list and appends new copies of the source's items.
 */
#include "recorder/DataConfigRd.h"

#include "recorder/DataRdRecReserve.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/RecordSection.h"

namespace {

const char* const kConfigSection = "RD_Config";
const char* const kRecordPrefix = "RD_Config_";
const char* const kChannelPrefix = "RD_Chanel_";
const char* const kScheme = "http://";

// A stored value is one line of the file: every line break (CR LF, a lone
// CR or LF) becomes one blank.
std::string LineBreaksToBlanks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Each break yields one blank: "a\r\nb\rc\nd" becomes "a b c d", while "\n\r" counts as
        // two breaks.
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// --- channel map ---

void TDataConfigRdChannelLineItem::Assign(const TDataConfigRdChannelLineItem& source)
{
    Line = source.Line;
    LineXD = source.LineXD;
    ChannelEx = source.ChannelEx;
    ChannelTv = source.ChannelTv;
}

bool TDataConfigRdChannelLineItem::LoadFromList(const TStringListEx& record)
{
    // Keys missing from the record keep the item's current values, because each read passes the
    // field itself as the default.
    Line = record.ReadString("Line", Line);
    LineXD = record.ReadInteger("LineXD", LineXD);
    ChannelTv = record.ReadInteger("ChannelTv", ChannelTv);
    ChannelEx = record.ReadInteger("ChannelEx", ChannelEx);
    return true;
}

bool TDataConfigRdChannelLineItem::SaveToList(TStringListEx& record) const
{
    record.WriteString("Line", Line);
    record.WriteInteger("LineXD", LineXD);
    record.WriteInteger("ChannelTv", ChannelTv);
    record.WriteInteger("ChannelEx", ChannelEx);
    return true;
}

TDataConfigRdChannelLineItem* TDataConfigRdChannelLineItems::Add()
{
    return Append(std::make_unique<TDataConfigRdChannelLineItem>());
}

void TDataConfigRdChannelLineItems::Assign(const TDataConfigRdChannelLineItems* source)
{
    // Copying from itself is skipped because Clear would first empty the source.
    if (!source || source == this) return;
    Clear();
    for (const auto& item : *source) Add()->Assign(*item);
}

bool TDataConfigRdChannelLine::LoadFromStrings(const TStringListEx& lines)
{
    // An empty section returns false and leaves the current map in place, unlike the encode list,
    // which is cleared on every load.
    if (lines.IsEmpty()) return false;
    Items.Clear();
    LoadRecordLines(lines, 0, Items);
    return true;
}

bool TDataConfigRdChannelLine::SaveToStrings(TStringListEx& lines) const
{
    AppendRecordLines(Items, lines);
    return true;
}

int TDataConfigRdChannelLine::IndexOfChannel(int channelTv, int channelEx) const
{
    for (int i = 0; i < Items.Count(); ++i) {
        const TDataConfigRdChannelLineItem* item = Items.GetItem(i);
        // Returns the first entry matching both channel numbers, or -1 when none does.
        if (item->ChannelTv == channelTv && item->ChannelEx == channelEx) return i;
    }
    return -1;
}

// --- reservation mark colours ---

void TDataConfigRdConfigEncodeItem::Assign(const TDataConfigRdConfigEncodeItem& source)
{
    Mode = source.Mode;
    ColorBack = source.ColorBack;
    ColorEdge = source.ColorEdge;
    ColorFont = source.ColorFont;
}

bool TDataConfigRdConfigEncodeItem::LoadFromList(const TStringListEx& record)
{
    // A missing Mode is looked up as an empty name. Missing colours fall back to a red back, a
    // black edge and a white font.
    Mode = static_cast<TRdEncodeMode>(EncodeModeFromName(record.ReadString("Mode", std::string())));
    ColorBack = record.ReadColor("ColorBack", clRed);
    ColorEdge = record.ReadColor("ColorEdge", clBlack);
    ColorFont = record.ReadColor("ColorFont", clWhite);
    return true;
}

bool TDataConfigRdConfigEncodeItem::SaveToList(TStringListEx& record) const
{
    record.WriteString("Mode", EncodeModeName(Mode));
    record.WriteColor("ColorBack", ColorBack);
    record.WriteColor("ColorEdge", ColorEdge);
    record.WriteColor("ColorFont", ColorFont);
    return true;
}

TDataConfigRdConfigEncodeItem* TDataConfigRdConfigEncodeItems::Add()
{
    return Append(std::make_unique<TDataConfigRdConfigEncodeItem>());
}

void TDataConfigRdConfigEncodeItems::Assign(const TDataConfigRdConfigEncodeItems& source)
{
    if (&source == this) return;
    Clear();
    for (const auto& item : source) Add()->Assign(*item);
}

int TDataConfigRdConfigEncodeItems::IndexOfMode(int mode) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Mode == mode) return i;
    return -1;
}

TDataConfigRdConfigEncodeItem* TDataConfigRdConfigEncode::ItemOfModeOrAdd(int mode)
{
    const int index = Items.IndexOfMode(mode);
    // An existing entry is returned unchanged. A new one gets only its Mode set and keeps
    // everything else as a freshly made item has it.
    if (index >= 0) return Items.GetItem(index);
    TDataConfigRdConfigEncodeItem* item = Items.Add();
    item->Mode = static_cast<TRdEncodeMode>(mode);
    return item;
}

bool TDataConfigRdConfigEncode::LoadFromStrings(const TStringListEx& lines)
{
    Items.Clear();
    LoadRecordLines(lines, 0, Items);
    return true;
}

bool TDataConfigRdConfigEncode::SaveToStrings(TStringListEx& lines) const
{
    AppendRecordLines(Items, lines);
    return true;
}

bool TDataConfigRdConfig::LoadFromKey(const TStringListKey& key, const std::string& prefix)
{
    // Only the <prefix>_Encode section is read; without it, the current colours stay.
    if (const TStringListEx* section = key.GetSection(prefix + "_Encode"))
        Encode.LoadFromStrings(*section);
    return true;
}

bool TDataConfigRdConfig::SaveToKey(TStringListKey& key, const std::string& prefix) const
{
    TStringListEx lines;
    Encode.SaveToStrings(lines);
    key.SetSection(prefix + "_Encode", lines);
    return true;
}

// --- one configured recorder ---

void TDataConfigRdItem::Assign(const TDataConfigRdItem& source)
{
    // passwordStored_ and mailPasswordStored_ are copied with the rest, since SaveToList and
    // LoadFromList use them alongside the plain passwords.
    if (&source == this) return;
    ChannelLine.Assign(source.ChannelLine);
    Host = source.Host;
    MatineCode = source.MatineCode;
    Name = source.Name;
    LineBsAnalog = source.LineBsAnalog;
    LineBsDigital = source.LineBsDigital;
    LineCsAnalog = source.LineCsAnalog;
    LineCsDigital = source.LineCsDigital;
    EnablePassword = source.EnablePassword;
    Port = source.Port;
    User = source.User;
    Password = source.Password;
    RecMarkText = source.RecMarkText;
    RecMarkColor = source.RecMarkColor;
    MailUsed = source.MailUsed;
    MailAddress = source.MailAddress;
    MailPassword = source.MailPassword;
    MailMessage = source.MailMessage;
    Info.Assign(source.Info);
    DisplayConfig.Assign(source.DisplayConfig);
    DebugRead = source.DebugRead;
    DebugWrite = source.DebugWrite;
    passwordStored_ = source.passwordStored_;
    mailPasswordStored_ = source.mailPasswordStored_;
}

bool TDataConfigRdItem::SaveToList(TStringListEx& list) const
{
    list.WriteString("Name", Name);
    list.WriteString("Host", Host);
    list.WriteString("MatineCode", MatineCode);
    list.WriteInteger("LineBsAnalog", LineBsAnalog);
    list.WriteInteger("LineBsDigital", LineBsDigital);
    list.WriteInteger("LineCsAnalog", LineCsAnalog);
    list.WriteInteger("LineCsDigital", LineCsDigital);
    list.WriteInteger("Port", Port);
    list.WriteBool("EnablePassword", EnablePassword);
    list.WriteString("User", User);
    // The stored text comes from passwordStored_.Save, given the plain password and a label built
    // around Name, rather than from Password directly.
    list.WriteString("Password", passwordStored_.Save(Password, "録画機「" + Name + "」のパスワード"));
    list.WriteString("RecMarkText", RecMarkText);
    list.WriteColor("RecMarkColor", RecMarkColor);
    list.WriteBool("MailUsed", MailUsed);
    list.WriteString("MailAddress", MailAddress);
    list.WriteString("MailPassword", mailPasswordStored_.Save(MailPassword, "録画機「" + Name + "」の録画予約パスワード"));
    // The mail message is flattened to one line, so a message loaded back has blanks where its
    // line breaks were.
    list.WriteString("MailMessage", LineBreaksToBlanks(MailMessage));
    list.WriteBool("DebugRead", DebugRead);
    list.WriteBool("DebugWrite", DebugWrite);
    return true;
}

bool TDataConfigRdItem::LoadFromList(const TStringListEx& list)
{
    Name = list.ReadString("Name", Name);
    Host = list.ReadString("Host", Host);
    // Unlike most fields, MatineCode, MailUsed, MailAddress, MailMessage and the debug flags do
    // not keep their current values when missing. They reset to "RD", empty or false.
    MatineCode = list.ReadString("MatineCode", "RD");
    LineBsAnalog = list.ReadInteger("LineBsAnalog", LineBsAnalog);
    LineBsDigital = list.ReadInteger("LineBsDigital", LineBsDigital);
    LineCsAnalog = list.ReadInteger("LineCsAnalog", LineCsAnalog);
    LineCsDigital = list.ReadInteger("LineCsDigital", LineCsDigital);
    Port = list.ReadInteger("Port", Port);
    EnablePassword = list.ReadBool("EnablePassword", EnablePassword);
    User = list.ReadString("User", User);
    const std::string password = list.ReadString("Password", std::string());
    // An empty stored Password keeps the current one. MailPassword below is always replaced by
    // whatever Load returns, even for an empty value.
    if (!password.empty()) Password = passwordStored_.Load(password);
    RecMarkText = list.ReadString("RecMarkText", RecMarkText);
    RecMarkColor = list.ReadColor("RecMarkColor", RecMarkColor);
    MailUsed = list.ReadBool("MailUsed", false);
    MailAddress = list.ReadString("MailAddress", std::string());
    MailPassword = mailPasswordStored_.Load(list.ReadString("MailPassword", std::string()));
    MailMessage = list.ReadString("MailMessage", std::string());
    DebugRead = list.ReadBool("DebugRead", false);
    DebugWrite = list.ReadBool("DebugWrite", false);
    const size_t scheme = Host.find(kScheme);
    if (scheme != std::string::npos) Host.erase(0, scheme + std::string(kScheme).size());
    return true;
}

TDataConfigRdItem* TDataConfigRdItems::Add() { return Append(std::make_unique<TDataConfigRdItem>()); }

void TDataConfigRdItems::Assign(const TDataConfigRdItems& source)
{
    if (&source == this) return;
    Clear();
    for (const auto& item : source) Add()->Assign(*item);
}

// --- the configured recorders ---

bool TDataConfigRd::LoadFromKey(const TStringListKey& key)
{
    Items.Clear();
    const TStringListEx* head = key.GetSection(kConfigSection);
    // Without the head section the list stays empty, and the load still counts as a success.
    if (!head) return true;
    const std::vector<int> present =
        NumberedSectionsPresent(key, kRecordPrefix, head->ReadInteger("Count", 0));
    // The count is one past the highest present index, so gaps still get items. If indexes 0 and 2
    // are present, three items are made and the middle one keeps a new item's defaults.
    const int count = present.empty() ? 0 : present.back() + 1;
    for (int i = 0; i < count; ++i) {
        TDataConfigRdItem* item = Items.Add();
        if (const TStringListEx* section = key.GetSection(kRecordPrefix + std::to_string(i)))
            item->LoadFromList(*section);
        // The channel map, Info and DisplayConfig are found by Name, so they depend on the record
        // just loaded. An item without a record looks them up under its default Name.
        if (const TStringListEx* map = key.GetSection(kChannelPrefix + item->Name))
            item->ChannelLine.LoadFromStrings(*map);
        item->Info.LoadFromKey(key, kChannelPrefix + item->Name);
        item->DisplayConfig.LoadFromKey(key, kRecordPrefix + item->Name);
    }
    return true;
}

bool TDataConfigRd::SaveToKey(TStringListKey& key) const
{
    TStringListEx head;
    // Records are written under their list position, from 0 to Count-1, and the head's Count
    // equals the number written.
    head.WriteInteger("Count", Items.Count());
    key.SetSection(kConfigSection, head);
    for (int i = 0; i < Items.Count(); ++i) {
        const TDataConfigRdItem* item = Items.GetItem(i);
        TStringListEx section;
        item->SaveToList(section);
        key.SetSection(kRecordPrefix + std::to_string(i), section);
        TStringListEx map;
        item->ChannelLine.SaveToStrings(map);
        // These sections are keyed by Name, as on load, so renaming a recorder saves its map under
        // the new name.
        key.SetSection(kChannelPrefix + item->Name, map);
        item->Info.SaveToKey(key, kChannelPrefix + item->Name);
        item->DisplayConfig.SaveToKey(key, kRecordPrefix + item->Name);
    }
    return true;
}

/*
 * Loads and saves the user's settings by gathering every part's section into one TStringListKey,
 * which File reads or writes as a whole file. Load reads the file first and only then lets each
 * part pull its own section. Save has each part push its section into a fresh key before File
 * writes it. The Normal and Mail parts are defined here; the others come from their own headers.
 */
#include "app/DataConfig.h"

#include <algorithm>

#include "platform/Files.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

// The section names under which the Normal and Mail parts live in the file.
const char* const kNormal = "Normal";
const char* const kMail = "Mail";
// The settings hold passwords: only the user may read the file.
constexpr int kConfigFileMode = 0600;

}  // namespace

// --- TDataConfigNormal ---

int TDataConfigNormal::ReadDayClamped() const { return std::clamp(ReadDay, 0, kMaxDays); }

// std::clamp leaves the stored value as it is: OldDay 40 gives 31, and OldDay -2 gives 0.
int TDataConfigNormal::OldDayClamped() const { return std::clamp(OldDay, 0, kMaxDays); }

void TDataConfigNormal::Assign(const TDataConfigNormal& source)
{
    ReadDay = source.ReadDay;
    OldDay = source.OldDay;
}

bool TDataConfigNormal::LoadFromKey(const TStringListKey& key)
{
    const TStringListEx* section = key.GetSection(kNormal);
    if (!section) return false;
    // A missing key takes the same default as the member initializer, so a section without ReadDay
    // acts like a fresh object.
    ReadDay = section->ReadInteger("ReadDay", 3);
    OldDay = section->ReadInteger("OldDay", 1);
    return true;
}

bool TDataConfigNormal::SaveToKey(TStringListKey& key) const
{
    TStringListEx section;
    section.WriteInteger("ReadDay", ReadDay);
    section.WriteInteger("OldDay", OldDay);
    key.SetSection(kNormal, section);
    return true;
}

// --- TDataConfigMail ---

void TDataConfigMail::Assign(const TDataConfigMail& source)
{
    if (&source == this) return;
    Host = source.Host;
    Port = source.Port;
    Auth = source.Auth;
    User = source.User;
    Password = source.Password;
    Used = source.Used;
    FromName = source.FromName;
    FromMail = source.FromMail;
    // The password's stored state is copied as well, since LoadFromKey and SaveToKey pass Password
    // through it.
    passwordStored_ = source.passwordStored_;
}

bool TDataConfigMail::LoadFromKey(const TStringListKey& key)
{
    const TStringListEx* section = key.GetSection(kMail);
    if (!section) return false;
    Used = section->ReadBool("Used", false);
    Host = section->ReadString("Host", std::string());
    Port = section->ReadInteger("Port", 25);
    // Only the low byte is kept, to fit TMailAuthType: a stored 257 reads as 1.
    Auth = static_cast<TMailAuthType>(section->ReadInteger("Auth", 0) & 0xFF);
    User = section->ReadString("User", std::string());
    Password = passwordStored_.Load(section->ReadString("Password", std::string()));
    FromMail = section->ReadString("FromMail", std::string());
    FromName = section->ReadString("FromName", std::string());
    return true;
}

bool TDataConfigMail::SaveToKey(TStringListKey& key) const
{
    TStringListEx section;
    section.WriteBool("Used", Used);
    section.WriteString("Host", Host);
    section.WriteInteger("Port", Port);
    section.WriteInteger("Auth", Auth);
    section.WriteString("User", User);
    section.WriteString("Password", passwordStored_.Save(Password, "メールのパスワード"));
    section.WriteString("FromMail", FromMail);
    section.WriteString("FromName", FromName);
    key.SetSection(kMail, section);
    return true;
}

// --- TDataConfig ---

void TDataConfig::Assign(const TDataConfig& source)
{
    if (&source == this) return;
    Normal.Assign(source.Normal);
    Channel.Assign(source.Channel);
    PaperConfig.Assign(source.PaperConfig);
    ConfigRd.Assign(source.ConfigRd);
    TvGenre.Assign(source.TvGenre);
    Mail.Assign(source.Mail);
}

// The name is appended straight to ProgramFolder, as ProgramStart also does with temp/.
std::string TDataConfig::GetFileName() { return platform::ProgramFolder() + "config.ini"; }

bool TDataConfig::Load()
{
    TStringListKey key;
    // Any outcome other than Read returns before a part is touched, so a missing or unreadable
    // file leaves the current values in place.
    if (File.Load(GetFileName(), key) != TFileRead::Read) return false;
    LoadFromKey(key);
    return true;
}

void TDataConfig::LoadFromKey(const TStringListKey& key)
{
    Normal.LoadFromKey(key);
    Channel.LoadFromKey(key);
    ConfigRd.LoadFromKey(key);
    // PaperConfig is read after Channel because it takes the freshly loaded station table as an
    // argument.
    PaperConfig.LoadFromKey(key, Channel);
    TvGenre.LoadFromKey(key);
    Mail.LoadFromKey(key);
}

void TDataConfig::SaveToKey(TStringListKey& key) const
{
    Normal.SaveToKey(key);
    Channel.SaveToKey(key);
    ConfigRd.SaveToKey(key);
    PaperConfig.SaveToKey(key);
    TvGenre.SaveToKey(key);
    Mail.SaveToKey(key);
}

bool TDataConfig::Save() const
{
    TStringListKey key;
    SaveToKey(key);
    // Every section is gathered first, so File writes the whole file in one step.
    return File.Save(GetFileName(), key, kConfigFileMode);
}

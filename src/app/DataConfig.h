#pragma once
// The user's settings, config.ini in the program folder, as one aggregate:
// the general settings, the station table, the grid columns, the configured
// recorders, the genre rules and the mail account. Dialogs edit a copy made
// with Assign and hand it back on OK.
//
// Sections in file order: Normal; Channel; RD_Config and each recorder's
// sections; TvPaperColumn, TvPaperColumnChannel; TvGenre; Mail.
#include <cstdint>
#include <string>

#include "support/WriteBack.h"

#include "recorder/DataConfigRd.h"
#include "recorder/StoredSecret.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedulePaperConfig.h"

class TStringListKey;

// The section "Normal".
class TDataConfigNormal {
public:
    // The most days the listings and the grid may span, after and before
    // today.
    static constexpr int kMaxDays = 31;

    int ReadDay = 3;   // "ReadDay": days of listings downloaded and shown
    int OldDay = 1;    // "OldDay": past days kept and shown

    // The values as used: ReadDay and OldDay held to 0..kMaxDays (the file
    // keeps what it holds).
    int ReadDayClamped() const;
    int OldDayClamped() const;

    void Assign(const TDataConfigNormal& source);
    // False, with nothing changed, without the section; else ReadDay
    // (default 3) and OldDay (default 1) as they stand.
    bool LoadFromKey(const TStringListKey& key);
    // ReadDay, OldDay. Gives true.
    bool SaveToKey(TStringListKey& key) const;
};

// 0 no authentication, 1 SMTP authentication with CRAM-MD5.
using TMailAuthType = std::uint8_t;

// The section "Mail": the SMTP account for mail reservations.
class TDataConfigMail {
public:
    std::string Host;
    int Port = 25;
    TMailAuthType Auth = 0;
    std::string User;
    std::string Password;   // plain in memory, protected in the file
    bool Used = false;
    std::string FromName;
    std::string FromMail;

    void Assign(const TDataConfigMail& source);
    // False, with nothing changed, without the section; else every key,
    // a missing one taking its default (texts empty, Port 25, Auth 0).
    bool LoadFromKey(const TStringListKey& key);
    // Used, Host, Port, Auth, User, Password (protected), FromMail,
    // FromName; an empty text leaves its key out. Gives true.
    bool SaveToKey(TStringListKey& key) const;

private:
    TStoredSecret passwordStored_;
};

class TDataConfig {
public:
    TDataConfig() = default;
    TDataConfig(const TDataConfig&) = delete;
    TDataConfig& operator=(const TDataConfig&) = delete;

    TDataConfigNormal Normal;
    TDataTvChannel Channel;
    TDataTvSchedulePaperConfig PaperConfig;
    TDataConfigRd ConfigRd;
    TDataConfigTvGenre TvGenre;
    TDataConfigMail Mail;

    // Every part from the source's.
    void Assign(const TDataConfig& source);
    // Reads config.ini; false, with every part unchanged, when it does not
    // exist or cannot be read (File then keeps it for the rest of the run).
    bool Load();
    // Writes config.ini afresh (owner-only permissions, replaced
    // atomically); false, with the old file whole, when it cannot be
    // written or is kept (File.SaveNote says which).
    bool Save() const;
    // The parts' sections in file order.
    void LoadFromKey(const TStringListKey& key);
    void SaveToKey(TStringListKey& key) const;

    static std::string GetFileName();

    // What became of reading config.ini; not copied by Assign.
    TWriteBack File{"設定ファイル config.ini"};
};

#pragma once
// The configured recorders: how to reach each one, its credentials, mark,
// mail settings and debugging switches, its map from guide stations to the
// recorder's channels, its option set and the reservation mark colours per
// encoder. Their sections of config.ini:
//   "RD_Config"                      Count
//   "RD_Config_" + index             the recorder's keys
//   "RD_Chanel_" + Name              the channel map
//   "RD_Chanel_" + Name + suffix     the option set (TDataRdRecReserveInfo)
//   "RD_Config_" + Name + "_Encode"  the mark colours
#include <string>

#include "recorder/DataRdRecReserveInfo.h"
#include "recorder/DataRdRecReserveList.h"
#include "recorder/StoredSecret.h"
#include "support/Color.h"
#include "tv/OwnedList.h"

class TStringListEx;
class TStringListKey;

// --- channel map ---

class TDataConfigRdChannelLineItem {
public:
    TDataConfigRdChannelLineItem() = default;
    TDataConfigRdChannelLineItem(const TDataConfigRdChannelLineItem&) = delete;
    TDataConfigRdChannelLineItem& operator=(const TDataConfigRdChannelLineItem&) = delete;

    std::string Line;    // "Line": the Value of one of the recorder's channel options
    int LineXD = 0;      // "LineXD": carried only
    int ChannelEx = 0;   // "ChannelEx": second key of the guide station
    int ChannelTv = 0;   // "ChannelTv": first key of the guide station

    void Assign(const TDataConfigRdChannelLineItem& source);
    // The four keys, current values as defaults.
    bool LoadFromList(const TStringListEx& record);
    // Line, LineXD, ChannelTv, ChannelEx.
    bool SaveToList(TStringListEx& record) const;
};

class TDataConfigRdChannelLineItems : public TOwnedList<TDataConfigRdChannelLineItem> {
public:
    TDataConfigRdChannelLineItem* Add();
    // Nothing for nullptr; else clears and copies every entry.
    void Assign(const TDataConfigRdChannelLineItems* source);
};

class TDataConfigRdChannelLine {
public:
    TDataConfigRdChannelLine() = default;
    TDataConfigRdChannelLine(const TDataConfigRdChannelLine&) = delete;
    TDataConfigRdChannelLine& operator=(const TDataConfigRdChannelLine&) = delete;

    TDataConfigRdChannelLineItems Items;

    void Assign(const TDataConfigRdChannelLine& source) { Items.Assign(&source.Items); }
    // A section with at least one line replaces the map and gives true; an
    // empty section keeps it and gives false.
    bool LoadFromStrings(const TStringListEx& lines);
    // Appends one record line per entry. Gives true.
    bool SaveToStrings(TStringListEx& lines) const;
    // The first entry of that station; -1 when none.
    int IndexOfChannel(int channelTv, int channelEx) const;
};

// --- reservation mark colours ---

class TDataConfigRdConfigEncodeItem {
public:
    TDataConfigRdConfigEncodeItem() = default;
    TDataConfigRdConfigEncodeItem(const TDataConfigRdConfigEncodeItem&) = delete;
    TDataConfigRdConfigEncodeItem& operator=(const TDataConfigRdConfigEncodeItem&) = delete;

    TRdEncodeMode Mode = 0;      // "Mode" by the encoder's name
    TColor ColorBack = clRed;    // "ColorBack"
    TColor ColorEdge = clBlack;  // "ColorEdge"
    TColor ColorFont = clBlack;  // "ColorFont"

    void Assign(const TDataConfigRdConfigEncodeItem& source);
    // Missing or unreadable keys: Mode R1, background red, edge black,
    // font white.
    bool LoadFromList(const TStringListEx& record);
    bool SaveToList(TStringListEx& record) const;
};

class TDataConfigRdConfigEncodeItems : public TOwnedList<TDataConfigRdConfigEncodeItem> {
public:
    TDataConfigRdConfigEncodeItem* Add();
    void Assign(const TDataConfigRdConfigEncodeItems& source);
    // The first entry of that encoder; -1 when none.
    int IndexOfMode(int mode) const;
};

class TDataConfigRdConfigEncode {
public:
    TDataConfigRdConfigEncode() = default;
    TDataConfigRdConfigEncode(const TDataConfigRdConfigEncode&) = delete;
    TDataConfigRdConfigEncode& operator=(const TDataConfigRdConfigEncode&) = delete;

    TDataConfigRdConfigEncodeItems Items;

    void Assign(const TDataConfigRdConfigEncode& source) { Items.Assign(source.Items); }
    // The first entry of that encoder, appended with the new-entry colours
    // when there is none.
    TDataConfigRdConfigEncodeItem* ItemOfModeOrAdd(int mode);
    // Clears, then one entry per line. Gives true.
    bool LoadFromStrings(const TStringListEx& lines);
    bool SaveToStrings(TStringListEx& lines) const;
};

class TDataConfigRdConfig {
public:
    TDataConfigRdConfig() = default;
    TDataConfigRdConfig(const TDataConfigRdConfig&) = delete;
    TDataConfigRdConfig& operator=(const TDataConfigRdConfig&) = delete;

    TDataConfigRdConfigEncode Encode;

    void Assign(const TDataConfigRdConfig& source) { Encode.Assign(source.Encode); }
    // From the section prefix + "_Encode" when it exists; else unchanged.
    bool LoadFromKey(const TStringListKey& key, const std::string& prefix);
    // The section prefix + "_Encode", also when empty.
    bool SaveToKey(TStringListKey& key, const std::string& prefix) const;
};

// --- one configured recorder ---

// The mail command template a new recorder starts with (its final blank
// belongs to it).
inline constexpr const char* kRdDefaultMailMessage = "open %pass %date %time1 %time2 %ch %rate %audio ";

class TDataConfigRdItem {
public:
    TDataConfigRdItem() = default;
    TDataConfigRdItem(const TDataConfigRdItem&) = delete;
    TDataConfigRdItem& operator=(const TDataConfigRdItem&) = delete;

    TDataConfigRdChannelLine ChannelLine;
    std::string Host;            // without a scheme
    std::string MatineCode;      // the model's Name (a loaded record without it gets "RD")
    std::string Name;            // the user's name for it; also names its other sections
    int LineBsAnalog = 0;        // carried only
    int LineBsDigital = 0;
    int LineCsAnalog = 0;
    int LineCsDigital = 0;
    bool EnablePassword = false;
    int Port = 80;
    std::string User;
    std::string Password;        // plain in memory, protected in the file
    std::string RecMarkText = "●";
    TColor RecMarkColor = clRed;
    bool MailUsed = false;
    std::string MailAddress;
    std::string MailPassword;    // plain in memory, protected in the file
    std::string MailMessage = kRdDefaultMailMessage;
    TDataRdRecReserveInfo Info;
    TDataConfigRdConfig DisplayConfig;
    bool DebugRead = false;
    bool DebugWrite = false;

    // Every field, the channel map, the option set and the colours.
    void Assign(const TDataConfigRdItem& source);
    // The recorder's keys in file order; the passwords protected, line
    // breaks in MailMessage stored as blanks. Gives true.
    bool SaveToList(TStringListEx& list) const;
    // Reads the same keys (see the field comments for missing ones) and
    // strips a leading "http://" from Host. Gives true.
    bool LoadFromList(const TStringListEx& list);

private:
    TStoredSecret passwordStored_;
    TStoredSecret mailPasswordStored_;
};

class TDataConfigRdItems : public TOwnedList<TDataConfigRdItem> {
public:
    TDataConfigRdItem* Add();
    void Assign(const TDataConfigRdItems& source);
};

class TDataConfigRd {
public:
    TDataConfigRd() = default;
    TDataConfigRd(const TDataConfigRd&) = delete;
    TDataConfigRd& operator=(const TDataConfigRd&) = delete;

    TDataConfigRdItems Items;

    void Assign(const TDataConfigRd& source) { Items.Assign(source.Items); }
    // Clears; without "RD_Config" no recorders. Else one recorder per index
    // below Count up to the last "RD_Config_" + index section present (a
    // missing one in between gives a recorder with the defaults), each with
    // its map, option set and colours. Gives true.
    bool LoadFromKey(const TStringListKey& key);
    // "RD_Config", then each recorder's sections in order. Gives true.
    bool SaveToKey(TStringListKey& key) const;
};

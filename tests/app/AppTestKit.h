#pragma once
// Shared pieces of the model-root tests and the start-up benchmark:
// programmes and cache files, the shipped definitions in a temporary program
// folder, and recorders with a channel map and option lists.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DataConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "recorder/DataConfigRd.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/FetchTestKit.h"

namespace apptest {

// Manual timers and the clock fixed at the given local time, for a test's
// init; ReleaseClock for its cleanup.
inline void HoldClock(int y, int mo, int d, int h, int mi)
{
    platform::SetManualTime(true);
    fetchtest::SetClock(y, mo, d, h, mi, 0);
}
inline void ReleaseClock()
{
    platform::SetManualTime(false);
    platform::ClearNowForTest();
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The shipped define.ini into the program folder.
inline void InstallDefine(const std::string& folder)
{
    WriteBytes(folder + "define.ini", ReadBytes(std::string(TIVALO_DATA_DIR) + "/define.ini"));
}

// A programme of station (chTv, chEx) from start to stop.
inline void SetProgramme(TDataTvScheduleItem& p, int chTv, int chEx, const TDateTimeCtrl& start,
                         const TDateTimeCtrl& stop, const std::string& title)
{
    p.ChTv = chTv;
    p.ChTvEx = chEx;
    p.Start.Assign(start);
    p.Stop.Assign(stop);
    p.Title = title;
}

inline std::string ProgrammeLine(const TDataTvScheduleItem& p)
{
    TStringListEx record;
    p.SaveToList(record);
    return record.JoinText();
}

// A cache section of count programmes spread over `stations` stations of
// SkyPerfecTV! numbers firstStation.. (ChTv 0), half an hour each, from
// first on.
inline TStringListEx CacheData(int count, const TDateTimeCtrl& first, int stations = 10,
                               const std::string& format = "5", int firstStation = 100)
{
    TStringListEx data;
    data.Add(format);
    for (int k = 0; k < count; ++k) {
        TDataTvScheduleItem p;
        TDateTimeCtrl start(first);
        start.IncMinute((k / stations) * 30);
        TDateTimeCtrl stop(start);
        stop.IncMinute(30);
        SetProgramme(p, 0, firstStation + k % stations, start, stop, "cached " + std::to_string(k));
        data.Add(ProgrammeLine(p));
    }
    return data;
}

// The section names of a sectioned file, in order.
inline std::vector<std::string> SectionNames(const std::string& path)
{
    TStringListKey key;
    key.LoadFromFile(path);
    std::vector<std::string> names;
    for (int i = 0; i < key.SectionCount(); ++i) names.push_back(key.SectionName(i));
    return names;
}

inline int SectionLines(const std::string& path, const std::string& name)
{
    TStringListKey key;
    key.LoadFromFile(path);
    const TStringListEx* s = key.GetSection(name);
    return s ? s->Count() : -1;
}

// A recorder named name of model matineCode at host:port, whose channel map
// sends every station of `stations` (ChannelTv, ChannelEx, recorder line)
// to that line.
struct TMapped {
    int ChannelTv, ChannelEx;
    std::string Line;
};
inline TDataConfigRdItem* AddRecorder(TDataConfigRd& rd, const std::string& name, const std::string& matineCode,
                                      const std::string& host, int port, const std::vector<TMapped>& stations)
{
    TDataConfigRdItem* r = rd.Items.Add();
    r->Name = name;
    r->MatineCode = matineCode;
    r->Host = host;
    r->Port = port;
    for (const TMapped& m : stations) {
        TDataConfigRdChannelLineItem* line = r->ChannelLine.Items.Add();
        line->ChannelTv = m.ChannelTv;
        line->ChannelEx = m.ChannelEx;
        line->Line = m.Line;
    }
    return r;
}

// One channel option (list name, form value, medium kind) of a recorder.
inline void AddChannelOption(TDataRdRecReserveInfo& info, const std::string& nameList, const std::string& value,
                             int kind)
{
    TDataRdRecReserveChannelItem* c = info.Channel.Items.Add();
    c->NameList = nameList;
    c->NameInfo = nameList;
    c->Value = value;
    c->Mode = static_cast<std::uint8_t>(kind);
}

}  // namespace apptest

#pragma once
// Shared pieces of the recorder driver tests: one recorder (facade, option
// set, reservation list) pointed at a loopback emulator, and ways to run an
// operation to its end.
#include "helpers/RecorderEmulator.h"
#include "platform/Dispatch.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "recorder/GetRd.h"
#include "support/FileLocations.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rdtest {

using testhelpers::TEmuEntry;
using testhelpers::TEmuFault;
using testhelpers::TEmuGeneration;
using testhelpers::TRecorderEmulator;

constexpr int kEngineX5 = 0;
constexpr int kEngineH1 = 1;
constexpr int kEngineXS46 = 2;
constexpr int kEngineH1Ex = 3;
constexpr int kEngineXS48 = 4;
constexpr int kEngineXD91 = 5;

inline TEmuGeneration GenerationOf(int engine)
{
    if (engine == kEngineXD91 || engine == kEngineXS48)
        return TEmuGeneration::XD91;
    if (engine == kEngineH1 || engine == kEngineH1Ex)
        return TEmuGeneration::H1;
    return TEmuGeneration::X5;
}

// How an operation ended.
struct TOutcome {
    int finished = 0;
    int failed = 0;
    int code = 0;
    bool Ended() const { return finished + failed > 0; }
};

// A recorder as the recorder set builds it: the facade of an engine with
// its own option set and reservation list, and the model's encoders.
struct TRecorder {
    TDataRdRecReserveInfo Info;
    TDataRdRecReserve List;
    TGetRd Rd;

    explicit TRecorder(int engine, int port = 80, const std::string& name = "Living")
    {
        Rd.SetEngine(engine);
        Rd.SetInfo(&Info);
        Rd.SetRecReserve(&List);
        TDataConfigRdItem& c = *Rd.GetConfig();
        c.Host = TRecorderEmulator::Host();
        c.Port = port;
        c.Name = name;
        TDataDefineRdItem& d = *Rd.GetDefine();
        d.Name = "RD-TEST";
        d.Engine = static_cast<TRdEngine>(engine);
        const char* captions[] = {"R1", "R2"};
        for (int i = 0; i < 2; ++i) {
            auto* e = d.Encode.Items.Add();
            e->NameInfo = captions[i];
            e->NameList = captions[i];
            e->Value = std::to_string(i + 1);
            e->Mode = static_cast<std::uint8_t>(i);
        }
    }

    TGetRdStanderd& Driver() { return *Rd.Driver(); }
    TDataRdRecReserveItem& Entry(int i) { return *List.Items.GetItem(i); }

    // Sets both one-shot handlers to count into outcome, then starts.
    void Arm(TOutcome& outcome)
    {
        Rd.SetOnFinish([&outcome](TGetRdStanderd*) { ++outcome.finished; });
        Driver().OnError = [&outcome](TGetRdStanderd*, int code) {
            ++outcome.failed;
            outcome.code = code;
        };
    }

    // Starts an operation with fresh handlers and runs the loop until it
    // ends (or timeoutMs passes).
    TOutcome Run(const std::function<void()>& start, int timeoutMs = 20000)
    {
        TOutcome outcome;
        Arm(outcome);
        start();
        platform::ProcessEventsUntil([&] { return outcome.Ended(); }, timeoutMs);
        return outcome;
    }
};

// A driver whose page readers a test can feed with page texts of its own,
// with its own option set and reservation list.
template <class Driver>
struct TProbe : Driver {
    using Driver::ReceiveFrameCheck;
    using Driver::ReceiveRecReserveDetail;
    using Driver::ReceiveRecReserveList;
    TDataRdRecReserveInfo OwnInfo;
    TDataRdRecReserve OwnList;
    TProbe()
    {
        this->Info = &OwnInfo;
        this->RecReserve = &OwnList;
    }
};

// Lets the loop run for ms (events that should not come get their chance).
inline void Settle(int ms = 150)
{
    platform::ProcessEventsUntil([] { return false; }, ms);
}

inline TEmuEntry Entry(const std::string& title, const std::string& channel, const std::string& date, int sh,
                       int sm, int eh, int em)
{
    TEmuEntry e;
    e.Title = title;
    e.Channel = channel;
    e.Date = date;
    e.StartHour = sh;
    e.StartMinute = sm;
    e.EndHour = eh;
    e.EndMinute = em;
    return e;
}

// Makes item a one-time reservation on year/month/day from hour:minute to
// stopHour:stopMinute.
inline void SetOneTime(TDataRdRecReserveItem& item, int year, int month, int day, int hour, int minute, int stopHour,
                       int stopMinute)
{
    auto& start = item.DateTime.DateTimeStart;
    start.Year = year;
    start.Month = month;
    start.Day = day;
    start.Hour = hour;
    start.Minute = minute;
    start.SetMode(0);
    item.DateTime.DateTimeStop.Assign(start);
    item.DateTime.DateTimeStop.Hour = stopHour;
    item.DateTime.DateTimeStop.Minute = stopMinute;
}

// The emulator of engine's generation, listening, with three reservations:
// 朝のニュース (one-time), ドラマ (weekdays), 映画 (one-time, past midnight).
inline std::unique_ptr<TRecorderEmulator> MakeEmulator(int engine)
{
    auto emu = std::make_unique<TRecorderEmulator>(GenerationOf(engine));
    emu->Start();
    emu->AddEntry(Entry("朝のニュース", "1NHK総合", "2004/05/17", 7, 0, 8, 0));
    emu->AddEntry(Entry("ドラマ", "4日本テレビ", "毎月～金", 21, 0, 21, 54));
    emu->AddEntry(Entry("映画", "3NHK教育", "2004/05/20", 23, 30, 1, 15));
    return emu;
}

inline bool IsXd91(int engine) { return engine == kEngineXD91; }

inline std::string FramePath(int engine) { return IsXd91(engine) ? "/reserve/b_rsv.htm" : "/program/b_prgrm.htm"; }
inline std::string ListPath(const TRecorderEmulator& emu)
{
    return "/program/" + std::to_string(emu.PageId()) + "/program.htm";
}
inline std::string SelectPath(int engine, const TRecorderEmulator& emu)
{
    return IsXd91(engine) ? "/reserve/" + std::to_string(emu.PageId()) + "/b_rsvinfo.htm"
                          : "/program/" + std::to_string(emu.PageId()) + "/b_proginfo.htm";
}

// Method and target of every request, in order.
inline std::vector<std::string> Targets(const TRecorderEmulator& emu)
{
    std::vector<std::string> targets;
    for (const auto& r : emu.Requests())
        targets.push_back(r.Method + " " + r.Target);
    return targets;
}

// A program folder inside a temporary folder, so that the dump folder
// (<program>/debug/<name>/) and the replay folder (<parent>/Debug/Debug_<name>/)
// both lie in it.
struct TProgramFolder {
    QTemporaryDir Dir;
    std::string Root;
    std::string Program;

    TProgramFolder()
    {
        Root = Dir.path().toStdString() + "/";
        Program = Root + "prog/";
        platform::MakeFolders(Program);
        platform::SetProgramFolderForTest(Program);
    }
    ~TProgramFolder() { platform::SetProgramFolderForTest(std::string()); }

    // Writes a page file for replay.
    void WriteReplay(const std::string& recorder, const std::string& pageName, const std::string& text) const
    {
        const std::string folder = GetDebugReadFolder(recorder);
        platform::MakeFolders(folder);
        platform::ReplaceFileAtomic(folder + platform::Utf8FromCp932(pageName) + ".html", text);
    }
};

}  // namespace rdtest

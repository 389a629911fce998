#pragma once
// Shared pieces of the fetcher tests: a stand-in for the model root, a
// temporary program folder whose sites.ini points at the loopback fakes, and
// a driver that runs manual time while network events come in.
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/GetTvModel.h"

namespace fetchtest {

class TTestModel : public TGetTvModel {
public:
    TTestModel() { Schedule.Channel = &Channel; }

    TDataTvChannel Channel;
    TDataTvSchedule Schedule;
    TDataConfigTvGenreItems Genres;
    int ReadDayValue = 1;
    bool ForceLoading = false;

    TDataTvChannel& GetChannel() override { return Channel; }
    TDataTvScheduleItemsPlus& GetStore() override { return Schedule.Items; }
    bool IsLoading() const override { return ForceLoading || Schedule.Loading(); }
    int GetReadDay() const override { return ReadDayValue; }
    const TDataConfigTvGenreItems& GetGenreRules() const override { return Genres; }

    void AddGenre(const std::string& name, int mode)
    {
        TDataConfigTvGenreItem* g = Genres.Add();
        g->Name = name;
        g->Mode = static_cast<TTvGenre>(mode);
    }
};

// An OnTV Japan station of area adr, grid page page.
inline TDataTvChannelItem* AddTvGuideStation(TDataTvChannel& table, const std::string& name, int channelTv,
                                             const std::string& adr = "0130", int page = 0, bool visible = true)
{
    TDataTvChannelItem* s = table.Items.Add();
    s->Name = name;
    s->ChannelTv = channelTv;
    s->ChannelEx = -1;
    s->AdrNo = adr;
    s->PageNo = page;
    s->Visible = visible;
    s->UseTvGuide = true;
    return s;
}

// A SkyPerfecTV! (mode 1) or SkyPerfecTV!110 (mode 2) station.
inline TDataTvChannelItem* AddCsStation(TDataTvChannel& table, const std::string& name, int number, int mode,
                                        bool visible = true)
{
    TDataTvChannelItem* s = table.Items.Add();
    s->Name = name;
    s->ChannelEx = number;
    s->Mode = static_cast<TTvChannelMode>(mode);
    s->Visible = visible;
    s->GenreName = "映画";
    if (mode == 2)
        s->UseCsDigital = true;
    else
        s->UseCsAnalog = true;
    return s;
}

// A temporary program folder with a sites.ini of the given lines.
class TProgramFolder {
public:
    explicit TProgramFolder(const std::string& sitesLines = std::string())
    {
        folder_ = dir_.path().toStdString() + "/";
        if (!sitesLines.empty()) {
            std::ofstream out(folder_ + "sites.ini", std::ios::binary);
            out << "[Sites]\r\n" << sitesLines;
        }
        platform::SetProgramFolderForTest(folder_);
    }
    ~TProgramFolder() { platform::SetProgramFolderForTest(std::string()); }
    const std::string& Path() const { return folder_; }

private:
    QTemporaryDir dir_;
    std::string folder_;
};

inline std::string SitesLine(const char* key, const std::string& address)
{
    return std::string(key) + "=" + address + "\r\n";
}

inline void SetClock(int y, int mo, int d, int h, int mi, int s = 0)
{
    platform::TLocalTime t;
    t.Year = y;
    t.Month = mo;
    t.Day = d;
    t.Hour = h;
    t.Minute = mi;
    t.Second = s;
    t.UtcOffsetMinutes = 540;
    platform::SetNowForTest(t);
}

// Delivers every event that is ready now (a loopback answer, a posted
// message) until none is, stop() holds or 2 s of real time have passed. A
// driver of manual time calls it before each step, so that manual time
// never runs ahead of an exchange a loaded machine is slow to carry out;
// what waits for real time (a site's slow answer) is not ready until due.
inline void DrainReady(const std::function<bool()>& stop)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QDeadlineTimer deadline(2000);
    while (!stop() && !deadline.hasExpired()) {
        platform::ProcessPendingEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Runs manual time in steps of stepMs, at most maxMs in all, letting the
// network work in between (up to 200 ms of real time per step while an
// exchange is in flight, and whatever is ready); tick runs before each
// step. Gives whether done() came true.
inline bool RunManual(const std::function<bool()>& done, int maxMs, const std::function<bool()>& inFlight,
                      const std::function<void()>& tick = nullptr, int stepMs = 100)
{
    for (int elapsed = 0; elapsed <= maxMs; elapsed += stepMs) {
        if (tick)
            tick();
        platform::ProcessEventsUntil([&] { return !inFlight(); }, 200);
        DrainReady(done);
        platform::ProcessPendingEvents();
        if (done())
            return true;
        platform::AdvanceManualTime(stepMs);
    }
    return done();
}

// A date-time as "yyyy/mm/dd hh:mm" for comparisons.
inline QString Stamp(const TDateTimeCtrl& t)
{
    return QString::asprintf("%04d/%02d/%02d %02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
}

}  // namespace fetchtest

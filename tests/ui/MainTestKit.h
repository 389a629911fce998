#pragma once
// Shared pieces of the main window tests: a program folder with the shipped
// definitions, up to three recorders on loopback emulators (an RD-X5, an
// RD-XD91 behind Digest and an RD-H1), config.ini and a programme cache
// written before the window makes its model root, scripted modal dialogs,
// and the order in which files of a folder were replaced.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "helpers/FakeHttpSite.h"
#include "helpers/RecorderEmulator.h"
#include "platform/Clock.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "support/DateTimeCtrl.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"
#include "tv/FetchTestKit.h"
#include "ui/FormMain.h"
#include "ui/UiTestKit.h"
#include "views/PanelTvProgramColumnData.h"

namespace maintest {

using testhelpers::TEmuAuth;
using testhelpers::TEmuEntry;
using testhelpers::TEmuGeneration;
using testhelpers::TRecorderEmulator;

// The two stations: NHK (recorder channel "1") and ETV ("3").
constexpr int kNhk = 1024, kEtv = 1025;

// The start of the hour `hours` from now.
inline TDateTimeCtrl HourFromNow(int hours)
{
    TDateTimeCtrl t;
    t.SetNow();
    t.Minute = 0;
    t.Second = 0;
    if (hours >= 0)
        t.IncHour(hours);
    else
        t.DecHour(-hours);
    return t;
}

struct TMainWorld {
    fetchtest::TProgramFolder folder;
    TRecorderEmulator X5{TEmuGeneration::X5};
    TRecorderEmulator XD91{TEmuGeneration::XD91};
    TRecorderEmulator H1{TEmuGeneration::H1};
    // The listing sites: one loopback site that takes every request and
    // never answers. The settings dialog's station tab fetches its lists
    // when it opens; without sites it would warn at once, from the loop,
    // racing the script that closes the dialog (a box over the dialog).
    testhelpers::TFakeHttpSite Sites;

    TMainWorld()
    {
        apptest::InstallDefine(folder.Path());
        QVERIFY(X5.Start() && XD91.Start() && H1.Start());
        XD91.SetAuth(TEmuAuth::Digest, "user", "pass");
        Sites.FaultFor = [](const testhelpers::TFakeHttpRequest&) { return testhelpers::TFakeHttpFault::Silent; };
        QVERIFY(Sites.Listen());
        apptest::WriteBytes(folder.Path() + "sites.ini",
                            "[Sites]\r\n" + fetchtest::SitesLine("OnTvJapan", Sites.Address()) +
                                fetchtest::SitesLine("SkyPerfecTV", Sites.Address()) +
                                fetchtest::SitesLine("SkyPerfecTV110", Sites.Address()));
    }

    TRecorderEmulator& Emulator(int i) { return i == 0 ? X5 : i == 1 ? XD91 : H1; }

    // config.ini with the two stations (none when !stations) and the first
    // `recorders` of the three recorders "居間", "寝室" and "書斎&納戸".
    void WriteConfig(int recorders, bool stations = true, const std::function<void(TDataConfig&)>& more = nullptr)
    {
        TDataConfig c;
        c.Normal.ReadDay = 1;
        c.Normal.OldDay = 0;
        if (stations) {
            fetchtest::AddTvGuideStation(c.Channel, "ＮＨＫ総合", kNhk, "0130", 0);
            fetchtest::AddTvGuideStation(c.Channel, "ＮＨＫ教育", kEtv, "0130", 0);
            for (const auto& s : c.Channel.Items) s->UseTvGuide = false;   // from the cache only
        }
        const char* names[] = {"居間", "寝室", "書斎&納戸"};
        const char* models[] = {"RD-X5", "RD-XD91", "RD-H1"};
        for (int i = 0; i < recorders; ++i) {
            TDataConfigRdItem* r = apptest::AddRecorder(c.ConfigRd, names[i], models[i], TRecorderEmulator::Host(),
                                                        Emulator(i).Port(), {{kNhk, -1, "1"}, {kEtv, -1, "3"}});
            if (i == 1) {
                r->EnablePassword = true;
                r->User = "user";
                r->Password = "pass";
            }
        }
        if (more) more(c);
        QVERIFY(c.Save());
    }

    // A programme of station from the hour `fromHour` from now.
    struct TProgramme {
        std::string Title;
        int Station;
        int FromHour;
        int Minutes;
    };
    static TProgramme Programme(const std::string& title, int station, int fromHour, int minutes)
    {
        return {title, station, fromHour, minutes};
    }

    // temp/tmp_tv.ini with these programmes (fewer than 101: they reach the
    // store while the model loads).
    static void WriteCache(const std::vector<TProgramme>& programmes)
    {
        TStringListEx data;
        data.Add("5");
        for (const TProgramme& programme : programmes) {
            TDataTvScheduleItem p;
            const TDateTimeCtrl start = HourFromNow(programme.FromHour);
            TDateTimeCtrl stop(start);
            stop.IncMinute(programme.Minutes);
            apptest::SetProgramme(p, programme.Station, -1, start, stop, programme.Title);
            data.Add(apptest::ProgrammeLine(p));
        }
        TStringListKey key;
        key.SetSection("Data", data);
        QVERIFY(key.SaveToFile(TDM::TvTempFileName()));
    }

    // An entry on channel "1" (NHK, shown as the emulator of that
    // generation shows it) from the hour `fromHour` from now for an hour.
    static TEmuEntry Entry(const std::string& title, int fromHour, bool xd91 = false)
    {
        const TDateTimeCtrl start = HourFromNow(fromHour);
        TDateTimeCtrl stop(start);
        stop.IncHour(1);
        TEmuEntry e;
        e.Title = title;
        e.ChannelValue = "1";
        e.Channel = xd91 ? "1 NHK" : "1NHK総合";
        if (xd91) e.BcMedia = "0";
        char date[16];
        std::snprintf(date, sizeof(date), "%04d/%02d/%02d", start.Year, start.Month, start.Day);
        e.Date = date;
        e.StartHour = start.Hour;
        e.StartMinute = 0;
        e.EndHour = stop.Hour;
        e.EndMinute = 0;
        return e;
    }
};

// Recorder i of the live model root.
inline TGetRd& Rd(int i) { return *DM->DataRd->Items.GetItem(i)->GetRd; }
inline TDataRdRecReserveItems& List(int i) { return DM->DataRd->Items.GetItem(i)->RecReserve->Items; }
inline bool Idle(int i) { return !Rd(i).Driver() || !Rd(i).Driver()->Running(); }
inline bool AllIdle()
{
    for (int i = 0; i < DM->DataRd->Items.Count(); ++i)
        if (!Idle(i)) return false;
    return true;
}

// Every recorder's option lists read now (as "ＲＤの情報を再取得" would),
// then its reservation list again, so the grid can place the reservations
// through the channel options.
inline void ReadInfos()
{
    for (int i = 0; i < DM->DataRd->Items.Count(); ++i) {
        QCOMPARE(uitest::RunRd(Rd(i), [](TGetRd& rd) { rd.GetRdInfo(); }).finished, 1);
        QCOMPARE(uitest::RunRd(Rd(i), [](TGetRd& rd) { rd.GetRecReserveList(); }).finished, 1);
    }
}

// Acts on every modal dialog of type T that opens while it lives (polled
// from the event loop, so it acts inside the dialog's own loop), once per
// dialog.
template <class T>
class TModalScript {
public:
    explicit TModalScript(std::function<void(T*)> act) : act_(std::move(act))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            T* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
            // A dialog made later may sit where the last one was: the mark
            // is on the dialog object itself.
            if (!dialog || dialog->property(kMark).toBool()) return;
            dialog->setProperty(kMark, true);
            ++count;
            act_(dialog);
        });
        timer_.start();
    }
    int count = 0;

private:
    static constexpr const char* kMark = "tivaloScripted";
    std::function<void(T*)> act_;
    QTimer timer_;
};

// The names of the files moved into a folder (what an atomic replace does
// last), in the order the system saw them.
class TRenameLog {
public:
    explicit TRenameLog(const std::string& folder)
    {
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~TRenameLog()
    {
        if (fd_ >= 0) close(fd_);
    }
    std::vector<std::string> Names()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof(buffer));
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len) names_.emplace_back(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return names_;
    }

private:
    int fd_ = -1;
    std::vector<std::string> names_;
};

// A second name for a file as it is now. While the mark lives the file
// keeps its identity (no later file can be given its inode), so Replaced()
// tells whether the path names another file since, however many times it
// was replaced: unlike change notifications, which may merge two quick
// replacements of one name into one.
class TFileMark {
public:
    explicit TFileMark(const std::string& path) : path_(path), mark_(path + ".tivalo-mark")
    {
        ::unlink(mark_.c_str());
        marked_ = ::link(path_.c_str(), mark_.c_str()) == 0;
    }
    ~TFileMark() { ::unlink(mark_.c_str()); }
    TFileMark(const TFileMark&) = delete;
    TFileMark& operator=(const TFileMark&) = delete;
    bool Marked() const { return marked_; }
    bool Replaced() const
    {
        struct stat now {}, then {};
        if (::stat(path_.c_str(), &now) != 0 || ::stat(mark_.c_str(), &then) != 0) return true;
        return now.st_dev != then.st_dev || now.st_ino != then.st_ino;
    }

private:
    std::string path_, mark_;
    bool marked_ = false;
};

// The programmes the guide grid's data holds, over all stations.
inline int Programmes(const TPanelTvProgramColumnData& data)
{
    int n = 0;
    for (int i = 0; i < data.Items.Count(); ++i) n += data.Items.GetItem(i)->Schedules.Count();
    return n;
}

// The visible entries' captions of a menu, Shift_JIS.
inline std::vector<std::string> Captions(const QMenu* menu)
{
    std::vector<std::string> out;
    for (const QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) out.push_back(uitest::S(a->text()));
    return out;
}

}  // namespace maintest

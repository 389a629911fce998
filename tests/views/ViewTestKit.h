#pragma once
// A model for the view tests: the root with the shipped definitions in a
// temporary program folder, two stations in the station table, two
// recorders whose channel maps send both stations to a channel option, and
// helpers that put programmes into the store and reservations on a
// recorder.
#include <memory>
#include <string>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"

namespace viewtest {

// Stations (1, -1) "ＮＨＫ総合" and (0, 101) "CS101".
constexpr int kNhkTv = 1, kNhkEx = -1;
constexpr int kCsTv = 0, kCsEx = 101;

struct TModel {
    fetchtest::TProgramFolder folder;
    TDM dm;

    TModel()
    {
        DM = &dm;
        apptest::InstallDefine(folder.Path());
        dm.Define->Load();
        AddStation("ＮＨＫ総合", kNhkTv, kNhkEx);
        AddStation("CS101", kCsTv, kCsEx);
        TDataConfigRd& rd = dm.Config->ConfigRd;
        for (const char* name : {"A", "B"}) {
            TDataConfigRdItem* r = apptest::AddRecorder(rd, name, "RD-X5", "127.0.0.1", 1,
                                                        {{kNhkTv, kNhkEx, "1"}, {kCsTv, kCsEx, "C101"}});
            apptest::AddChannelOption(r->Info, "NHK", "1", 1);
            apptest::AddChannelOption(r->Info, "CS101", "C101", 4);
        }
        dm.DataRd->SetConfig(rd, dm.Define->DefineRd);
    }
    ~TModel()
    {
        if (DM == &dm) DM = nullptr;
    }

    void AddStation(const std::string& name, int tv, int ex)
    {
        TDataTvChannelItem* c = dm.Config->Channel.Items.Add();
        c->Name = name;
        c->ChannelTv = tv;
        c->ChannelEx = ex;
    }

    TDataRdRecReserveItems& Reserves(int recorder) { return dm.DataRd->Items.GetItem(recorder)->RecReserve->Items; }

    // A one-time (mode 0) or repeating reservation on channel option
    // `channel` ("NHK" or "CS101").
    TDataRdRecReserveItem* Reserve(int recorder, const std::string& title, const TDateTimeCtrl& start,
                                   const TDateTimeCtrl& stop, int mode = 0, const std::string& channel = "NHK")
    {
        auto r = std::make_unique<TDataRdRecReserveItem>();
        r->Title = title;
        r->Channel = channel;
        r->DateTime.DateTimeStart.Assign(start);
        r->DateTime.DateTimeStart.SetMode(mode);
        r->DateTime.DateTimeStop.Assign(stop);
        return Reserves(recorder).Add(std::move(r));
    }

    // Takes one programme of station (tv, ex) into the store; gives it.
    TDataTvScheduleItem* Programme(const std::string& title, const TDateTimeCtrl& start, int minutes,
                                   int tv = kNhkTv, int ex = kNhkEx)
    {
        TDataTvScheduleItem p;
        TDateTimeCtrl stop(start);
        stop.IncMinute(minutes);
        apptest::SetProgramme(p, tv, ex, start, stop, title);
        TDataTvScheduleItemsPlus& store = dm.TvSchedule->Items;
        store.AddItem(p);
        return store.GetItem(store.Count() - 1);
    }
};

}  // namespace viewtest

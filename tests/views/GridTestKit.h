#pragma once
// Shared pieces of the grid tests and the grid benchmark: a model root in a
// temporary program folder with stations, programmes in the store, and
// recorders whose channel options and maps send reservations to stations.
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/FetchTestKit.h"

namespace gridtest {

// The model root of one test: DM points at it while it lives.
struct TModel {
    fetchtest::TProgramFolder folder;
    TDM dm;

    TModel() { DM = &dm; }
    ~TModel()
    {
        if (DM == &dm) DM = nullptr;
    }

    // A station of the table.
    TDataTvChannelItem* AddStation(const std::string& name, int channelTv, int channelEx, bool visible = true)
    {
        TDataTvChannelItem* s = dm.Config->Channel.Items.Add();
        s->Name = name;
        s->ChannelTv = channelTv;
        s->ChannelEx = channelEx;
        s->Visible = visible;
        return s;
    }

    // A programme taken into the store (which announces it); gives the stored one.
    TDataTvScheduleItem* AddProgramme(int chTv, int chEx, const TDateTimeCtrl& start, const TDateTimeCtrl& stop,
                                      const std::string& title, int genre = 9, const std::string& comment = "")
    {
        TDataTvScheduleItem p;
        apptest::SetProgramme(p, chTv, chEx, start, stop, title);
        p.Genre = static_cast<TTvGenre>(genre);
        p.Comment = comment;
        bool stored = false;
        TDataTvScheduleItem* item = dm.TvSchedule->Items.MergeItem(p, &stored);
        if (stored) {
            TDataTvScheduleItemsEx batch;
            batch.Add(item);
            dm.TvSchedule->SendAdded(&batch);
        }
        return item;
    }

    // A recorder whose channel option i (list name "CH" + i, value "L" + i)
    // maps to stations[i]; the set is rebuilt with it.
    TDataConfigRdItem* AddRecorder(const std::string& name, const std::vector<std::pair<int, int>>& stations)
    {
        std::vector<apptest::TMapped> map;
        for (size_t i = 0; i < stations.size(); ++i)
            map.push_back({stations[i].first, stations[i].second, "L" + std::to_string(i)});
        TDataConfigRdItem* r = apptest::AddRecorder(dm.Config->ConfigRd, name, "RD-X5", "127.0.0.1", 1, map);
        for (size_t i = 0; i < stations.size(); ++i)
            apptest::AddChannelOption(r->Info, "CH" + std::to_string(i), "L" + std::to_string(i), 1);
        dm.DataRd->SetConfig(dm.Config->ConfigRd, dm.Define->DefineRd, TDataRd::TBuild::AfterSettings);
        return r;
    }

    // A reservation on recorder rd's channel option `option`, from start to
    // the stop time of day, repeat code mode.
    TDataRdRecReserveItem* Reserve(int rd, int option, const TDateTimeCtrl& start, int stopHour, int stopMinute,
                                   int mode = 0, int encoder = 0, bool execution = true)
    {
        auto r = std::make_unique<TDataRdRecReserveItem>();
        r->Title = "r";
        r->Channel = "CH" + std::to_string(option);
        r->Execution = execution;
        r->Encoder = static_cast<TRdEncodeMode>(encoder);
        r->DateTime.DateTimeStart.Assign(start);
        r->DateTime.DateTimeStart.SetMode(mode);
        r->DateTime.DateTimeStop.Assign(start);
        r->DateTime.DateTimeStop.Hour = stopHour;
        r->DateTime.DateTimeStop.Minute = stopMinute;
        return dm.DataRd->Items.GetItem(rd)->RecReserve->Items.Add(std::move(r));
    }
};

}  // namespace gridtest

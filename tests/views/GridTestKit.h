#pragma once
// Shared pieces of the grid tests and the grid benchmark: a model root in a
// temporary program folder with stations, programmes in the store, and
// recorders whose channel options and maps send reservations to stations.
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/FetchTestKit.h"

namespace gridtest {

// day hour:minute of May 2004, the month the grid tests are set in.
inline TDateTimeCtrl At(int day, int hour, int minute = 0)
{
    return TDateTimeCtrl(2004, 5, day, hour, minute);
}

// The colour of a grabbed pixel as 0x00BBGGRR.
inline TColor PixelOf(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return static_cast<TColor>(qRed(p)) | (static_cast<TColor>(qGreen(p)) << 8) | (static_cast<TColor>(qBlue(p)) << 16);
}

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

// Programme titles and comments of every length, for a guide that looks
// like the real one.
inline const std::vector<std::string>& SampleTitles()
{
    static const std::vector<std::string> titles = {
        "ニュース７",
        "連続テレビ小説「さくら」第１２回",
        "映画「風と共に去りぬ」（前編）字幕スーパー",
        "天気予報",
        "プロ野球　巨人×阪神　東京ドームから生中継",
        "アニメ　名探偵の事件簿",
        "世界の車窓から",
        "ドキュメンタリー　日本の里山　四季の記録",
        "歌謡コンサート",
        "きょうの料理「春野菜のちらしずし」",
    };
    return titles;
}
inline const std::vector<std::string>& SampleComments()
{
    static const std::vector<std::string> comments = {
        "",
        "出演：山田太郎、鈴木花子",
        "今夜は特集をお送りします。全国各地の話題をたっぷりと。",
        "解説付き",
    };
    return comments;
}

// A guide as a user has it: stations 1.. (ChannelTv, ChannelEx -1) with
// programmes of varied lengths and genres back to back from `from` over
// `days` days, genre rules with patterns, and a recorder mapping every
// station, with reservations spread over the range (some daily, some
// weekly, most once).
struct TGuide : TModel {
    void AddGenreRules()
    {
        const std::uint8_t styles[10] = {0, 0, 4, 0, 6, 0, 5, 0, 2, 0};
        const TColor backs[10] = {clWhite,  0xECD7FC, 0xFCCEFC, 0xCEFCFC, 0xFCFCCE,
                                  0xD7FCCE, 0xCEEAFC, 0xD7CEFC, 0xCEFCFC, clWhite};
        for (int g = 0; g < 10; ++g) {
            TDataConfigTvGenreItem* rule = dm.Config->TvGenre.Items.Add();
            rule->Mode = static_cast<TTvGenre>(g);
            rule->ColorBack = backs[g];
            rule->ColorBack2 = styles[g] ? 0x60A0FF : backs[g];
            rule->BlushStyle = styles[g];
            rule->ColorTitle = clBlue;
            rule->ColorComment = clBlack;
        }
    }

    // Gives the number of programmes stored.
    int AddProgrammes(const TDateTimeCtrl& from, int stations, int days, int perStation)
    {
        static const int lengths[8] = {30, 60, 45, 30, 90, 15, 60, 54};   // 48 minutes on average
        TDataTvScheduleItemsEx batch;
        for (int s = 0; s < stations; ++s) {
            TDateTimeCtrl start(from);
            start.IncMinute((s * 7) % 30);
            TDateTimeCtrl end(from);
            end.IncDay(days);
            for (int k = 0; k < perStation && start.Compare(end) < 0; ++k) {
                TDateTimeCtrl stop(start);
                stop.IncMinute(lengths[(k + s) % 8]);
                TDataTvScheduleItem p;
                const int n = k * 31 + s;
                apptest::SetProgramme(p, s + 1, -1, start, stop, SampleTitles()[n % SampleTitles().size()]);
                p.Comment = SampleComments()[n % SampleComments().size()];
                p.Genre = static_cast<TTvGenre>(n % 10);
                bool stored = false;
                TDataTvScheduleItem* item = dm.TvSchedule->Items.MergeItem(p, &stored);
                if (stored) batch.Add(item);
                start = stop;
            }
        }
        dm.TvSchedule->SendAdded(&batch);
        return batch.Count();
    }

    // Stations 1..stations, all visible.
    void AddStations(int stations)
    {
        for (int s = 0; s < stations; ++s) AddStation("局" + std::to_string(s + 1), s + 1, -1);
    }

    // A recorder mapping stations 1..stations to its options CH0.. .
    void AddMappedRecorder(const std::string& name, int stations)
    {
        std::vector<std::pair<int, int>> map;
        for (int s = 0; s < stations; ++s) map.push_back({s + 1, -1});
        AddRecorder(name, map);
    }

    // count reservations on recorder rd over the range, hour-long, every
    // 20th daily, every 20th weekly, the rest once.
    void AddReserves(int rd, const TDateTimeCtrl& from, int stations, int days, int count)
    {
        for (int i = 0; i < count; ++i) {
            TDateTimeCtrl start(from);
            start.IncDay(i % days);
            start.IncHour((i * 5) % 24);
            const int mode = i % 20 == 0 ? 8 : i % 20 == 1 ? start.GetDayOfWeek() : 0;
            const int stopHour = (start.Hour + 1) % 24;
            Reserve(rd, (i * 13) % stations, start, stopHour, start.Minute, mode, i % 5, i % 7 != 0);
        }
    }
};

}  // namespace gridtest

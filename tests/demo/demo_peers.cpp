// The stand-ins scripts/demo runs beside the program: the three listing
// sites, serving programmes for whatever day and hour they are asked about
// (so the guide fills with today's listings), and two recorders, an RD-X5
// and an RD-XD91 that asks for Digest credentials. Everything listens on
// 127.0.0.1 only.
//
//   tivalo_demo_peers FOLDER
//
// writes a program folder in FOLDER whose sites.ini and config.ini point at
// these stand-ins (config.ini through the program's own settings code,
// define.ini and default.htm the shipped ones), reads both recorders' option lists into
// temp/tmp_rd_info.ini the way the program does, prints "ready" and serves
// until it is stopped.
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "helpers/RecorderEmulator.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"

using testhelpers::TEmuAuth;
using testhelpers::TEmuGeneration;
using testhelpers::TEmuOption;
using testhelpers::TFakeHttpRequest;
using testhelpers::TFakeOnTvSite;
using testhelpers::TFakeSkyPerfectSite;
using testhelpers::TOnTvCell;
using testhelpers::TRecorderEmulator;
using testhelpers::TSkyProgramme;

namespace {

const char kArea[] = "0130";
const char kXd91User[] = "demo";
const char kXd91Password[] = "demo-digest";

// The terrestrial stations of the demo's OnTV Japan area: name, station
// key, the X5's channel and the XD91's channel (analogue terrestrial).
struct TStation {
    const char* Name;
    int Key;
    const char* X5Channel;
    const char* Xd91Channel;
};
const TStation kStations[] = {
    {"ＮＨＫ総合", 1024, "1", "1"},     {"ＮＨＫ教育", 1025, "3", "3"}, {"日本テレビ", 1026, "4", "4"},
    {"ＴＢＳテレビ", 1027, "6", "6"},   {"フジテレビ", 1028, "8", "8"},
};
constexpr int kSkyStation = 300;
constexpr int kSky110Station = 257;

// Programme titles with the site's genre word, taken in turn.
struct TShow {
    const char* Title;
    const char* Genre;
    const char* Comment;
    int Minutes;
};
const TShow kShows[] = {
    {"おはようニュース", "ニュース", "今日の天気と話題", 60},
    {"連続ドラマ　春の風", "ドラマ", "第十二話　再会", 30},
    {"世界の車窓から", "ドキュメンタリー", "スイスの山岳鉄道", 30},
    {"アニメ　星の子ども", "アニメ", "第五話", 30},
    {"プロ野球中継", "スポーツ", "東京－大阪", 120},
    {"名曲アルバム", "音楽", "ショパン　夜想曲", 30},
    {"ロードショー　遠い海", "映画", "字幕スーパー", 120},
    {"きょうの料理", "趣味", "春野菜のスープ", 30},
    {"お笑い劇場", "バラエティ", "ゲスト多数", 60},
    {"舞台中継　桜の園", "劇場", "全四幕", 90},
    {"ニュース７", "ニュース", "", 30},
    {"歴史ドキュメント", "教養", "江戸の町", 60},
};
constexpr int kShowCount = sizeof(kShows) / sizeof(kShows[0]);

std::string Clock(int minutes)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    return text;
}

// The programmes of one station from minute `from` of the day for
// `minutes` minutes, each cut to the end; the sequence depends on the
// station so the columns differ.
template <class TOut>
void Schedule(int station, int from, int minutes, TOut out)
{
    int t = 4 * 60;   // every day's schedule starts at 04:00
    int k = station;
    while (t < from + minutes) {
        const TShow& show = kShows[k % kShowCount];
        const int stop = t + show.Minutes;
        if (stop > from) out(std::max(t, from), std::min(stop, from + minutes), show);
        t = stop;
        k += 1 + station % 3;
    }
}

std::string GridPage(const TFakeHttpRequest& req)
{
    const std::string hhmm = req.Param("s_jikan");
    const int from = std::atoi(hhmm.substr(0, 2).c_str()) * 60 + std::atoi(hhmm.substr(2, 2).c_str());
    std::vector<TOnTvCell> cells;
    int index = 0;
    for (const TStation& s : kStations) {
        Schedule(index++, from < 4 * 60 ? from + 24 * 60 : from, 6 * 60, [&](int a, int b, const TShow& show) {
            TOnTvCell c;
            c.Times = Clock(a) + "-" + Clock(b);
            c.Genre = show.Genre;
            c.Title = show.Title;
            c.Comment = show.Comment;
            c.Channel = std::to_string(s.Key);
            cells.push_back(c);
        });
    }
    return TFakeOnTvSite::GridPage(cells);
}

std::vector<TSkyProgramme> SkyDay(int station)
{
    std::vector<TSkyProgramme> day;
    Schedule(station, 4 * 60, 24 * 60, [&](int a, int b, const TShow& show) {
        TSkyProgramme p;
        p.Times = Clock(a) + "-" + Clock(b);
        p.Title = show.Title;
        p.Comment = show.Comment;
        day.push_back(p);
    });
    return day;
}

void AddOption(std::vector<TEmuOption>& list, const std::string& value, const std::string& caption)
{
    for (const TEmuOption& o : list)
        if (o.Value == value) return;
    list.push_back({value, caption});
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    return platform::ReplaceFileAtomic(path, bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivalo_demo_peers FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (!platform::MakeFolders(folder)) {
        std::fprintf(stderr, "tivalo_demo_peers: cannot make %s\n", folder.c_str());
        return 1;
    }
    platform::SetProgramFolderForTest(folder);

    TFakeOnTvSite onTv;
    TFakeSkyPerfectSite sky{false};
    TFakeSkyPerfectSite sky110{true};
    TRecorderEmulator x5{TEmuGeneration::X5};
    TRecorderEmulator xd91{TEmuGeneration::XD91};
    if (!onTv.Listen() || !sky.Listen() || !sky110.Listen() || !x5.Start() || !xd91.Start()) {
        std::fprintf(stderr, "tivalo_demo_peers: no loopback port\n");
        return 1;
    }
    onTv.GridPages = GridPage;
    sky.Sheets = [](const TFakeHttpRequest&) { return TFakeSkyPerfectSite::SheetPage(SkyDay(7)); };
    sky110.Sheets = [](const TFakeHttpRequest&) { return TFakeSkyPerfectSite::Sheet110Page(SkyDay(4)); };
    xd91.SetAuth(TEmuAuth::Digest, kXd91User, kXd91Password);
    for (const TStation& s : kStations) {
        AddOption(x5.Options().Channel, s.X5Channel, std::string(s.X5Channel) + " " + s.Name);
        AddOption(xd91.Options().Uva, s.Xd91Channel, std::string(s.Xd91Channel) + " " + s.Name);
    }

    // The shipped definitions and banner page, and sites.ini pointing at
    // the stand-ins.
    std::string define, banner;
    if (!platform::ReadWholeFile(std::string(TIVALO_DATA_DIR) + "/define.ini", define) ||
        !WriteFile(folder + "define.ini", define) ||
        !platform::ReadWholeFile(std::string(TIVALO_DATA_DIR) + "/default.htm", banner) ||
        !WriteFile(folder + "default.htm", banner) ||
        !WriteFile(folder + "sites.ini", "[Sites]\r\nOnTvJapan=" + onTv.Address() + "\r\nSkyPerfecTV=" +
                                             sky.Address() + "\r\nSkyPerfecTV110=" + sky110.Address() + "\r\n")) {
        std::fprintf(stderr, "tivalo_demo_peers: cannot write into %s\n", folder.c_str());
        return 1;
    }

    TDataDefine definitions;
    definitions.Load();
    TDataConfig config;
    config.Normal.ReadDay = 2;
    config.Normal.OldDay = 0;
    config.TvGenre.Assign(definitions.TvGenre);
    for (const TStation& s : kStations) {
        TDataTvChannelItem* c = config.Channel.Items.Add();
        c->Name = s.Name;
        c->ChannelTv = s.Key;
        c->ChannelEx = -1;
        c->AdrNo = kArea;
        c->PageNo = 0;
        c->Visible = true;
        c->UseTvGuide = true;
    }
    const struct {
        const char* Name;
        int Number;
        TTvChannelMode Mode;
    } satellites[] = {{"スカパー！３００", kSkyStation, TTvChannelMode(1)},
                      {"スカパー！110 257", kSky110Station, TTvChannelMode(2)}};
    for (const auto& s : satellites) {
        TDataTvChannelItem* c = config.Channel.Items.Add();
        c->Name = s.Name;
        c->ChannelEx = s.Number;
        c->Mode = s.Mode;
        c->Visible = true;
        c->GenreName = "映画";
        (s.Mode == TTvChannelMode(2) ? c->UseCsDigital : c->UseCsAnalog) = true;
    }
    const struct {
        const char* Name;
        const char* Model;
        const TRecorderEmulator* Emulator;
        bool Digest;
    } recorders[] = {{"居間のRD-X5", "RD-X5", &x5, false}, {"寝室のRD-XD91", "RD-XD91", &xd91, true}};
    for (const auto& r : recorders) {
        TDataConfigRdItem* rd = config.ConfigRd.Items.Add();
        rd->Name = r.Name;
        rd->MatineCode = r.Model;
        rd->Host = TRecorderEmulator::Host();
        rd->Port = r.Emulator->Port();
        if (r.Digest) {
            rd->EnablePassword = true;
            rd->User = kXd91User;
            rd->Password = kXd91Password;
        }
        for (const TStation& s : kStations) {
            TDataConfigRdChannelLineItem* line = rd->ChannelLine.Items.Add();
            line->ChannelTv = s.Key;
            line->ChannelEx = -1;
            line->Line = r.Digest ? s.Xd91Channel : s.X5Channel;
        }
    }

    // The recorders' option lists, read as the program reads them.
    TDataRd dataRd;
    dataRd.SetConfig(config.ConfigRd, definitions.DefineRd, TDataRd::TBuild::AfterSettings);
    int pending = dataRd.Items.Count();
    bool failed = false;
    for (int i = 0; i < dataRd.Items.Count(); ++i) {
        TGetRd& rd = *dataRd.Items.GetItem(i)->GetRd;
        rd.SetOnFinish([&](TGetRdStanderd*) { --pending; });
        if (rd.Driver())
            rd.Driver()->OnError = [&](TGetRdStanderd*, int) {
                failed = true;
                --pending;
            };
        rd.GetRdInfo();
    }
    platform::ProcessEventsUntil([&] { return pending <= 0; }, 20000);
    if (pending > 0 || failed || !dataRd.SaveInfo()) {
        std::fprintf(stderr, "tivalo_demo_peers: the recorders' option lists could not be read\n");
        return 1;
    }
    if (!config.Save()) {
        std::fprintf(stderr, "tivalo_demo_peers: cannot write %sconfig.ini\n", folder.c_str());
        return 1;
    }

    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "app/DM.h"

#include <algorithm>
#include <vector>

#include "app/DataConfig.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "app/DataDefine.h"
#include "recorder/GetRd.h"
#include "platform/Barrier.h"
#include "platform/Files.h"
#include "recorder/DataRd.h"
#include "support/FileErrors.h"
#include "support/FileLocations.h"
#include "support/MultiEvent.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"
#include "tv/GetTvSchedule.h"

TDM* DM = nullptr;

namespace {

const char kDataSection[] = "Data";
const char kTvTempName[] = "tmp_tv.ini";

// The reservation lists of the set, in recorder order.
std::vector<const TDataRdRecReserveItems*> ReserveLists(const TDataRd& set)
{
    std::vector<const TDataRdRecReserveItems*> lists;
    for (int i = 0; i < set.Items.Count(); ++i) lists.push_back(&set.Items.GetItem(i)->RecReserve->Items);
    return lists;
}

// target := the date of `date` at the hour and minute of `time`; its second
// and any fields of its own are left alone.
void SetDateAndMinute(TDateTimeCtrl& target, const TDateTimeCtrl& date, const TDateTimeCtrl& time)
{
    target.Year = date.Year;
    target.Month = date.Month;
    target.Day = date.Day;
    target.Hour = time.Hour;
    target.Minute = time.Minute;
}

}  // namespace

TDM::TDM()
{
    Define = std::make_unique<TDataDefine>();
    Config = std::make_unique<TDataConfig>();
    TvSchedule = std::make_unique<TDataTvSchedule>();
    TvSchedule->Channel = &Config->Channel;
    GetTvSchedule = std::make_unique<TGetTvSchedule>();
    GetTvSchedule->DM = this;
    DataRd = std::make_unique<TDataRd>();
    CursorTv = std::make_unique<TDataCursorTv>();
    CursorRd = std::make_unique<TDataCursorRd>();

    // First receivers of the store and the recorder set: the cursors are
    // cleared before any view hears of the change.
    tvDeleted_ = std::make_unique<TMultiEventReceive>();
    tvDeleted_->OnUpdate = [this](TMultiEventReceive*, void* arg) { ProgrammesDeleted(arg); };
    TvSchedule->EventDeleted.AddReceive(tvDeleted_.get());
    tvCleared_ = std::make_unique<TMultiEventReceive>();
    tvCleared_->OnUpdate = [this](TMultiEventReceive*, void*) { ProgrammesCleared(); };
    TvSchedule->EventCleared.AddReceive(tvCleared_.get());
    rdDeleted_ = std::make_unique<TMultiEventReceive>();
    rdDeleted_->OnUpdate = [this](TMultiEventReceive*, void* arg) { ReservesDeleted(arg); };
    DataRd->EventDeleted.AddReceive(rdDeleted_.get());

    TDataRd* set = DataRd.get();
    SetRdReserveListsProvider([set] { return ReserveLists(*set); });
}

TDM::~TDM()
{
    // Nothing may leave a destructor: a save that is due and throws or
    // fails is reported, and the model is freed all the same.
    auto saveOrReport = [](const TWriteBack& file, auto&& save) {
        bool saved = false;
        // A save that threw has been reported with its exception; the file
        // is named all the same.
        const bool ran = platform::RunGuarded([&saved, &save] { saved = save(); });
        if (!saved) platform::ReportException(ran ? file.SaveNote() : SaveFailedText(file.File(), 0));
    };
    if (TvTempWanted()) saveOrReport(TvTempFile, [this] { return SaveTvTemp(); });
    if (configLoaded_ && DataRd->Items.Count() > 0) saveOrReport(DataRd->InfoFile, [this] { return DataRd->SaveInfo(); });

    SetRdReserveListsProvider(nullptr);
    rdDeleted_.reset();
    tvCleared_.reset();
    tvDeleted_.reset();

    CursorRd.reset();
    CursorTv.reset();
    DataRd.reset();
    GetTvSchedule.reset();
    TvSchedule.reset();
    Define.reset();
    Config.reset();
    if (DM == this) DM = nullptr;
}

std::string TDM::TvTempFileName()
{
    return GetTempFolder() + kTvTempName;
}

bool TDM::Load()
{
    Define->Load();
    if (!Config->Load()) {
        // The recorders' option sets belong to the settings: while the
        // settings file is kept, so is theirs.
        if (Config->File.Kept()) DataRd->InfoFile.KeepAlong(Config->File);
        Config->TvGenre.Assign(Define->TvGenre);
        return false;
    }
    configLoaded_ = true;
    GetTvSchedule->CreateFetchers();
    DataRd->SetConfig(Config->ConfigRd, Define->DefineRd, TDataRd::TBuild::StartUp);
    LoadTvTemp();
    return true;
}

bool TDM::StartDownload()
{
    GetTvSchedule->PrepareRun();
    GetTvSchedule->Start();
    return true;
}

bool TDM::SaveConfig()
{
    return Config->Save();
}

bool TDM::LoadTvTemp()
{
    TStringListKey key;
    if (TvTempFile.Load(TvTempFileName(), key) != TFileRead::Read) return false;
    GetTvSchedule->LoadReadState(key);
    TvSchedule->LoadFromLines(key.TakeSection(kDataSection));
    return true;
}

bool TDM::TvTempWanted() const
{
    // A partly loaded cache never replaces the whole one. Without settings
    // nothing was read or fetched: an empty store would only wipe the cache
    // of an earlier run.
    return !TvSchedule->Loading() && (configLoaded_ || TvSchedule->Items.Count() > 0);
}

bool TDM::SaveTvTemp()
{
    if (!TvTempWanted()) return false;

    TStringListKey key;
    GetTvSchedule->SaveReadState(key);
    key.SetSection(kDataSection, TvSchedule->SaveToLines(Config->Normal.OldDayClamped()));
    return TvTempFile.Save(TvTempFileName(), key);
}

std::vector<std::string> TDM::StartNotes() const
{
    std::vector<std::string> notes;
    const TWriteBack* files[] = {&Define->File, &Config->File, &DataRd->InfoFile, &TvTempFile};
    for (const TWriteBack* file : files)
        if (!file->ReadNote().empty()) notes.push_back(file->ReadNote());
    if (const std::string columns = Define->ColumnsNote(); !columns.empty()) notes.push_back(columns);
    return notes;
}

// --- what the fetchers read ---

TDataTvChannel& TDM::GetChannel()
{
    return Config->Channel;
}

TDataTvScheduleItemsPlus& TDM::GetStore()
{
    return TvSchedule->Items;
}

bool TDM::IsLoading() const
{
    return TvSchedule->Loading();
}

int TDM::GetReadDay() const
{
    return Config->Normal.ReadDay;
}

const TDataConfigTvGenreItems& TDM::GetGenreRules() const
{
    return Define->TvGenre.Items;
}

// --- keeping the cursors off freed items ---

void TDM::ProgrammesDeleted(void* batch)
{
    if (!CursorTv || !CursorTv->Item || !batch) return;
    if (static_cast<TDataTvScheduleItemsEx*>(batch)->IndexOf(CursorTv->Item) >= 0) CursorTv->SetItem(nullptr);
}

void TDM::ProgrammesCleared()
{
    if (CursorTv && CursorTv->Item) CursorTv->SetItem(nullptr);
}

void TDM::ReservesDeleted(void* list)
{
    if (!CursorRd || !CursorRd->Item || !list) return;
    if (static_cast<TDataRdRecReserveItemsEx*>(list)->IndexOf(CursorRd->Item) >= 0) CursorRd->SetItem(nullptr);
}

// --- programme and reservation joins ---

bool TDM::SetRdRecReserve(TDataRdRecReserveItem& reserve, const TDataTvScheduleItem& programme, int rdIndex)
{
    if (rdIndex < 0 || rdIndex >= DataRd->Items.Count()) return false;
    TGetRd* rd = DataRd->Items.GetItem(rdIndex)->GetRd.get();
    const TDataConfigRdItem* config = rd ? rd->GetConfig() : nullptr;
    if (!config) return false;
    const TDataRdRecReserveInfo* info = rd->GetInfo();

    reserve.Execution = true;
    reserve.Title = programme.Title;
    if (programme.TalkNo > 0) reserve.Title += " #" + std::to_string(programme.TalkNo);

    const int line = config->ChannelLine.IndexOfChannel(programme.ChTv, programme.ChTvEx);
    if (line >= 0) {
        reserve.ChannelStr = config->ChannelLine.Items.GetItem(line)->Line;
        const int channel = info ? info->Channel.Items.IndexOfValue(reserve.ChannelStr) : -1;
        if (channel >= 0) {
            const TRdChannelKind kind = info->Channel.Items.GetItem(channel)->Mode;
            if (const TDataRdRecReserveChannelItem* medium = info->BCMedhia.Items.ItemOfMode(kind))
                reserve.BCMedhiaStr = medium->Value;
        }
    }

    TDataRdRecReserveDateTimeEx& start = reserve.DateTime.DateTimeStart;
    SetDateAndMinute(start, programme.Start, programme.Start);
    // The weekday flags follow the new date (a one-time reservation flags
    // the weekday of its own date).
    start.SetMode(start.Mode);

    // The stop keeps the start's date; a stop earlier in the day than the
    // start means the next day.
    TDataRdRecReserveDateTimeEx& stop = reserve.DateTime.DateTimeStop;
    SetDateAndMinute(stop, programme.Start, programme.Stop);

    reserve.Genre = info ? info->Genre.Items.ValueOfGenre(programme.Genre) : 9;
    reserve.Comment = programme.Comment;
    if (programme.Status.GetStatus(tsExtended).Flag) stop.IncMinute(30);
    return true;
}

bool TDM::GetRdRecReserves(TDataRdRecReserveItemsEx& list, const TDataTvScheduleItem& programme)
{
    list.Clear();
    bool found = false;
    // The window: the programme's time and a day either side, enough for
    // every occurrence that can reach into it.
    TDateTimeCtrl from(programme.Start);
    from.DecDay(1);
    TDateTimeCtrl to(programme.Stop.Compare(programme.Start) > 0 ? programme.Stop : programme.Start);
    to.IncDay(1);

    for (int i = 0; i < DataRd->Items.Count(); ++i) {
        const TDataRdItem* entry = DataRd->Items.GetItem(i);
        const TGetRd* rd = entry->GetRd.get();
        const TDataConfigRdItem* config = rd ? rd->GetConfig() : nullptr;
        const TDataRdRecReserveInfo* info = rd ? rd->GetInfo() : nullptr;
        if (!config || !info) continue;
        const int line = config->ChannelLine.IndexOfChannel(programme.ChTv, programme.ChTvEx);
        if (line < 0) continue;
        const std::string& value = config->ChannelLine.Items.GetItem(line)->Line;
        // A reservation is on the station when the first channel option of
        // its channel's name has the station's line: the names for which
        // that holds, found once per recorder.
        std::vector<const std::string*> names;
        const auto& options = info->Channel.Items;
        for (int k = 0; k < options.Count(); ++k) {
            const auto* option = options.GetItem(k);
            if (option->Value == value && options.IndexOfName(option->NameList) == k)
                names.push_back(&option->NameList);
        }
        if (names.empty()) continue;

        const TDataRdRecReserveItems& reserves = entry->RecReserve->Items;
        for (int j = 0; j < reserves.Count(); ++j) {
            TDataRdRecReserveItem* reserve = reserves.GetItem(j);
            if (std::none_of(names.begin(), names.end(),
                             [reserve](const std::string* name) { return *name == reserve->Channel; }))
                continue;
            TDataRdRecReserveDateTime span;
            span.Assign(reserve->DateTime);
            span.Expand(from, to);
            for (int k = 0; k < span.Items.Count(); ++k) {
                if (span.Items.GetItem(k)->Covers(programme.Start, programme.Stop)) {
                    list.Add(reserve);
                    found = true;
                }
            }
        }
    }
    return found;
}

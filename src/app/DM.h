#pragma once
// The root of the model: creates, wires, loads, starts, saves and frees the
// settings, the definitions, the programme store, the download orchestrator
// with its fetchers, the recorder set and the two selection cursors. Views
// and dialogs reach it through the global pointer DM.
//
// The programme cache temp/tmp_tv.ini holds one read-state section per
// fetcher, in the orchestrator's fetcher order ("TvA", "TvCsA", "TvCs110"),
// then "Data", the cached programmes.
//
// Order of creation: Define, Config, TvSchedule (its station table is
// Config.Channel itself), GetTvSchedule (its model is this root), DataRd,
// CursorTv, CursorRd. The destructor writes the programme cache and frees
// them as CursorRd, CursorTv, DataRd, GetTvSchedule, TvSchedule, Define and
// last Config.
//
// The root listens to the store and the recorder set before any view does:
// the programme cursor is cleared when its programme is deleted or the
// store cleared, the reservation cursor when its reservation leaves its
// recorder's list, so a view never reads a freed item through a cursor.
#include <memory>
#include <string>

#include <vector>

#include "recorder/DataRdRecReserve.h"
#include "support/WriteBack.h"
#include "tv/GetTvModel.h"

class TDataConfig;
class TDataCursorRd;
class TDataCursorTv;
class TDataDefine;
class TDataRd;
class TDataTvSchedule;
class TDataTvScheduleItem;
class TGetTvSchedule;
class TMultiEventReceive;

class TDM : public TGetTvModel {
public:
    TDM();
    // SaveTvTemp (and the recorders' option sets when settings were
    // loaded), then frees the owned objects in the order above. A save that
    // was due and failed, or threw, is reported through the program's
    // reporter (platform::ReportException).
    ~TDM() override;
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    std::unique_ptr<TDataDefine> Define;
    std::unique_ptr<TDataConfig> Config;
    std::unique_ptr<TDataTvSchedule> TvSchedule;
    std::unique_ptr<TGetTvSchedule> GetTvSchedule;
    std::unique_ptr<TDataRd> DataRd;
    std::unique_ptr<TDataCursorTv> CursorTv;
    std::unique_ptr<TDataCursorRd> CursorRd;

    // define.ini, then config.ini. Without config.ini the settings take the
    // definitions' genre rules and nothing more is built: no fetchers, no
    // recorders, no programme cache; gives false. Otherwise builds the
    // fetchers and the recorder set, starts loading the programme cache and
    // gives true. A config.ini that is there but cannot be read counts as
    // missing, and is kept together with temp/tmp_rd_info.ini, which
    // follows the settings.
    bool Load();
    // One text per file that Load found there but could not read (the
    // definitions, the settings, the recorders' option sets, the programme
    // cache): which file, why, and that it is kept; then the note of
    // define.ini's list columns past the bound (TDataDefine::ColumnsNote).
    // Empty when every file was read whole or was missing.
    std::vector<std::string> StartNotes() const;
    // Every fetcher builds its page list; the orchestrator's timer starts.
    bool StartDownload();
    // Writes config.ini; false when it could not be written.
    bool SaveConfig();
    // Writes temp/tmp_tv.ini afresh. Nothing is written, and false given,
    // while the cache is still being loaded, and when no settings were
    // loaded and the store is empty (an earlier cache is kept then); false
    // too when the file cannot be written or is kept (TvTempFile).
    bool SaveTvTemp();
    // Reads temp/tmp_tv.ini: the fetchers' read-state, then the cached
    // programmes, which reach the store in timed chunks. False when the
    // file does not exist or cannot be read.
    bool LoadTvTemp();
    // True when Load found config.ini.
    bool ConfigLoaded() const { return configLoaded_; }

    // Fills reserve from programme for recorder rdIndex (its position in
    // DataRd): execution on, the title (with " #" and the episode number
    // above 0), the recorder's channel and broadcast medium through its
    // channel map and option set, start and stop (a stop earlier in the day
    // than the start is on the next day; an extended programme ends 30
    // minutes later), the repeat flags for the start's date, the recorder's
    // genre value and the comment. Other fields keep their values. False,
    // with reserve unchanged, for an index outside the set or a recorder
    // without a driver.
    bool SetRdRecReserve(TDataRdRecReserveItem& reserve, const TDataTvScheduleItem& programme,
                         int rdIndex);
    // Empties list, then adds every reservation of every recorder (in
    // recorder and list order) on the programme's station of which an
    // occurrence covers the programme, once per covering occurrence. The
    // occurrences are computed here, over the programme's time and a day
    // either side, so the answer does not depend on what any view expanded.
    // Gives whether any was added.
    bool GetRdRecReserves(TDataRdRecReserveItemsEx& list, const TDataTvScheduleItem& programme);

    // The program folder's temp/tmp_tv.ini.
    static std::string TvTempFileName();
    // What became of reading temp/tmp_tv.ini.
    TWriteBack TvTempFile{"番組表のキャッシュ temp/tmp_tv.ini"};

    // What the orchestrator and its fetchers read.
    TDataTvChannel& GetChannel() override;
    TDataTvScheduleItemsPlus& GetStore() override;
    bool IsLoading() const override;
    int GetReadDay() const override;
    const TDataConfigTvGenreItems& GetGenreRules() const override;

private:
    // SaveTvTemp is due: not while the cache loads, nor with neither
    // settings nor programmes.
    bool TvTempWanted() const;
    void ProgrammesDeleted(void* batch);
    void ProgrammesCleared();
    void ReservesDeleted(void* list);

    bool configLoaded_ = false;
    std::unique_ptr<TMultiEventReceive> tvDeleted_;
    std::unique_ptr<TMultiEventReceive> tvCleared_;
    std::unique_ptr<TMultiEventReceive> rdDeleted_;
};

// The one model root; set by whoever creates it (the main window) right
// after creation. The root's destructor resets it when it still points at
// that root.
extern TDM* DM;

#pragma once
// The listing fetchers of the SkyPerfecTV! and SkyPerfecTV!110 programme
// sheets: one sheet per station number (ChannelEx) and day, every station's
// sheet of one day before those of the next (day-major). Every sheet of the
// list is requested in every run. A sheet is parsed whole when it arrives;
// each programme goes through the episode post-processing and is merged
// into the store as one batch. Programmes get genre 9 (the sheets carry
// none).
//
// A sheet counts as received only when it is whole: the SkyPerfecTV! sheet
// with its validity marker and the end of its table ("</table>") after the
// last programme cell, the SkyPerfecTV!110 sheet with both markers around
// its table. A sheet cut short is a failed request; nothing of it is stored.
//
// Midnight: a programme whose stop hour is below its start hour stops the
// next day; once a programme starts at an hour below the previous one's,
// the sheet has passed midnight and it and every later programme of the
// sheet lie on the next day.
#include <string>

#include "support/DateTimeCtrl.h"
#include "tv/GetTvClient.h"
#include "tv/GetTvReadItem.h"
#include "tv/GetTvStanderd.h"
#include "tv/GetTvText.h"

class TDataTvChannelItem;
class TDataTvScheduleItem;

class TGetTvCs : public TGetTvStanderd {
public:
    TGetTvCs();
    ~TGetTvCs() override;

    TGetTvClient Client;
    TDateTimeCtrl PageDate;      // the sheet's date; moves on a day when the sheet passes midnight
    int PageChannel = 0;         // ChannelEx of the sheet being read
    int StationIndex = -1;       // index in the configured table of the sheet's station, or -1
    int LastHour = -1;           // start hour of the last programme taken; -1 at a sheet's start
    bool Busy = false;           // a sheet is requested
    TGetTvReadCSItems Groups;    // one record per station number, in table order
    TGetTvReadCSItems Pages;     // the page list of the run
    int PageIndex = 0;
    bool Stopping = false;

    void Tick() override;
    TGetTvStanderd* SpareHook() override { return TGetTvStanderd::SpareHook(); }
    void RequestNext() override;
    bool NextPage() override;
    void PrepareRun() override;
    void Stop() override { Stopping = true; }
    void BuildChannelList() override;
    bool LoadReadState(const TStringListKey& file) override;
    bool SaveReadState(TStringListKey& file) override;
    void BuildPageList(const TDateTimeCtrl& windowStart, const TDateTimeCtrl& windowEnd) override;

    void RequestPage(int station, const TDateTimeCtrl& day);
    virtual void SendRequest();
    void ClientReceive(const std::string& body);
    void ClientError(int code);
    void PageDone();
    // Reads the next programme from the rest of the sheet; 1 when the sheet
    // holds no further programme, else 0 (the cursor has moved on).
    virtual int ParseProgramme(TTextCursor& rest);
    // A programme read from a sheet is taken unless its title is empty or
    // "休止".
    static bool Wanted(const TDataTvScheduleItem& programme);
    // "無料≫" at the title: the mark is cut off and flag 12 set.
    static void CheckFree(TDataTvScheduleItem& programme);

    // The sheet's "FROM" day: M-D-YYYY without leading zeros.
    static std::string SheetDay(const TDateTimeCtrl& day);

    // What tells the two sheet sources apart besides their pages.
    struct TFlavour {
        const char* SourceName;
        const char* Section;
        TGetTvSite Site;
        bool ConvertEuc;
    };

protected:
    explicit TGetTvCs(const TFlavour& flavour);

    // The station serves this fetcher's sheets.
    virtual bool Serves(const TDataTvChannelItem& station) const;
    // Parses a whole sheet; false when it is not a valid sheet.
    virtual bool ParseSheet(const std::string& body);
    // The station a programme of the current sheet belongs to, or nullptr.
    virtual TDataTvChannelItem* SheetStation() const;
    // Fills the station keys (and genre heading) of a new programme; false
    // when the sheet's station is not in the table.
    virtual bool SetStation(TDataTvScheduleItem& programme) const;
    // A new programme on the sheet's date at 00:00, genre 9.
    void InitProgramme(TDataTvScheduleItem& programme) const;
    // Sets the clock times and the station of a programme read from the
    // sheet; false (the programme is not taken) when the stop time could not
    // be read, a time is outside the clock, or the station is not in the
    // table.
    bool PlaceProgramme(TDataTvScheduleItem& programme, bool stopRead, int startHour, int startMinute,
                        int stopHour, int stopMinute) const;
    // The midnight rules, the post-processing and the merge into the store.
    void TakeProgramme(TDataTvScheduleItem& programme);

private:
    void Advance(bool markRead);
    const char* section_;
};

class TGetTvCs110 : public TGetTvCs {
public:
    TGetTvCs110();

    void SendRequest() override;
    int ParseProgramme(TTextCursor& rest) override;

protected:
    bool Serves(const TDataTvChannelItem& station) const override;
    bool ParseSheet(const std::string& body) override;
    TDataTvChannelItem* SheetStation() const override;
    bool SetStation(TDataTvScheduleItem& programme) const override;
};

#pragma once
// The listing fetcher of the OnTV Japan programme grid. Stations that share
// an area or provider code (AdrNo) and a grid page (PageNo) are read
// together, one page per six-hour block (04:00, 10:00, 16:00, 22:00) of the
// reading window, block after block (time-major). A page is cut into cells
// ten steps per tick, so that a large page never blocks the window; every
// programme cell is merged into the store as it is read. Pages read in an
// earlier run are passed over, one per tick, without a request.
//
// A programme that follows one whose comment says "延長" (extended) on the
// same station carries the extension flag, until the first record of the
// next broadcast day.
#include <string>

#include "support/DateTimeCtrl.h"
#include "tv/DataTvChannel.h"
#include "tv/GetTvClient.h"
#include "tv/GetTvReadItem.h"
#include "tv/GetTvStanderd.h"
#include "tv/GetTvText.h"

class TGetTvAnalog : public TGetTvStanderd {
public:
    static constexpr int kBlockHours[4] = {4, 10, 16, 22};
    static constexpr int kStepsPerTick = 10;

    TGetTvAnalog();
    ~TGetTvAnalog() override;

    TGetTvClient Client;                // EUC-JP pages
    TDateTimeCtrl PageTime;             // date and block start of the page being read
    TDataTvChannel Channels;            // own copy of the station table, with the extension state
    TDateTimeCtrl WindowStart;
    bool Stopping = false;
    TGetTvReadTvAnalogItems Groups;     // one record per (AdrNo, PageNo), in table order
    TGetTvReadTvAnalogItems Pages;      // the page list of the run
    int PageIndex = 0;
    bool Busy = false;                  // a page is requested or still being parsed
    TTextCursor PageText;               // the page, cut from the front
    std::string CellText;               // the cell last cut
    int ParseState = 0;                 // 0 idle, 1 page received, 2 cutting cells, 3 cell ready

    void Tick() override;
    TGetTvStanderd* SpareHook() override { return this; }
    bool NextPage() override;
    void PrepareRun() override;
    void Stop() override { Stopping = true; }
    void BuildChannelList() override;
    bool LoadReadState(const TStringListKey& file) override;
    bool SaveReadState(TStringListKey& file) override;
    void SetChannel(const TDataTvChannel& channel) override { Channels.Assign(channel); }
    void BuildPageList(const TDateTimeCtrl& windowStart, const TDateTimeCtrl& windowEnd) override;

    bool RequestPage(const TDateTimeCtrl& pageTime, const std::string& adr, int page);
    void ClientReceive(const std::string& body);
    void ClientError(int code);
    void ParseStep();
    void PageDone();
    // Builds and stores the programme of one cell; true when it stored one.
    bool ParseCell(const std::string& cell);
    // The first station of Channels whose ChannelTv is the number in text;
    // -1 when text is not a number, is 0, or no station has it.
    int IndexOfChannelTv(const std::string& text) const;
    static bool HasExtension(const std::string& text);
    static std::string GetComment(const std::string& cell);
    static bool IsBlockHour(const TDateTimeCtrl& t);

private:
    // Moves to the next record, marking the current one read or not.
    void Advance(bool markRead);
};

#pragma once
// The X5-generation recorder driver (RD-X5, RD-XS46), and RD-H1 / RD-H1EX,
// which differ only in the rows of the reservation list page. Pages live
// under "/program/" + the page id that the frame page gives:
//   1 frame check     GET /program/b_prgrm.htm
//   2 list            GET /program/<id>/program.htm
//   3 select entry    GET /program/<id>/b_proginfo.htm?<index>
//   4 entry page      GET /program/<id>/proginfo.htm   (parsed)
//   5 entry form      GET /program/<id>/proginfo.htm   (not parsed)
//   6, 8 post         POST /program/<id>/entry.htm
//   9 delete          GET /program/<id>/delete.htm
// The checks before a write read, from the entry page, the title and the
// current values of the form controls date ("yyyy/mm/dd..." or a repeat
// code of the post), start_hour, start_minute, end_hour, end_minute and
// channel (its caption without blanks is what the list shows).
#include "recorder/GetRdStanderd.h"

class TGetRdX5 : public TGetRdStanderd {
public:
    // The number the frame page gives, part of every later path.
    int PageId = 0;

    // The reservation mail command: the recorder's template with its
    // placeholders filled in from item.
    void MakeMailCommand(const TDataRdRecReserveItem& item, std::string& text) override;

    // Turns one row of the list page (the page text from just after the
    // row's number) into a reservation added to RecReserve; false when the
    // text holds no further reservation.
    virtual bool ParseListRow(const std::string& rowText);

protected:
    std::vector<std::uint8_t> OperationSteps(TRdOperation operation) const override;

    void StartFrameCheck() override;
    void ReceiveFrameCheck(const std::string& page) override;
    void StartRecReserveList() override;
    void ReceiveRecReserveList(const std::string& page) override;
    void StartSelectReserve() override;
    void StartRecReserveDetail() override;
    void ReceiveRecReserveDetail(const std::string& page) override;
    void StartOpenEntryForm() override;
    void StartAddRecReserve() override;
    void StartChangeRecReserve() override;
    void StartDeleteRecReserve() override;
    TRdShownEntry ReadShownEntry(const std::string& page) const override;

    std::string PagePath(const std::string& page) const;
    // Adds the reservation of one list row: its flag, title and channel,
    // then the date, time, medium, rate and audio cells cut off cells.
    // iconEncoder is the row's encoder icon number (2: the second encoder);
    // -1 for rows without one, whose fifth cell tells the encoder instead.
    void AddListRow(bool execution, const std::string& title, const std::string& channel, std::string& cells,
                    int iconEncoder);

private:
    void PostEntryForm();
    void ReadSelectLists(const std::string& page);
    void ReadEncoder(const std::string& page);
    void ReadFolders(const std::string& page);
};

// RD-H1: the title ends in capitals, there is no encoder icon, the channel
// is the first text of its cell, and the fifth cell tells the encoder.
class TGetRdH1 : public TGetRdX5 {
public:
    bool ParseListRow(const std::string& rowText) override;
};

// RD-H1EX: the list rows of RD-H1.
class TGetRdH1Ex : public TGetRdH1 {};

// The mail command text of template for item: "%pass", "%date", "%time1",
// "%time2", "%ch", "%rate" and "%audio" are each filled at their first
// place in the template, in one pass, so that an inserted value is never
// searched for placeholders.
std::string RdMailCommand(const std::string& templateText, const std::string& mailPassword,
                          const TDataRdRecReserveItem& item);

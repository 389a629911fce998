#pragma once
// The XD91-generation recorder driver (RD-XD91). Its pages carry their data
// in script variables and arrays:
//   1 frame check     GET /reserve/b_rsv.htm
//   2 list            GET /program/<id>/program.htm        (arrays c1 .. c17)
//  11 select entry    GET /reserve/<id>/b_rsvinfo.htm?<reserve id>&<position>
//   4 entry page      GET /reserve/<id>/rsvinfo.htm?<reserve id>&<position>
//   5 entry form      the same request, not parsed
//   6, 8 post         POST /program/<id>/entry.htm, after a 100 ms pause
//   9 delete          GET /program/<id>/delete.htm
// A new entry is asked for with id 0 and position number of entries + 1.
// The checks before a write compare the entry page's title.
#include "recorder/GetRdStanderd.h"

class TGetRdXD91 : public TGetRdStanderd {
public:
    int PageId = 0;

protected:
    std::vector<std::uint8_t> OperationSteps(TRdOperation operation) const override;

    void StartFrameCheck() override;
    void ReceiveFrameCheck(const std::string& page) override;
    void StartRecReserveList() override;
    void ReceiveRecReserveList(const std::string& page) override;
    void StartSelectReserveById() override;
    void StartRecReserveDetail() override;
    void ReceiveRecReserveDetail(const std::string& page) override;
    void StartOpenEntryForm() override;
    void StartAddRecReserve() override;
    void StartChangeRecReserve() override;
    void StartDeleteRecReserve() override;
    TRdShownEntry ReadShownEntry(const std::string& page) const override;

private:
    std::string PagePath(const char* folder, const std::string& page) const;
    // FormFields := the reserve id of entry ReserveIndex (0 for none) and
    // ReserveIndex + 1.
    void SetEntryQuery();
    void PostEntryForm();
    void ReadMediaAndChannels(const std::string& page);
};

// The encoder code of a list row's c4 number (0 for an unknown number).
int RdXd91EncoderOfNumber(int number);
// The recording priority of a list row's c17 text: 0, 1 and 3 as they are,
// anything else 2.
int RdXd91PriorityOfText(const std::string& text);

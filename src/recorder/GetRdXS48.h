#pragma once
// The RD-XS48 driver: it reads only the frame page ("/reserve/b_rsv.htm").
// Its list read sends the frame request and then stays at the list step,
// which sends nothing; its other operations and its mail command do nothing.
#include "recorder/GetRdStanderd.h"

class TGetRdXS48 : public TGetRdStanderd {
public:
    int PageId = 0;

protected:
    std::vector<std::uint8_t> OperationSteps(TRdOperation operation) const override;
    void StartFrameCheck() override;
    void ReceiveFrameCheck(const std::string& page) override;
};

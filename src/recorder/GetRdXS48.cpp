/*
 * Gives the RD-XS48 steps only for a list read, frame check then list step; the frame page's reply
 * sets PageId through RdReserveFramePageId.
 */
#include "recorder/GetRdXS48.h"

#include "recorder/RdPageText.h"

std::vector<std::uint8_t> TGetRdXS48::OperationSteps(TRdOperation operation) const
{
    if (operation == TRdOperation::List)
        return {rsFrameCheck, rsRecReserveList};
    return {};
}

void TGetRdXS48::StartFrameCheck()
{
    FormFields.Clear();
    HttpGet("/reserve/b_rsv.htm");
}

void TGetRdXS48::ReceiveFrameCheck(const std::string& page)
{
    PageId = RdReserveFramePageId(page);
}

/*
 * Forwards every setting and operation to the driver SetEngine created, doing nothing while there
 * is none. Call SetEngine first: SetInfo, SetRecReserve and SetOnFinish reach only the current
 * driver, and a later SetEngine replaces it with a fresh one that has none of them.
 */
#include "recorder/GetRd.h"

#include "recorder/GetRdX5.h"
#include "recorder/GetRdXD91.h"
#include "recorder/GetRdXS48.h"

void TGetRd::SetEngine(int engine)
{
    // The code is stored even when it names no driver, so Engine() reports it while every
    // operation is ignored.
    engine_ = static_cast<TRdEngine>(engine);
    // The old driver is freed before the switch, so an unknown code leaves no driver rather than
    // the previous one.
    driver_.reset();
    switch (engine) {
    // Codes 0 and 2 share one driver class.
    case 0:   // RD-X5
    case 2:   // RD-XS46
        driver_ = std::make_unique<TGetRdX5>();
        break;
    case 1: driver_ = std::make_unique<TGetRdH1>(); break;
    case 3: driver_ = std::make_unique<TGetRdH1Ex>(); break;
    case 4: driver_ = std::make_unique<TGetRdXS48>(); break;
    case 5: driver_ = std::make_unique<TGetRdXD91>(); break;
    default: break;
    }
}

// Points into the driver, so it is valid only until the next SetEngine frees it.
TDataConfigRdItem* TGetRd::GetConfig() const { return driver_ ? &driver_->Config : nullptr; }
TDataDefineRdItem* TGetRd::GetDefine() const { return driver_ ? &driver_->Define : nullptr; }
TDataRdRecReserveInfo* TGetRd::GetInfo() const { return driver_ ? driver_->Info : nullptr; }

void TGetRd::SetInfo(TDataRdRecReserveInfo* info)
{
    if (driver_)
        driver_->Info = info;
}

void TGetRd::SetRecReserve(TDataRdRecReserve* list)
{
    if (driver_)
        driver_->RecReserve = list;
}

void TGetRd::SetOnFinish(TGetRdFinishEvent handler)
{
    if (driver_)
        driver_->OnFinish = std::move(handler);
}

void TGetRd::GetRecReserveList()
{
    if (driver_)
        driver_->GetRecReserveList();
}

void TGetRd::AddRecReserve(const TDataRdRecReserveItem& item)
{
    if (driver_)
        driver_->AddRecReserve(item);
}

void TGetRd::GetRecReserveDetail(int index)
{
    if (driver_)
        driver_->GetRecReserveDetail(index);
}

void TGetRd::ChangeRecReserve(int index, const TDataRdRecReserveItem& item)
{
    if (driver_)
        driver_->ChangeRecReserve(index, item);
}

void TGetRd::DeleteRecReserve(int index)
{
    if (driver_)
        driver_->DeleteRecReserve(index);
}

void TGetRd::GetRdInfo()
{
    if (driver_)
        driver_->GetRdInfo();
}

void TGetRd::MakeMailCommand(const TDataRdRecReserveItem& item, std::string& text)
{
    if (driver_)
        driver_->MakeMailCommand(item, text);
}

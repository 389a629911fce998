#pragma once
// The driver facade of one recorder: owns the driver of the recorder's
// engine and is what views, dialogs and the recorder set call. A facade
// without a driver (before SetEngine, or after one with an unknown engine)
// ignores the operations.
#include <cstdint>
#include <memory>
#include <string>

#include "recorder/GetRdStanderd.h"

class TGetRd {
public:
    TGetRd() = default;
    ~TGetRd() = default;
    TGetRd(const TGetRd&) = delete;
    TGetRd& operator=(const TGetRd&) = delete;

    // Frees the current driver and creates the driver of engine (0 RD-X5,
    // 1 RD-H1, 2 RD-XS46, 3 RD-H1EX, 4 RD-XS48, 5 RD-XD91); a code outside
    // 0..5 leaves no driver.
    void SetEngine(int engine);
    TRdEngine Engine() const { return engine_; }
    TGetRdStanderd* Driver() const { return driver_.get(); }

    // The driver's settings, model definition and option set (nullptr
    // without a driver).
    TDataConfigRdItem* GetConfig() const;
    TDataDefineRdItem* GetDefine() const;
    TDataRdRecReserveInfo* GetInfo() const;
    // The option set and reservation list the driver fills (not owned).
    void SetInfo(TDataRdRecReserveInfo* info);
    void SetRecReserve(TDataRdRecReserve* list);
    // The one-shot finish handler of the next operation; nullptr clears it.
    void SetOnFinish(TGetRdFinishEvent handler);

    void GetRecReserveList();
    void AddRecReserve(const TDataRdRecReserveItem& item);
    void GetRecReserveDetail(int index);
    void ChangeRecReserve(int index, const TDataRdRecReserveItem& item);
    void DeleteRecReserve(int index);
    void GetRdInfo();
    void MakeMailCommand(const TDataRdRecReserveItem& item, std::string& text);

private:
    std::unique_ptr<TGetRdStanderd> driver_;
    TRdEngine engine_ = 0;
};

#pragma once
// The channel map of one configured recorder: one row per shown station of
// the edited station table, with the recorder channel it is sent to. A
// click on a row puts a drop-down list of the recorder's channels on it;
// a choice stores the map entry at once ("指定無し" keeps the entry with no
// channel).
//
// The rows carry copies of their stations' keys and names, never pointers
// into the station table, which the station page deletes from; they are
// refilled each time the page is shown.
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserveList.h"

class QComboBox;
class TDataConfigRdItem;

class TDataRdRecReserveInfo;
class TDataTvChannel;
class TListViewV;

class TFrameConfigRdCh : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 20;

    explicit TFrameConfigRdCh(QWidget* parent = nullptr);
    ~TFrameConfigRdCh() override;

    TDataConfigRdItem* Item = nullptr;     // the recorder shown (not owned); nullptr: none
    TDataTvChannel* Channel = nullptr;     // the edited station table (not owned)
    std::unique_ptr<TDataRdRecReserveInfo> Info;   // a copy of the recorder's option set

    // SetColumns, FillRows, FillChoices.
    void ShowItem();
    void SetColumns();
    // One row per station of Channel that is shown, in table order.
    void FillRows();
    // "指定無し", then one line per channel option of Info.
    void FillChoices();

    // The option of the channel the row's station is sent to; nullptr when
    // the map has no entry or the entry no such channel.
    const TDataRdRecReserveChannelItem* LookUp(int row) const;
    // The texts of a row: the station's name and the channel's option text.
    std::vector<std::string> RowTexts(int row) const;

    TListViewV* ListView;
    QComboBox* ChoiceBox;

    struct TStationRow {
        int ChannelTv = 0;
        int ChannelEx = 0;
        std::string Name;
    };
    const std::vector<TStationRow>& Rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                  platform::TOwnerDrawState state) const;
    void RowClicked();
    void Choose(int line);

    std::vector<TStationRow> rows_;
};

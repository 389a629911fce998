#pragma once
// The two panels of the reservation editor: a stack of rows that all edit
// the same reservation. TFrameRdRateX5 serves every model but the RD-XD91,
// whose panel TFrameRdRateXD91 has the broadcast medium and channel row.
#include <QWidget>

#include <vector>

class TDataDefineRdItem;
class TDataRdRecReserveInfo;
class TDataRdRecReserveItem;
class TFrameRdRec;
class TFrameRdRecChX5;
class TFrameRdRecChXD91;
class TFrameRdRecComment;
class TFrameRdRecDate;
class TFrameRdRecEtcX5;
class TFrameRdRecFolder;
class TFrameRdRecRate;
class TFrameRdRecTime;
class TFrameRdRecTitle;

class TFrameRdRate : public QWidget {
    Q_OBJECT

public:
    // Not owned; set by the editor.
    TDataRdRecReserveItem* Reserve = nullptr;
    TDataRdRecReserveInfo* Info = nullptr;
    TDataDefineRdItem* Model = nullptr;
    // A new booking (the editor's New), handed to the rows as well.
    bool NewBooking = false;

    // Hands Reserve, Info, Model and NewBooking to every row; each fills its lists and
    // shows the reservation's values, in row order.
    void ShowReserve();
    // Every row stores what the user typed and has not been stored yet.
    void CommitEdits();

    TFrameRdRecTitle* FrameRdRecTitle1;
    TFrameRdRecFolder* FrameRdRecFolder1;
    TFrameRdRecDate* FrameRdRecDate1;
    TFrameRdRecTime* FrameRdRecTime1;
    TFrameRdRecRate* FrameRdRecRate1;
    TFrameRdRecEtcX5* FrameRdRecEtcX51;
    TFrameRdRecComment* FrameRdRecComment1;

protected:
    // The rows, the channel row third.
    TFrameRdRate(QWidget* parent, TFrameRdRec* channelRow);

private:
    std::vector<TFrameRdRec*> rows_;
};

class TFrameRdRateX5 : public TFrameRdRate {
    Q_OBJECT

public:
    explicit TFrameRdRateX5(QWidget* parent = nullptr);
    TFrameRdRecChX5* FrameRdRecChX51;

private:
    TFrameRdRateX5(QWidget* parent, TFrameRdRecChX5* channelRow);
};

class TFrameRdRateXD91 : public TFrameRdRate {
    Q_OBJECT

public:
    explicit TFrameRdRateXD91(QWidget* parent = nullptr);
    TFrameRdRecChXD91* FrameRdRecChXD911;

private:
    TFrameRdRateXD91(QWidget* parent, TFrameRdRecChXD91* channelRow);
};

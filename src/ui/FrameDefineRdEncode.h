#pragma once
// The encoders of one recorder model: their captions, the values sent to
// the recorder and their kinds.
#include <QWidget>

#include "recorder/DataRdRecReserveList.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDataDefineRdItem;

class TFrameDefineRdEncode : public QWidget {
    Q_OBJECT

public:
    explicit TFrameDefineRdEncode(QWidget* parent = nullptr);

    TDataDefineRdItem* Definition = nullptr;          // the model shown (not owned); nullptr: none
    TDataRdRecReserveEncodeItem* Current = nullptr;   // the encoder shown (not owned); nullptr: none

    void FillModes();
    // Refills the list from Definition's encoders, keeping the selected
    // line (the first when it is gone), and shows it.
    void ShowEncoders();
    void RefreshEncoderNames();
    void ShowEncoder(TDataRdRecReserveEncodeItem* encoder);

    QListWidget* LBoxEncode;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QWidget* PanelItem;
    QLineEdit* EditName;
    QLineEdit* EditNo;
    QLineEdit* EditValue;
    QComboBox* CBoxMode;

private:
    void BtnAddClick();
    void BtnDelClick();
};

#pragma once
// The mail reservation settings of one configured recorder: whether
// reservations may go by mail, the recorder's mail address and reservation
// password, and the command template.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataConfigRdItem;

class TFrameConfigRdMail : public QWidget {
    Q_OBJECT

public:
    explicit TFrameConfigRdMail(QWidget* parent = nullptr);

    TDataConfigRdItem* Item = nullptr;   // the recorder shown (not owned)

    void ShowItem();

    QCheckBox* ChkBoxMailUsed;
    QWidget* PanelClient;
    QLineEdit* EditAddress;
    QLineEdit* EditPassword;
    QPlainTextEdit* MemoMsg;
    QPushButton* BtnDefault;
};

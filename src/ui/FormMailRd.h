#pragma once
// The mail reservation dialog: shows the recorder's mail address, a subject
// and the reservation command text, lets the user change all three and
// sends them through the mail account of the settings. The account is read
// once, when the dialog is made. 送信 stays disabled while a mail is on its
// way; its end is reported in a message box (ShowMessageDialog), posted to
// the event loop rather than opened inside the mail client's handler.
#include <QDialog>

#include <memory>
#include <string>

#include "platform/Dispatch.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataConfigRdItem;
class TDataRdRecReserveInfo;
class TWinSockVSmtpClient;

class TFormMailRd : public QDialog {
    Q_OBJECT

public:
    explicit TFormMailRd(QWidget* parent = nullptr);
    // A mail still on its way ends with the client, without a message.
    ~TFormMailRd() override;

    // The recorder's settings (the dialog reads its MailAddress) and its
    // option set (kept for the caller; not read here).
    std::unique_ptr<TDataConfigRdItem> Config;
    std::unique_ptr<TDataRdRecReserveInfo> Info;
    std::unique_ptr<TWinSockVSmtpClient> Smtp;

    // The mail body.
    void SetMessage(const std::string& text);

    QLabel* Label1;
    QLineEdit* EditAddress;
    QLabel* Label3;
    QLineEdit* EditTitle;
    QLabel* Label2;
    QPlainTextEdit* MemoMsg;
    QPushButton* BtnSend;
    QPushButton* BtnCancel;

    // The text of the warning for a mail that failed in a dialogue state.
    static std::string FailureText(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BtnSendClick();
    void SmtpComplete();
    void SmtpError(int state);

    platform::TMessageTarget poster_;
    bool shown_ = false;
};

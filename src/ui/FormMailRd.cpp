/*
 * Builds a fixed-size dialog with address, subject and body fields, and sends them as one mail
 * through an SMTP client it owns, using the mail account from the settings of the global model
 * root. The caller fills Config and the body before the dialog opens, and FormShow then fills the
 * address and subject. The client's completion and error callbacks are posted through poster_, so
 * the result box opens later from the event loop. The send button stays disabled from a started
 * send until one of those posted calls runs.
 */
#include "ui/FormMailRd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "net/WinSockVSmtpClient.h"
#include "recorder/DataConfigRd.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "ui/MessageDialog.h"
#include "ui/UiKit.h"

using ui::Q;
using ui::S;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 300;

// Maps a client dialogue state to the step named in the failure text. For example, kSmtpRcpt gives
// "宛先 (RCPT TO)", and any state not listed falls back to "通信".
const char* StepName(int state)
{
    switch (state) {
    case kSmtpGreeting: return "サーバーへの接続";
    case kSmtpEhlo: return "EHLO";
    case kSmtpHelo: return "HELO";
    case kSmtpAuth: return "認証の開始 (AUTH CRAM-MD5)";
    case kSmtpAuthAnswer: return "認証 (ユーザー名またはパスワード)";
    case kSmtpMail: return "送信者 (MAIL FROM)";
    case kSmtpRcpt: return "宛先 (RCPT TO)";
    case kSmtpData: return "本文の送信開始 (DATA)";
    case kSmtpMessage: return "本文の送信";
    case kSmtpQuit: return "終了 (QUIT)";
    default: return "通信";
    }
}

}  // namespace

TFormMailRd::TFormMailRd(QWidget* parent)
    : QDialog(parent),
      Config(std::make_unique<TDataConfigRdItem>()),
      Info(std::make_unique<TDataRdRecReserveInfo>()),
      Smtp(std::make_unique<TWinSockVSmtpClient>())
{
    setWindowTitle(Q("RDへのメール送信による予約"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(ui::DialogFont());

    Label1 = new QLabel(Q("送信先メールアドレス"), this);
    EditAddress = new QLineEdit(this);
    Label3 = new QLabel(Q("件名"), this);
    EditTitle = new QLineEdit(this);
    Label2 = new QLabel(Q("メール本文"), this);
    MemoMsg = new QPlainTextEdit(this);
    MemoMsg->setTabChangesFocus(true);
    BtnSend = new QPushButton(Q("送信"), this);
    BtnCancel = new QPushButton(Q("キャンセル"), this);
    BtnSend->setDefault(true);
    BtnSend->setAutoDefault(true);
    BtnCancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EditAddress);
    layout->addWidget(Label3);
    layout->addWidget(EditTitle);
    layout->addWidget(Label2);
    layout->addWidget(MemoMsg, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);

    connect(BtnSend, &QPushButton::clicked, this, ui::Guarded([this] { BtnSendClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, ui::Guarded([this] { reject(); }));

    // The mail account as the settings hold it now.
    if (DM && DM->Config) {
        // These are copied only when a model root with settings exists; otherwise the client keeps
        // its own values for all of these fields.
        const TDataConfigMail& mail = DM->Config->Mail;
        Smtp->Host = mail.Host;
        Smtp->Port = mail.Port;
        Smtp->AuthType = mail.Auth;
        Smtp->User = mail.User;
        Smtp->Password = mail.Password;
        Smtp->From.Address = mail.FromMail;
        Smtp->From.Name = mail.FromName;
    }
    // The client's handlers only post: the box opens from the event loop.
    Smtp->OnComplete = [this](TWinSockVSmtpClient&) { poster_.Post([this] { SmtpComplete(); }); };
    Smtp->OnError = [this](TWinSockVSmtpClient&, unsigned char state) {
        poster_.Post([this, state] { SmtpError(state); });
    };
}

// Posted calls capture this, so they are cancelled first. The client is then released here, in the
// body, rather than left to member destruction order.
TFormMailRd::~TFormMailRd()
{
    poster_.CancelPosted();
    Smtp.reset();
}

void TFormMailRd::SetMessage(const std::string& text) { MemoMsg->setPlainText(Q(text)); }

std::string TFormMailRd::FailureText(int state)
{
    return std::string("メールを送信できませんでした。\n失敗した段階: ") + StepName(state);
}

void TFormMailRd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again does not overwrite what
    // the user typed.
    if (shown_) return;
    shown_ = true;
    platform::RunGuarded([this] { FormShow(); });
}

void TFormMailRd::FormShow()
{
    EditTitle->setText(Q("RDへの予約"));
    // Config is read at show time, not at construction, so a Config assigned after the dialog is
    // made but before it opens is the one that appears.
    EditAddress->setText(Q(Config->MailAddress));
}

void TFormMailRd::BtnSendClick()
{
    // Recipients are cleared first so that a second send goes only to the current address, not
    // also to every address tried before.
    Smtp->Recipients.Clear();
    Smtp->Recipients.Add(S(EditAddress->text()), "RD", kSmtpTo);
    Smtp->Subject = S(EditTitle->text());
    Smtp->Body = S(MemoMsg->toPlainText());
    // One mail at a time: the button comes back with the mail's end.
    if (Smtp->Send()) BtnSend->setEnabled(false);
}

void TFormMailRd::SmtpComplete()
{
    // The button is re-enabled before the modal box opens, so it is usable once the box is closed.
    BtnSend->setEnabled(true);
    ShowMessageDialog(this, TMsgDlgType::Information, "正常に送信されました");
}

void TFormMailRd::SmtpError(int state)
{
    BtnSend->setEnabled(true);
    // state is the client state in which the dialogue stopped. For example, a stop at
    // kSmtpAuthAnswer gives a warning naming the user name or password step.
    ShowMessageDialog(this, TMsgDlgType::Warning, FailureText(state));
}

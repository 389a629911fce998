/*
 * Ties each control on the mail page to one field of Config->Mail: text edits and the port store
 * when their editing finishes, and the check box and the authentication combo store on user
 * action. ShowValues copies the stored values back into the controls. PanelClient is visible only
 * while mail is in use.
 */
#include "ui/FrameConfigMail.h"

#include <climits>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/DataConfig.h"
#include "ui/FormTools.h"

TFrameConfigMail::TFrameConfigMail(QWidget* parent)
    : QWidget(parent), PanelMenu(new QWidget(this)), ChkBoxUsed(new QCheckBox(ui::Q("メールを使用する。"), PanelMenu)),
      PanelClient(new QWidget(this)), EditSmtpHost(new QLineEdit(PanelClient)),
      SpinEditPort(new QSpinBox(PanelClient)), CBoxAuth(new QComboBox(PanelClient)),
      EditUser(new QLineEdit(PanelClient)), EditPassword(new QLineEdit(PanelClient)),
      EditFromMail(new QLineEdit(PanelClient)), EditFromName(new QLineEdit(PanelClient))
{
    auto* menu = new QVBoxLayout(PanelMenu);
    menu->setContentsMargins(8, 8, 8, 4);
    menu->addWidget(ChkBoxUsed);

    // The full int range shows any stored port as it is, where the QSpinBox default of 0..99 would
    // clamp it.
    SpinEditPort->setRange(INT_MIN, INT_MAX);
    SpinEditPort->setFixedWidth(100);
    CBoxAuth->addItem(ui::Q("通常"));
    CBoxAuth->addItem(ui::Q("SMTP認証"));
    CBoxAuth->setFixedWidth(140);
    ui::SetPasswordEcho(EditPassword);

    auto* form = new QFormLayout(PanelClient);
    form->setContentsMargins(24, 4, 24, 8);
    form->addRow(ui::Q("SMTPサーバー"), EditSmtpHost);
    form->addRow(ui::Q("ポート番号"), SpinEditPort);
    form->addRow(ui::Q("認証の種類"), CBoxAuth);
    form->addRow(ui::Q("アカウント"), EditUser);
    form->addRow(ui::Q("パスワード"), EditPassword);
    form->addRow(ui::Q("送信元アドレス"), EditFromMail);
    form->addRow(ui::Q("送信者名"), EditFromName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PanelMenu);
    layout->addWidget(PanelClient);
    layout->addStretch(1);

    // clicked comes only from the user, so the setChecked call in ShowValues stores nothing.
    connect(ChkBoxUsed, &QCheckBox::clicked, this, ui::Guarded([this](bool on) {
        Config->Mail.Used = on;
        PanelClient->setVisible(on);
    }));
    // editingFinished comes on Enter or when the box loses the focus.
    connect(SpinEditPort, &QSpinBox::editingFinished, this, ui::Guarded([this] { Config->Mail.Port = SpinEditPort->value(); }));
    // Only a picked line stores: an empty choice never becomes a code.
    connect(CBoxAuth, &QComboBox::activated, this, ui::Guarded([this](int index) { Config->Mail.Auth = static_cast<TMailAuthType>(index == 1 ? 1 : 0); }));
    // The lambda captures edit and field by value because the connection outlives the constructor.
    const auto bindText = [this](QLineEdit* edit, std::string TDataConfigMail::*field) {
        connect(edit, &QLineEdit::editingFinished, this, ui::Guarded([this, edit, field] { Config->Mail.*field = ui::S(edit->text()); }));
    };
    bindText(EditSmtpHost, &TDataConfigMail::Host);
    bindText(EditUser, &TDataConfigMail::User);
    bindText(EditPassword, &TDataConfigMail::Password);
    bindText(EditFromMail, &TDataConfigMail::FromMail);
    bindText(EditFromName, &TDataConfigMail::FromName);
}

void TFrameConfigMail::ShowValues()
{
    const TDataConfigMail& mail = Config->Mail;
    ChkBoxUsed->setChecked(mail.Used);
    // The client fields follow the stored Used flag, just as a click does.
    PanelClient->setVisible(mail.Used);
    EditSmtpHost->setText(ui::Q(mail.Host));
    SpinEditPort->setValue(mail.Port);
    // A code beyond the combo shows blank; the stored value stays until the user picks a line.
    CBoxAuth->setCurrentIndex(mail.Auth < CBoxAuth->count() ? mail.Auth : -1);
    EditUser->setText(ui::Q(mail.User));
    EditPassword->setText(ui::Q(mail.Password));
    EditFromMail->setText(ui::Q(mail.FromMail));
    EditFromName->setText(ui::Q(mail.FromName));
}

/*
 * Edits one recorder's mail reservation settings. ShowItem copies Item's values into the widgets.
 * Each widget writes back into Item when the user finishes with it: the checkbox on click, the
 * line edits on editingFinished, the memo on focus loss, and the default button at once. Line ends
 * are converted at both crossings, so Item always holds CR LF.
 */
#include "ui/FrameConfigRdMail.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "recorder/DataConfigRd.h"
#include "ui/FormTools.h"

namespace {

// A memo's lines end with CR LF in the settings, with LF in the widget.
std::string MemoText(const QPlainTextEdit* memo)
{
    QString text = memo->toPlainText();
    // Example: a memo of lines a and b is stored as a, CR LF, b.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ui::S(text);
}

void ShowMemoText(QPlainTextEdit* memo, const std::string& text)
{
    QString shown = ui::Q(text);
    // Each CR LF pair becomes LF; a lone CR is left as it is.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(shown);
}

}  // namespace

TFrameConfigRdMail::TFrameConfigRdMail(QWidget* parent)
    : QWidget(parent), ChkBoxMailUsed(new QCheckBox(ui::Q("メールを使用して予約する"), this)),
      PanelClient(new QWidget(this)), EditAddress(new QLineEdit(PanelClient)),
      EditPassword(new QLineEdit(PanelClient)), MemoMsg(new QPlainTextEdit(PanelClient)),
      BtnDefault(new QPushButton(ui::Q("初期値代入"), PanelClient))
{
    ui::SetPasswordEcho(EditPassword);
    auto* client = new QVBoxLayout(PanelClient);
    client->setContentsMargins(16, 0, 0, 0);
    client->setSpacing(2);
    client->addWidget(new QLabel(ui::Q("録画予約用メールアドレス"), PanelClient));
    client->addWidget(EditAddress);
    client->addWidget(new QLabel(ui::Q("録画予約パスワード"), PanelClient));
    client->addWidget(EditPassword);
    client->addWidget(new QLabel(ui::Q("録画予約送信文"), PanelClient));
    client->addWidget(MemoMsg, 1);
    client->addWidget(BtnDefault, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(ChkBoxMailUsed);
    layout->addWidget(PanelClient, 1);
    layout->addStretch(0);

    // clicked fires only on user clicks, not on setChecked in ShowItem, so showing a recorder
    // writes nothing back. The detail panel follows the checkbox.
    connect(ChkBoxMailUsed, &QCheckBox::clicked, this, ui::Guarded(ui::WhileSet(Item, [this](bool on) {
        Item->MailUsed = on;
        PanelClient->setVisible(on);
    })));
    // editingFinished fires on Return or focus loss, so text is stored only then.
    connect(EditAddress, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->MailAddress = ui::S(EditAddress->text()); })));
    connect(EditPassword, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->MailPassword = ui::S(EditPassword->text()); })));
    ui::OnFocusOut(MemoMsg, ui::WhileSet(Item, [this] { Item->MailMessage = MemoText(MemoMsg); }));
    // The template is stored at once, not only when the memo is next left.
    connect(BtnDefault, &QPushButton::clicked, this, ui::Guarded(ui::WhileSet(Item, [this] {
        Item->MailMessage = kRdDefaultMailMessage;
        ShowMemoText(MemoMsg, Item->MailMessage);
    })));
}

void TFrameConfigRdMail::ShowItem()
{
    ChkBoxMailUsed->setChecked(Item->MailUsed);
    // The details are visible only when mail is used, as in the checkbox handler.
    PanelClient->setVisible(Item->MailUsed);
    EditAddress->setText(ui::Q(Item->MailAddress));
    EditPassword->setText(ui::Q(Item->MailPassword));
    ShowMemoText(MemoMsg, Item->MailMessage);
}

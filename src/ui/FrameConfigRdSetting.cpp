/*
 * Shows one recorder's basic settings in a grid and writes each control's value back into Item as
 * soon as the user commits it. ShowItem fills the name and rebuilds the model list from Defines,
 * then Refresh copies every other field from Item into the controls and reselects the stored
 * model. Choosing a model sets both MatineCode and Host to the model's name and refreshes, so the
 * address edit shows it at once. Item must be set before ShowItem or Refresh, since both read it
 * without a check.
 */
#include "ui/FrameConfigRdSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "recorder/DataConfigRd.h"
#include "recorder/DataDefineRd.h"
#include "ui/ComboboxColorText.h"
#include "ui/FormTools.h"

namespace {

// The port as typed; 80 when the text is not a whole number.
int PortOfText(const QString& text)
{
    // Leading and trailing spaces are dropped first, so " 8080 " gives 8080 and "abc" or "" gives
    // 80; a signed number such as "-5" also parses and is kept.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 80;
}

}  // namespace

TFrameConfigRdSetting::TFrameConfigRdSetting(QWidget* parent)
    : QWidget(parent), CBoxMatine(new QComboBox(this)), EditName(new QLineEdit(this)), EditAdr(new QLineEdit(this)),
      EditPort(new QLineEdit(this)), ChkPass(new QCheckBox(ui::Q("パスワード有り"), this)),
      EditUser(new QLineEdit(this)), EditPass(new QLineEdit(this)), ColorBox(new TComboboxColorText(this)),
      EditMark(new QLineEdit(this)), ChkBoxDebugRead(new QCheckBox(ui::Q("RDエミュレート"), this)),
      ChkBoxDebugWrite(new QCheckBox(ui::Q("デバッグ情報出力"), this))
{
    ui::SetPasswordEcho(EditPass);
    EditPort->setFixedWidth(60);
    EditMark->setFixedWidth(60);

    auto* address = new QHBoxLayout;
    address->setSpacing(2);
    address->addWidget(new QLabel(QStringLiteral("http://"), this));
    address->addWidget(EditAdr, 1);

    // Two label-and-control pairs a row.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(8);
    // Puts a caption label at the given grid cell; columns 0 and 2 hold captions, 1 and 3 the
    // controls.
    const auto label = [&](const char* caption, int row, int column) {
        grid->addWidget(new QLabel(ui::Q(caption), this), row, column);
    };
    label("機種", 0, 0);
    grid->addWidget(CBoxMatine, 0, 1);
    label("名称", 1, 0);
    grid->addWidget(EditName, 1, 1);
    label("アドレス", 2, 0);
    grid->addLayout(address, 2, 1);
    label("ポート", 2, 2);
    grid->addWidget(EditPort, 2, 3, Qt::AlignLeft);
    // The password switch has no caption of its own and sits under the address in the controls
    // column.
    grid->addWidget(ChkPass, 3, 1);
    label("ユーザー名", 4, 0);
    grid->addWidget(EditUser, 4, 1);
    label("パスワード", 4, 2);
    grid->addWidget(EditPass, 4, 3);
    label("表示色", 5, 0);
    grid->addWidget(ColorBox, 5, 1, Qt::AlignLeft);
    label("使用マーク", 5, 2);
    grid->addWidget(EditMark, 5, 3, Qt::AlignLeft);
    grid->addWidget(ChkBoxDebugRead, 6, 1);
    grid->addWidget(ChkBoxDebugWrite, 6, 3);
    // When the frame widens, the two control columns grow in a 2:1 ratio while the caption columns
    // keep their size; the stretch on the empty row 7 keeps the rows packed at the top.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);

    // QComboBox::activated fires only on a user's pick, so the setCurrentIndex calls in ShowItem
    // and Refresh do not run CBoxMatineChoose.
    connect(CBoxMatine, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Item, [this](int index) { CBoxMatineChoose(index); })));
    // editingFinished comes on Return or loss of focus; OnNameChanged is called only when it is
    // set.
    connect(EditName, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] {
        Item->Name = ui::S(EditName->text());
        if (OnNameChanged) OnNameChanged();
    })));
    connect(EditAdr, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->Host = ui::S(EditAdr->text()); })));
    connect(EditPort, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->Port = PortOfText(EditPort->text()); })));
    // QCheckBox::clicked fires only for the user, not for setChecked in Refresh; the user and
    // password edits are enabled exactly while the switch is on.
    connect(ChkPass, &QCheckBox::clicked, this, ui::Guarded(ui::WhileSet(Item, [this](bool on) {
        Item->EnablePassword = on;
        EditUser->setEnabled(on);
        EditPass->setEnabled(on);
    })));
    connect(EditUser, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->User = ui::S(EditUser->text()); })));
    connect(EditPass, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->Password = ui::S(EditPass->text()); })));
    // Refresh afterwards recolours the mark edit's text with the new colour.
    connect(ColorBox, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Item, [this] {
        Item->RecMarkColor = ColorBox->GetColor();
        Refresh();
    })));
    connect(EditMark, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Item, [this] { Item->RecMarkText = ui::S(EditMark->text()); })));
    connect(ChkBoxDebugRead, &QCheckBox::clicked, this, ui::Guarded(ui::WhileSet(Item, [this](bool on) { Item->DebugRead = on; })));
    connect(ChkBoxDebugWrite, &QCheckBox::clicked, this, ui::Guarded(ui::WhileSet(Item, [this](bool on) { Item->DebugWrite = on; })));
}

void TFrameConfigRdSetting::ShowItem()
{
    // The name is set only here, so Refresh after a model choice leaves a name being edited alone.
    EditName->setText(ui::Q(Item->Name));
    // With Defines null the model list stays empty and Refresh selects nothing.
    CBoxMatine->clear();
    if (Defines)
        for (const auto& model : Defines->Items) CBoxMatine->addItem(ui::Q(model->Name));
    // Starting with no selection lets Refresh set the index matching Item's MatineCode.
    CBoxMatine->setCurrentIndex(-1);
    Refresh();
}

void TFrameConfigRdSetting::Refresh()
{
    ColorBox->FillSwatches();
    EditAdr->setText(ui::Q(Item->Host));
    EditPort->setText(QString::number(Item->Port));
    ChkPass->setChecked(Item->EnablePassword);
    EditUser->setText(ui::Q(Item->User));
    EditPass->setText(ui::Q(Item->Password));
    ColorBox->SetColor(Item->RecMarkColor);
    EditMark->setText(ui::Q(Item->RecMarkText));
    ui::SetTextColor(EditMark, Item->RecMarkColor);
    ChkBoxDebugRead->setChecked(Item->DebugRead);
    ChkBoxDebugWrite->setChecked(Item->DebugWrite);
    // Without Defines the index is -1, which clears the model selection.
    const int model = Defines ? Defines->Items.IndexOfName(Item->MatineCode) : -1;
    // The index is set only when it differs from the current one.
    if (CBoxMatine->currentIndex() != model) CBoxMatine->setCurrentIndex(model);
    EditUser->setEnabled(Item->EnablePassword);
    EditPass->setEnabled(Item->EnablePassword);
}

void TFrameConfigRdSetting::CBoxMatineChoose(int index)
{
    // Out-of-range picks are ignored: with three models, index 2 is taken, while -1 or 3 return at
    // once.
    if (!Defines || index < 0 || index >= Defines->Items.Count()) return;
    const std::string& name = Defines->Items.GetItem(index)->Name;
    Item->MatineCode = name;
    // The address becomes the model's name as well; Refresh then shows it in the address edit.
    Item->Host = name;
    Refresh();
}

/*
 * Edits the encoder list of one recorder model: a list of captions on the left and, for the
 * selected encoder, its caption, its value and its kind on the right. Definition is set from
 * outside, and ShowEncoders must then be called to rebuild the list. Picking a line makes
 * ShowEncoder point Current at that encoder, and each field writes straight into Current when its
 * edit finishes or its pick is made. Add and delete change Definition's encoder collection and
 * then rebuild the list. List lines stand for the encoders by position.
 */
#include "ui/FrameDefineRdEncode.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "recorder/DataDefineRd.h"
#include "ui/FormTools.h"

namespace {

// FillModes adds codes 0 to 4 in order, so a combo index equals the TRdEncodeMode value;
// ShowEncoder and the activated handler both rely on that.
constexpr int kEncodeModeCount = 5;   // R1, R2, TS1, TS2, VR

}  // namespace

TFrameDefineRdEncode::TFrameDefineRdEncode(QWidget* parent)
    : QWidget(parent), LBoxEncode(new QListWidget), BtnAdd(new QPushButton(ui::Q("追加"))),
      BtnDel(new QPushButton(ui::Q("削除"))), PanelItem(new QWidget(this)), EditName(new QLineEdit(PanelItem)),
      EditNo(new QLineEdit(PanelItem)), EditValue(new QLineEdit(PanelItem)), CBoxMode(new QComboBox(PanelItem))
{
    auto* group = new QGroupBox(ui::Q("エンコーダ"), this);
    group->setFixedWidth(150);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnDel);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(LBoxEncode, 1);
    groupLayout->addLayout(buttons);

    // The order field only displays; it cannot be typed into.
    EditNo->setEnabled(false);
    auto* form = new QFormLayout(PanelItem);
    form->addRow(ui::Q("名称"), EditName);
    form->addRow(ui::Q("順番"), EditNo);
    form->addRow(ui::Q("RDに送信する値"), EditValue);
    form->addRow(ui::Q("エンコーダの種別"), CBoxMode);
    // The panel stays disabled until ShowEncoders finds a line to show.
    PanelItem->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addWidget(PanelItem, 1, Qt::AlignTop);

    // The row is range-checked because currentRowChanged can report -1, or a row that the
    // collection does not have.
    connect(LBoxEncode, &QListWidget::currentRowChanged, this, ui::Guarded(ui::WhileSet(Definition, [this](int row) {
        if (row >= 0 && row < Definition->Encode.Items.Count()) ShowEncoder(Definition->Encode.Items.GetItem(row));
    })));
    connect(BtnAdd, &QPushButton::clicked, this, ui::Guarded([this] { BtnAddClick(); }));
    connect(BtnDel, &QPushButton::clicked, this, ui::Guarded([this] { BtnDelClick(); }));
    // After a caption edit the list texts are refreshed, so the selected line shows the new name
    // at once.
    connect(EditName, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Current, [this] {
        Current->NameInfo = ui::S(EditName->text());
        RefreshEncoderNames();
    })));
    connect(EditValue, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Current, [this] { Current->Value = ui::S(EditValue->text()); })));
    // activated fires only for a pick by the user, never for setCurrentIndex in ShowEncoder, so
    // showing an encoder never writes back into it.
    connect(CBoxMode, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Current, [this](int index) {
        if (index >= 0) Current->Mode = static_cast<TRdEncodeMode>(index);
    })));
}

void TFrameDefineRdEncode::FillModes()
{
    CBoxMode->clear();
    for (int code = 0; code < kEncodeModeCount; ++code) CBoxMode->addItem(ui::Q(EncodeModeName(code)), code);
}

void TFrameDefineRdEncode::ShowEncoders()
{
    // Refilling clears the combo's selection; ShowEncoder sets it again below.
    FillModes();
    PanelItem->setEnabled(false);
    // Current is cleared and the panel disabled first; they come back only if a line is left to
    // show.
    Current = nullptr;
    const int count = Definition ? Definition->Encode.Items.Count() : 0;
    // The row is read before clear(), which would reset it.
    int row = LBoxEncode->currentRow();
    {
        // Blocked so that clear and setCurrentRow do not run the row handler; the chosen encoder
        // is shown once, below.
        const QSignalBlocker quiet(LBoxEncode);
        LBoxEncode->clear();
        for (int i = 0; i < count; ++i) LBoxEncode->addItem(ui::Q(Definition->Encode.Items.GetItem(i)->NameInfo));
        // Example: 3 encoders with row 2 selected, then row 2 deleted: count is 2, row 2 is out of
        // range, so row 0 is shown; with no encoders the row is -1.
        if (row < 0 || row >= count) row = count > 0 ? 0 : -1;
        LBoxEncode->setCurrentRow(row);
    }
    if (row >= 0) {
        ShowEncoder(Definition->Encode.Items.GetItem(row));
        PanelItem->setEnabled(true);
    } else {
        EditName->clear();
        EditValue->clear();
        CBoxMode->setCurrentIndex(-1);
    }
}

void TFrameDefineRdEncode::RefreshEncoderNames()
{
    if (!Definition) return;
    // Only as many lines as both the list and the collection have are renamed, matched by
    // position.
    for (int i = 0; i < LBoxEncode->count() && i < Definition->Encode.Items.Count(); ++i)
        LBoxEncode->item(i)->setText(ui::Q(Definition->Encode.Items.GetItem(i)->NameInfo));
}

void TFrameDefineRdEncode::ShowEncoder(TDataRdRecReserveEncodeItem* encoder)
{
    Current = encoder;
    EditName->setText(ui::Q(encoder->NameInfo));
    EditValue->setText(ui::Q(encoder->Value));
    // A mode past the combo's items shows no selection: with 5 items, mode 7 gives index -1.
    CBoxMode->setCurrentIndex(encoder->Mode < CBoxMode->count() ? encoder->Mode : -1);
}

void TFrameDefineRdEncode::BtnAddClick()
{
    if (!Definition) return;
    // A new encoder starts as kind 0, with that kind's caption and value "0"; ShowEncoders keeps
    // the row number that was selected, so the new one is not selected by itself.
    TDataRdRecReserveEncodeItem* encoder = Definition->Encode.Items.Add();
    encoder->Mode = 0;
    encoder->NameInfo = EncodeModeName(0);
    encoder->Value = "0";
    ShowEncoders();
}

void TFrameDefineRdEncode::BtnDelClick()
{
    const int row = LBoxEncode->currentRow();
    if (!Definition || row < 0 || row >= Definition->Encode.Items.Count()) return;
    // Current is cleared before Delete, so it never points at the removed encoder.
    Current = nullptr;
    Definition->Encode.Items.Delete(row);
    ShowEncoders();
}

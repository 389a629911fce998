/*
 * Editor for the recorder model definitions in Definitions->DefineRd.Items: a list of model names
 * on the left and, on the right, the name, the analysis engine and two sub-frames for the picked
 * model. Current points at the model shown and is handed to both sub-frames as Definition;
 * ShowNone clears all three before a model is freed. Init must run after Definitions is set,
 * filling the engine combo and then the list. The name and engine handlers write straight into
 * Current, and order changes use Exchange with the list texts refreshed in place.
 */
#include "ui/FrameDefineRd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DataDefine.h"
#include "recorder/DataDefineRd.h"
#include "ui/FormTools.h"
#include "ui/FrameDefineRdEncode.h"
#include "ui/FrameDefineRdEtc.h"

TFrameDefineRd::TFrameDefineRd(QWidget* parent)
    : QWidget(parent), LBoxRd(new QListWidget), BtnAdd(new QPushButton(ui::Q("追加"))),
      BtnDel(new QPushButton(ui::Q("削除"))), BtnUp(new QPushButton(ui::Q("▲"))),
      BtnDown(new QPushButton(ui::Q("▼"))), PanelClient(new QWidget(this)), EditName(new QLineEdit(PanelClient)),
      CBoxEngine(new QComboBox(PanelClient)), PageControl(new QTabWidget(PanelClient)),
      FrameDefineRdEncode1(new TFrameDefineRdEncode), FrameDefineRdEtc1(new TFrameDefineRdEtc)
{
    auto* group = new QGroupBox(ui::Q("機種一覧"), this);
    group->setFixedWidth(160);
    auto* buttons = new QGridLayout;
    buttons->addWidget(BtnAdd, 0, 0);
    buttons->addWidget(BtnDel, 0, 1);
    buttons->addWidget(BtnUp, 1, 0);
    buttons->addWidget(BtnDown, 1, 1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(LBoxRd, 1);
    groupLayout->addLayout(buttons);

    PageControl->addTab(FrameDefineRdEncode1, ui::Q("エンコーダ"));
    PageControl->addTab(FrameDefineRdEtc1, ui::Q("その他の設定"));
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(ui::Q("機種名"), PanelClient), 0, 0);
    head->addWidget(EditName, 0, 1);
    head->addWidget(new QLabel(ui::Q("解析方法"), PanelClient), 1, 0);
    head->addWidget(CBoxEngine, 1, 1, Qt::AlignLeft);
    CBoxEngine->setMinimumWidth(140);
    auto* client = new QVBoxLayout(PanelClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addLayout(head);
    client->addWidget(PageControl, 1);
    PanelClient->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addWidget(PanelClient, 1);

    // The bounds test skips the -1 that a cleared list reports.
    connect(LBoxRd, &QListWidget::currentRowChanged, this, ui::Guarded(ui::WhileSet(Definitions, [this](int row) {
        if (row >= 0 && row < Definitions->DefineRd.Items.Count()) ShowItem(Definitions->DefineRd.Items.GetItem(row));
    })));
    // editingFinished commits the name once; RefreshNames then updates the list texts without
    // rebuilding the list.
    connect(EditName, &QLineEdit::editingFinished, this, ui::Guarded(ui::WhileSet(Current, [this] {
        Current->Name = ui::S(EditName->text());
        RefreshNames();
    })));
    // activated fires only on the user's choice, not on SelectEngine's setCurrentIndex, so showing
    // a model never writes its engine back.
    connect(CBoxEngine, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Current, [this](int index) {
        if (index >= 0) Current->Engine = static_cast<TRdEngine>(CBoxEngine->itemData(index).toInt());
    })));
    connect(BtnAdd, &QPushButton::clicked, this, ui::Guarded([this] { BtnAddClick(); }));
    connect(BtnDel, &QPushButton::clicked, this, ui::Guarded([this] { BtnDelClick(); }));
    connect(BtnUp, &QPushButton::clicked, this, ui::Guarded([this] { Move(-1); }));
    connect(BtnDown, &QPushButton::clicked, this, ui::Guarded([this] { Move(1); }));
}

void TFrameDefineRd::Init()
{
    FillEngines();
    ShowList();
}

void TFrameDefineRd::FillEngines()
{
    CBoxEngine->clear();
    // Each entry carries its engine code as data, so SelectEngine finds an engine by code, not by
    // position.
    for (int code = 0; code < kRdEngineCount; ++code) CBoxEngine->addItem(ui::Q(RdEngineName(code)), code);
}

void TFrameDefineRd::ShowList()
{
    const TDataDefineRdItems& models = Definitions->DefineRd.Items;
    // Taken before clear, so the selection can be restored after refilling.
    const int remembered = LBoxRd->currentRow();
    {
        const QSignalBlocker quiet(LBoxRd);
        LBoxRd->clear();
        for (const auto& model : models) LBoxRd->addItem(ui::Q(model->Name));
        // Kept only if the row still exists, else none; blocked, so nothing is shown here.
        LBoxRd->setCurrentRow(remembered >= 0 && remembered < models.Count() ? remembered : -1);
    }
    // With no row kept and models present, the first is selected and shown. When a row is kept,
    // nothing is shown again: after Add, the panel stays on the same model and the new one,
    // appended last, is not selected.
    if (LBoxRd->currentRow() < 0 && models.Count() > 0) SelectModel(0);
}

void TFrameDefineRd::RefreshNames()
{
    const TDataDefineRdItems& models = Definitions->DefineRd.Items;
    // Bounded by both counts, so a list out of step with the models cannot index past either.
    for (int i = 0; i < LBoxRd->count() && i < models.Count(); ++i)
        LBoxRd->item(i)->setText(ui::Q(models.GetItem(i)->Name));
}

void TFrameDefineRd::ShowItem(TDataDefineRdItem* definition)
{
    // Current is set first because SelectEngine reads it.
    Current = definition;
    SelectEngine();
    EditName->setText(ui::Q(definition->Name));
    FrameDefineRdEtc1->Definition = definition;
    FrameDefineRdEtc1->ShowSwitches();
    FrameDefineRdEncode1->Definition = definition;
    FrameDefineRdEncode1->ShowEncoders();
    PanelClient->setEnabled(true);
}

void TFrameDefineRd::SelectEngine()
{
    // findData returns -1 for a code not in the combo, which leaves the combo empty.
    CBoxEngine->setCurrentIndex(CBoxEngine->findData(static_cast<int>(Current->Engine)));
}

void TFrameDefineRd::SelectModel(int index)
{
    if (index < 0 || index >= Definitions->DefineRd.Items.Count()) return;
    {
        // Blocked so currentRowChanged does not show the model a second time.
        const QSignalBlocker quiet(LBoxRd);
        LBoxRd->setCurrentRow(index);
    }
    ShowItem(Definitions->DefineRd.Items.GetItem(index));
}

void TFrameDefineRd::ShowNone()
{
    Current = nullptr;
    FrameDefineRdEtc1->Definition = nullptr;
    FrameDefineRdEtc1->ShowSwitches();
    FrameDefineRdEncode1->Definition = nullptr;
    FrameDefineRdEncode1->ShowEncoders();
    EditName->clear();
    CBoxEngine->setCurrentIndex(-1);
    PanelClient->setEnabled(false);
}

void TFrameDefineRd::BtnAddClick()
{
    // The new model is appended with a preset name.
    Definitions->DefineRd.Items.Add()->Name = "RD-";
    ShowList();
}

void TFrameDefineRd::BtnDelClick()
{
    TDataDefineRdItems& models = Definitions->DefineRd.Items;
    const int row = LBoxRd->currentRow();
    if (row < 0 || row >= models.Count()) return;
    // The frames let go of the model before it is freed.
    ShowNone();
    models.Delete(row);
    // ShowList keeps the row index when it still exists: deleting row 1 of 3 leaves row 1 on the
    // model that followed; deleting row 2 of 3 selects row 0.
    ShowList();
    const int now = LBoxRd->currentRow();
    // Needed because ShowList shows no model when it keeps a row.
    if (now >= 0 && now < models.Count()) ShowItem(models.GetItem(now));
}

void TFrameDefineRd::Move(int delta)
{
    TDataDefineRdItems& models = Definitions->DefineRd.Items;
    const int row = LBoxRd->currentRow();
    const int to = row + delta;
    if (row < 0 || row >= models.Count() || to < 0 || to >= models.Count()) return;
    // Current still points at the same model, which moves with the selection to row to.
    models.Exchange(row, to);
    {
        const QSignalBlocker quiet(LBoxRd);
        LBoxRd->setCurrentRow(to);
    }
    // Both exchanged rows get their new texts in place.
    RefreshNames();
}

/*
 * Builds the reservation editor: a recorder list used for new bookings, and two model panels (X5
 * and XD91) that both edit the editor's Reserve and Info. On first show, a new booking fills the
 * list and selects the starting recorder, which rebuilds the reservation from the programme
 * through DM->SetRdRecReserve. A change only shows the panel for the given reservation. Any accept
 * first commits the panel's pending edits in done(). The static entry points run the editor with
 * exec and copy the reservation out before the editor dies; BookProgramme and ChangeReserve then
 * hand that copy to the chosen recorder through StartRdRequest.
 */
#include "ui/FormRdRate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "tv/DataTvScheduleItem.h"
#include "ui/FormMailRd.h"
#include "ui/FrameRdRate.h"
#include "ui/RdRecFailure.h"
#include "ui/UiKit.h"

using ui::Q;

namespace {

// Only a model definition with exactly this name opens the XD91 panel; every other model,
// including one with an empty name, opens the X5 panel.
const char kXD91Model[] = "RD-XD91";

// Recorder index of the model root's recorder set, or nullptr.
TGetRd* RecorderAt(int index)
{
    // Returns null when there is no model root or recorder set, when index is out of range, or
    // when that entry has no driver.
    if (!DM || !DM->DataRd || index < 0 || index >= DM->DataRd->Items.Count()) return nullptr;
    return DM->DataRd->Items.GetItem(index)->GetRd.get();
}

// Entry index of the recorder settings, or nullptr.
const TDataConfigRdItem* SettingsAt(int index)
{
    if (!DM || !DM->Config) return nullptr;
    const TDataConfigRdItems& items = DM->Config->ConfigRd.Items;
    return index >= 0 && index < items.Count() ? items.GetItem(index) : nullptr;
}

}  // namespace

TFormRdRate::TFormRdRate(QWidget* parent)
    : QDialog(parent),
      Reserve(std::make_unique<TDataRdRecReserveItem>()),
      Info(std::make_unique<TDataRdRecReserveInfo>()),
      Programme(std::make_unique<TDataTvScheduleItem>())
{
    setWindowTitle(Q("ＲＤ録画予約情報"));
    setFont(ui::DialogFont());

    PanelClient = new QWidget(this);
    GBoxRdList = new QGroupBox(Q("機種一覧"), PanelClient);
    LBoxRdList = new QListWidget(GBoxRdList);
    LBoxRdList->setFixedWidth(120);
    auto* listLayout = new QVBoxLayout(GBoxRdList);
    listLayout->setContentsMargins(4, 4, 4, 4);
    listLayout->addWidget(LBoxRdList);
    ScrBox = new QWidget(PanelClient);
    X5Panel = new TFrameRdRateX5(ScrBox);
    XD91Panel = new TFrameRdRateXD91(ScrBox);
    Panels = {X5Panel, XD91Panel};
    auto* scrLayout = new QVBoxLayout(ScrBox);
    scrLayout->setContentsMargins(0, 0, 0, 0);
    scrLayout->setSizeConstraint(QLayout::SetMinimumSize);
    for (TFrameRdRate* panel : Panels) {
        // Each panel edits the editor's own Reserve and Info in place. These stay owned here,
        // which is why the destructor deletes the panels first.
        panel->Reserve = Reserve.get();
        panel->Info = Info.get();
        panel->hide();
        scrLayout->addWidget(panel);
    }
    auto* clientLayout = new QHBoxLayout(PanelClient);
    clientLayout->setContentsMargins(4, 4, 4, 4);
    clientLayout->addWidget(GBoxRdList);
    clientLayout->addWidget(ScrBox, 1);

    PanelMenu = new QWidget(this);
    BtnOk = new QPushButton(Q("OK"), PanelMenu);
    BtnMail = new QPushButton(Q("メール予約"), PanelMenu);
    BtnCancel = new QPushButton(Q("キャンセル"), PanelMenu);
    BtnOk->setDefault(true);
    BtnMail->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    auto* menuLayout = new QHBoxLayout(PanelMenu);
    menuLayout->setContentsMargins(8, 4, 8, 8);
    menuLayout->addStretch(1);
    menuLayout->addWidget(BtnOk);
    menuLayout->addWidget(BtnMail);
    menuLayout->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize fixes the dialog at the size hint of what is shown. adjustSize in ShowPanel
    // therefore fits the dialog to the panel in view, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(PanelClient);
    layout->addWidget(PanelMenu);

    connect(BtnOk, &QPushButton::clicked, this, ui::Guarded([this] { accept(); }));
    connect(BtnMail, &QPushButton::clicked, this, ui::Guarded([this] { BtnMailClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, ui::Guarded([this] { reject(); }));
    connect(LBoxRdList, &QListWidget::currentRowChanged, this,
            ui::Guarded([this](int row) { LBoxRdListClick(row); }));
}

TFormRdRate::~TFormRdRate()
{
    // The mail dialog (and its mail client) and the panels go before the
    // reservation and the option set they point at.
    delete mail_;
    delete XD91Panel;
    delete X5Panel;
}

void TFormRdRate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    platform::RunGuarded([this] { FormShow(); });
}

void TFormRdRate::FormShow()
{
    // Only the new-booking road goes through SelectRd. A changed reservation therefore keeps the
    // caller's values instead of being rebuilt from the empty programme.
    if (New) {
        GBoxRdList->show();
        ShowRdList();
    } else {
        GBoxRdList->hide();
        ShowPanel(SettingsAt(RdIndex));
    }
}

void TFormRdRate::ShowRdList()
{
    // Blocking signals keeps clear, addItem and setCurrentRow from firing LBoxRdListClick, so the
    // starting recorder is selected once, by the explicit SelectRd below.
    const QSignalBlocker block(LBoxRdList);
    LBoxRdList->clear();
    const int count = DM && DM->DataRd ? DM->DataRd->Items.Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TGetRd* rd = RecorderAt(i);
        const TDataConfigRdItem* config = rd ? rd->GetConfig() : nullptr;
        // An entry without a driver or settings still gets a row, with an empty name, so row
        // numbers keep matching recorder indexes.
        LBoxRdList->addItem(Q(config ? config->Name : std::string()));
    }
    // When RdIndex is out of range, nothing is selected, no panel is shown and current_ stays
    // null.
    if (RdIndex >= 0 && RdIndex < count) {
        LBoxRdList->setCurrentRow(RdIndex);
        SelectRd(RdIndex);
    }
}

void TFormRdRate::LBoxRdListClick(int row)
{
    // Row -1 (an emptied list) and a click on the recorder already chosen are ignored, so
    // reselecting does not rebuild the reservation and throw away edits.
    if (row < 0 || row == RdIndex) return;
    SelectRd(row);
}

void TFormRdRate::SelectRd(int index)
{
    // Fields the new recorder's station map may not set: a channel, medium
    // or folder of the previous recorder never goes to this one.
    Reserve->ChannelStr.clear();
    Reserve->Channel.clear();
    Reserve->BCMedhiaStr.clear();
    Reserve->Folder.clear();
    RdIndex = index;
    const TGetRd* rd = RecorderAt(index);
    const TDataRdRecReserveInfo* info = rd ? rd->GetInfo() : nullptr;
    // When the driver has no option set, the copy is reset to a default one, so options of the
    // previous recorder never remain.
    if (info)
        Info->Assign(*info);
    else
        Info->Assign(TDataRdRecReserveInfo());
    // The reservation is rebuilt from Programme for the new recorder, after the clears above.
    if (DM) DM->SetRdRecReserve(*Reserve, *Programme, index);
    ShowPanel(SettingsAt(index));
}

void TFormRdRate::ShowPanel(const TDataConfigRdItem* entry)
{
    for (TFrameRdRate* panel : Panels) panel->hide();
    TDataDefineRdItem* model = nullptr;
    // The model is looked up first by the settings entry's MatineCode, then taken from the driver,
    // then taken as the empty model, so the panel always gets a non-null Model.
    if (entry && DM && DM->Define) model = DM->Define->DefineRd.FindByName(entry->MatineCode);
    // A model missing from the definitions: the driver's own copy (which
    // the recorder set made empty, engine 0), so the X5 panel opens.
    if (!model) {
        const TGetRd* rd = RecorderAt(RdIndex);
        model = rd ? rd->GetDefine() : nullptr;
    }
    if (!model) model = &emptyModel_;
    current_ = model->Name == kXD91Model ? static_cast<TFrameRdRate*>(XD91Panel) : X5Panel;
    current_->Model = model;
    current_->NewBooking = New;
    current_->ShowReserve();
    current_->show();
    adjustSize();
}

void TFormRdRate::done(int result)
{
    // Whatever accepts the dialog (OK, Enter, the mail button), the box
    // being typed in is stored first.
    if (result == QDialog::Accepted && current_) platform::RunGuarded([this] { current_->CommitEdits(); });
    QDialog::done(result);
}

void TFormRdRate::BtnMailClick()
{
    // A second click while a mail dialog is open does nothing.
    if (mail_) return;
    // Edits are committed before MakeMailCommand so that the mail text matches what the panel
    // shows.
    if (current_) current_->CommitEdits();
    mail_ = new TFormMailRd(this);
    if (const TDataConfigRdItem* entry = SettingsAt(RdIndex)) mail_->Config->Assign(*entry);
    TGetRd* rd = RecorderAt(RdIndex);
    if (const TDataRdRecReserveInfo* info = rd ? rd->GetInfo() : nullptr) mail_->Info->Assign(*info);
    // A driver without a mail command leaves the text as it is: empty.
    std::string text;
    if (rd) rd->MakeMailCommand(*Reserve, text);
    mail_->SetMessage(text);
    // The mail dialog is modal over the editor; when it closes, however it
    // closes, the editor closes with OK.
    connect(mail_, &QDialog::finished, this, ui::Guarded([this](int) { MailClosed(); }));
    mail_->open();
}

void TFormRdRate::MailClosed()
{
    // The mail dialog is deleted later because this runs inside its own finished signal. mail_ is
    // cleared before accept, so MailDialog reports none from then on.
    TFormMailRd* mail = mail_;
    mail_ = nullptr;
    if (mail) mail->deleteLater();
    accept();
}

// --- entry points ---

namespace {

// Runs the editor modally and gives its result with a copy of the reservation.
TFormRdRate::TEdit RunEditor(TFormRdRate& editor)
{
    TFormRdRate::TEdit edit;
    // exec blocks until the editor closes. RdIndex and a copy of Reserve are taken whatever the
    // result, because the editor is a local of the caller and is destroyed when the caller
    // returns.
    edit.Ok = editor.exec() == QDialog::Accepted;
    edit.RdIndex = editor.RdIndex;
    edit.Reserve = std::make_unique<TDataRdRecReserveItem>();
    edit.Reserve->Assign(*editor.Reserve);
    return edit;
}

}  // namespace

TFormRdRate::TEdit TFormRdRate::EditNew(QWidget* parent, const TDataTvScheduleItem& programme, int rdIndex)
{
    TFormRdRate editor(parent);
    editor.Programme->Assign(programme);
    editor.RdIndex = rdIndex;
    editor.New = true;
    if (const TGetRd* rd = RecorderAt(rdIndex))
        if (const TDataRdRecReserveInfo* info = rd->GetInfo()) editor.Info->Assign(*info);
    return RunEditor(editor);
}

TFormRdRate::TEdit TFormRdRate::EditChange(QWidget* parent, const TDataRdRecReserveItem& reserve,
                                           const TDataRdRecReserveInfo& info, int rdIndex)
{
    TFormRdRate editor(parent);
    editor.Reserve->Assign(reserve);
    editor.Info->Assign(info);
    editor.RdIndex = rdIndex;
    // With New false the recorder list stays hidden, so edit.RdIndex comes back equal to rdIndex.
    editor.New = false;
    return RunEditor(editor);
}

bool TFormRdRate::BookProgramme(QWidget* parent, const TDataTvScheduleItem& programme, int rdIndex)
{
    const TEdit edit = EditNew(parent, programme, rdIndex);
    // Nothing is sent, and false is returned, when the editor was cancelled or the recorder chosen
    // last has no driver.
    TGetRd* rd = edit.Ok ? RecorderAt(edit.RdIndex) : nullptr;
    if (!rd) return false;
    return StartRdRequest(*rd, TRdRecRequest::Add, parent, nullptr,
                          [&](TGetRd& r) { r.AddRecReserve(*edit.Reserve); });
}

bool TFormRdRate::ChangeReserve(QWidget* parent, const TDataRdRecReserveItem& reserve,
                                const TDataRdRecReserveInfo& info, int rdIndex, int reserveIndex)
{
    const TEdit edit = EditChange(parent, reserve, info, rdIndex);
    TGetRd* rd = edit.Ok ? RecorderAt(edit.RdIndex) : nullptr;
    if (!rd) return false;
    return StartRdRequest(*rd, TRdRecRequest::Change, parent, nullptr,
                          [&](TGetRd& r) { r.ChangeRecReserve(reserveIndex, *edit.Reserve); });
}

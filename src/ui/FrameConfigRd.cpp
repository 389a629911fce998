/*
 * Builds the recorder page: a list of the configured recorders on the left and a tab control with
 * four sub-pages on the right, all working on Config. ShowList refills the list from
 * Config->ConfigRd.Items and passes the selected recorder to every sub-page through ShowItem, or
 * blanks them through ShowNothing when there is none. Selection changes, add and delete all end in
 * ShowList or ShowSelected. The connection test runs on TestRd and keeps the tested row in
 * TestIndex. When the test ends, only the channel and encoder pages are refreshed, and only if
 * that recorder is still selected.
 */
#include "ui/FrameConfigRd.h"

#include <string>
#include <utility>
#include <vector>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DataConfig.h"
#include "recorder/DataDefineRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "recorder/GetRd.h"
#include "ui/ConfigTexts.h"
#include "ui/FormTools.h"
#include "ui/FrameConfigRdCh.h"
#include "ui/FrameConfigRdEncode.h"
#include "ui/FrameConfigRdMail.h"
#include "ui/FrameConfigRdSetting.h"
#include "ui/MessageDialog.h"

// The tab sheets are created without a parent and are reparented when PCtrl->addTab takes them.
// The sub-pages are parented to their sheets, so each sheet's layout below can fill it.
TFrameConfigRd::TFrameConfigRd(QWidget* parent)
    : QWidget(parent), LBoxRd(new QListWidget(this)), BtnAdd(new QPushButton(ui::Q("追加"), this)),
      BtnDel(new QPushButton(ui::Q("削除"), this)), PCtrl(new QTabWidget(this)), TabSheetConfig(new QWidget),
      TabSheetCh(new QWidget), TabSheetEncode(new QWidget), TabSheetMail(new QWidget),
      BtnInfoGet(new QPushButton(ui::Q("接続テストと情報取得"), TabSheetConfig)),
      SettingPage(new TFrameConfigRdSetting(TabSheetConfig)), ChannelPage(new TFrameConfigRdCh(TabSheetCh)),
      EncodePage(new TFrameConfigRdEncode(TabSheetEncode)), MailPage(new TFrameConfigRdMail(TabSheetMail)),
      TestRd(std::make_unique<TGetRd>()), TestReserve(std::make_unique<TDataRdRecReserve>())
{
    // The list column has a fixed width, so the tab control, added with stretch 1, takes all the
    // extra width.
    auto* group = new QGroupBox(ui::Q("使用RD一覧"), this);
    group->setFixedWidth(150);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnDel);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(LBoxRd, 1);
    groupLayout->addLayout(buttons);

    auto* config = new QVBoxLayout(TabSheetConfig);
    config->setContentsMargins(0, 0, 0, 4);
    config->addWidget(SettingPage, 1);
    config->addWidget(BtnInfoGet, 0, Qt::AlignLeft);
    // The channel, encoder and mail sheets each get a zero-margin layout holding only their
    // sub-page, so the page fills the sheet.
    for (auto [tab, page] : {std::pair<QWidget*, QWidget*>{TabSheetCh, ChannelPage}, {TabSheetEncode, EncodePage},
                             {TabSheetMail, MailPage}}) {
        auto* fill = new QVBoxLayout(tab);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
    }

    PCtrl->addTab(TabSheetConfig, ui::Q("基本設定"));
    PCtrl->addTab(TabSheetCh, ui::Q("チャンネル設定"));
    PCtrl->addTab(TabSheetEncode, ui::Q("エンコーダ設定"));
    PCtrl->addTab(TabSheetMail, ui::Q("メール予約"));
    // The tabs stay disabled until ShowItem has a recorder to show.
    PCtrl->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addWidget(PCtrl, 1);

    // A rename on the basic page only rewrites the list texts, so the selection and the sub-pages
    // are left as they are.
    SettingPage->OnNameChanged = [this] { RefreshNames(); };
    // Code that changes the row itself blocks this signal and calls the show methods directly, so
    // each recorder is shown once.
    connect(LBoxRd, &QListWidget::currentRowChanged, this, ui::Guarded([this] { ShowSelected(); }));
    connect(BtnAdd, &QPushButton::clicked, this, ui::Guarded([this] { BtnAddClick(); }));
    connect(BtnDel, &QPushButton::clicked, this, ui::Guarded([this] { BtnDelClick(); }));
    connect(BtnInfoGet, &QPushButton::clicked, this, ui::Guarded([this] { BtnInfoGetClick(); }));
}

// Members are destroyed in reverse declaration order, which would destroy TestReserve first while
// TestRd still holds a pointer to it; resetting TestRd here reverses that.
TFrameConfigRd::~TFrameConfigRd() { TestRd.reset(); }

void TFrameConfigRd::ShowConfig()
{
    ShowList();
    PCtrl->setCurrentWidget(TabSheetConfig);
}

// The old row is read before clear() so it can be restored. Signals are blocked so clearing and
// reselecting do not run ShowSelected at each step; the recorder is shown once afterwards.
// Example: no selection (-1) with three recorders falls back to row 0; with no recorders the row
// stays out of range and ShowNothing runs.
void TFrameConfigRd::ShowList()
{
    PCtrl->setEnabled(false);
    const TDataConfigRdItems& items = Config->ConfigRd.Items;
    int row = LBoxRd->currentRow();
    {
        const QSignalBlocker quiet(LBoxRd);
        LBoxRd->clear();
        for (const auto& item : items) LBoxRd->addItem(ui::Q(item->Name));
        if ((row < 0 || row >= items.Count()) && items.Count() > 0) row = 0;
        if (row >= 0 && row < items.Count()) LBoxRd->setCurrentRow(row);
    }
    if (row >= 0 && row < items.Count())
        ShowItem(items.GetItem(row), row);
    else
        ShowNothing();
}

void TFrameConfigRd::ShowItem(TDataConfigRdItem* entry, int /*index*/)
{
    SettingPage->Item = entry;
    SettingPage->Defines = Defines;
    SettingPage->ShowItem();
    ChannelPage->Item = entry;
    ChannelPage->Channel = &Config->Channel;
    // The old encoder frames point into the previous recorder's colours, so they are freed before
    // DisplayConfig changes.
    EncodePage->Clear();
    EncodePage->Item = entry;
    EncodePage->DisplayConfig = &entry->DisplayConfig;
    MailPage->Item = entry;
    MailPage->ShowItem();
    PCtrl->setCurrentWidget(TabSheetConfig);
    ShowOptions(*entry);
    PCtrl->setEnabled(true);
}

void TFrameConfigRd::ShowOptions(const TDataConfigRdItem& entry)
{
    ChannelPage->Info->Assign(entry.Info);
    ChannelPage->ShowItem();
    // Each encoder frame points at an encoder item inside Info, which Assign overwrites, so the
    // frames go first.
    EncodePage->Clear();
    EncodePage->Info->Assign(entry.Info);
    EncodePage->ShowItem();
    // Tabs are hidden rather than removed, so indexOf still finds them and the tab order stays
    // fixed.
    PCtrl->setTabVisible(PCtrl->indexOf(TabSheetCh), entry.Info.Channel.Items.Count() > 0);
    PCtrl->setTabVisible(PCtrl->indexOf(TabSheetEncode), entry.Info.Encode.Items.Count() > 0);
}

void TFrameConfigRd::ReleaseItem()
{
    SettingPage->Item = nullptr;
    ChannelPage->Item = nullptr;
    // The encoder frames go too, as they point into the released recorder's colours.
    EncodePage->Clear();
    EncodePage->Item = nullptr;
    EncodePage->DisplayConfig = nullptr;
    MailPage->Item = nullptr;
}

void TFrameConfigRd::ShowNothing()
{
    // The sub-pages show a blank recorder, then hold none.
    TDataConfigRdItem blank;
    // These texts are emptied so the pages show empty boxes, whatever a fresh item starts with.
    blank.RecMarkText.clear();
    blank.MailMessage.clear();
    SettingPage->Item = &blank;
    SettingPage->ShowItem();
    MailPage->Item = &blank;
    MailPage->ShowItem();
    // blank is a local, so the pages must drop their pointer to it before returning; the widgets
    // keep showing its values.
    ReleaseItem();
    // After ReleaseItem the channel page has no Item and an empty option set, so its rows show no
    // channel text.
    ChannelPage->Info->Assign(blank.Info);
    ChannelPage->ShowItem();
    PCtrl->setCurrentWidget(TabSheetConfig);
    PCtrl->setTabVisible(PCtrl->indexOf(TabSheetCh), false);
    PCtrl->setTabVisible(PCtrl->indexOf(TabSheetEncode), false);
    PCtrl->setEnabled(false);
}

void TFrameConfigRd::ShowSelected()
{
    // Out-of-range rows, such as -1 for an empty list, are ignored.
    const int row = LBoxRd->currentRow();
    if (row >= 0 && row < Config->ConfigRd.Items.Count()) ShowItem(Config->ConfigRd.Items.GetItem(row), row);
}

void TFrameConfigRd::RefreshNames()
{
    const TDataConfigRdItems& items = Config->ConfigRd.Items;
    // Stops at the shorter of the list and the recorders, so a count mismatch only leaves lines
    // untouched.
    for (int i = 0; i < LBoxRd->count() && i < items.Count(); ++i)
        LBoxRd->item(i)->setText(ui::Q(items.GetItem(i)->Name));
}

void TFrameConfigRd::SelectRecorder(int index)
{
    if (index < 0 || index >= Config->ConfigRd.Items.Count()) return;
    {
        // currentRowChanged does not fire when the row is already current, so the signal is
        // blocked and the recorder is shown directly, exactly once.
        const QSignalBlocker quiet(LBoxRd);
        LBoxRd->setCurrentRow(index);
    }
    ShowSelected();
}

void TFrameConfigRd::StopTest()
{
    TestRd->SetEngine(-1);
    // With TestIndex -1, a later TestFinished refreshes nothing.
    TestIndex = -1;
}

void TFrameConfigRd::BtnAddClick()
{
    std::vector<std::string> names;
    // The current names are gathered so NewRecorderName can choose among them. ShowList keeps the
    // current selection; if the list was empty, the new recorder becomes row 0.
    for (const auto& item : Config->ConfigRd.Items) names.push_back(item->Name);
    Config->ConfigRd.Items.Add()->Name = NewRecorderName(names);
    ShowList();
}

void TFrameConfigRd::BtnDelClick()
{
    const int row = LBoxRd->currentRow();
    TDataConfigRdItems& items = Config->ConfigRd.Items;
    if (row < 0 || row >= items.Count()) return;
    // TestIndex follows the recorders by position. Deleting the tested one stops the test;
    // deleting an earlier one shifts the index down. Example: testing row 3 and deleting row 1
    // leaves TestIndex 2, the same recorder.
    if (TestIndex == row)
        StopTest();
    else if (TestIndex > row)
        --TestIndex;
    // The sub-pages drop their pointer to the recorder before it is deleted.
    ReleaseItem();
    items.Delete(row);
    {
        const QSignalBlocker quiet(LBoxRd);
        // The line above the deleted one is preselected so ShowList keeps it. Deleting row 0 gives
        // -1, which ShowList turns into row 0 if any recorder is left.
        LBoxRd->setCurrentRow(row - 1);
    }
    ShowList();
}

void TFrameConfigRd::BtnInfoGetClick()
{
    const int row = LBoxRd->currentRow();
    if (row < 0 || row >= Config->ConfigRd.Items.Count()) return;
    TDataConfigRdItem* entry = Config->ConfigRd.Items.GetItem(row);
    // The model is found by the recorder's MatineCode; with no Defines or no match, the test is
    // refused.
    const TDataDefineRdItem* model = Defines ? Defines->FindByName(entry->MatineCode) : nullptr;
    const auto refuse = [this] {
        ShowMessageDialog(this, TMsgDlgType::Warning, "機種が選ばれていないため接続テストできません。機種を選んでください。");
    };
    if (!model) return refuse();
    // Any running test is stopped before the engine is switched, so it cannot answer into this
    // recorder's option set.
    StopTest();
    TestRd->SetEngine(model->Engine);
    // A model whose engine code has no driver is refused alike.
    if (!TestRd->Driver()) return refuse();
    // TestIndex is set only after the driver check, so a refused test marks no recorder as under
    // test.
    TestIndex = row;
    TestRd->SetRecReserve(TestReserve.get());
    // The driver fills the edited recorder's own Info. The facade's config and define are copies
    // of the entry and the model.
    TestRd->SetInfo(&entry->Info);
    if (TDataConfigRdItem* config = TestRd->GetConfig()) config->Assign(*entry);
    if (TDataDefineRdItem* define = TestRd->GetDefine()) define->Assign(*model);
    TestRd->SetOnFinish([this](TGetRdStanderd*) { platform::RunGuarded([this] { TestFinished(); }); });
    TestRd->GetRdInfo();
}

void TFrameConfigRd::TestFinished()
{
    // TestIndex is cleared first, so the test counts as over whether or not the refresh below
    // runs. If the user has selected another line, the tested recorder's Info is filled anyway and
    // shows when it is next selected.
    const int tested = TestIndex;
    TestIndex = -1;
    // The test changed the option set only: the edits, the tab and the
    // focus stay as the user left them, also in the middle of typing.
    if (tested >= 0 && tested == LBoxRd->currentRow() && tested < Config->ConfigRd.Items.Count())
        ShowOptions(*Config->ConfigRd.Items.GetItem(tested));
}

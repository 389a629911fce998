/*
 * Walks the user through stacked sheets: a postal code, a wait, the providers serving it, a wait,
 * then the stations. ZipClicked asks the provider fetcher; its result fills the provider list,
 * whose rows map to providerCodes_ by index. BroadcastClicked asks the station fetcher for the
 * chosen provider, and each result is merged into Candidates, so choosing several providers in
 * turn gathers all their stations. Each time the station list is shown the cache is written again.
 */
#include "ui/FrameConfigTvChCATV.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/Cp932.h"
#include "support/SjisUtil.h"
#include "ui/ConfigTvChEdit.h"
#include "ui/FrameConfigTvChSheets.h"
#include "ui/UiKit.h"

using platform::ToQString;

// Posted when the postal code is not seven characters long and when the provider fetch fails.
const char TFrameConfigTvChCATV::kZipLengthText[] = "郵便番号は７桁必要です。";
const char TFrameConfigTvChCATV::kNoProviderText[] = "該当するＣＡＴＶ会社がありませんでした。";

namespace {

// A row of buttons, right-aligned.
QWidget* ButtonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons)
{
    // The stretch added before the buttons pushes them to the right edge.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    for (QPushButton* b : buttons)
        layout->addWidget(b);
    return row;
}

}  // namespace

TFrameConfigTvChCATV::TFrameConfigTvChCATV(QWidget* parent) : TFrameConfigTvChPage("tmp_ChCATV.ini", parent)
{
    PCtrl = new QStackedWidget(this);

    // The sheets are made without a parent; QStackedWidget::addWidget below reparents them, in the
    // order zip, providers, stations, wait.
    TabSheetZip = new QWidget;
    Label2 = new QLabel(ToQString("郵便番号を入力してください"), TabSheetZip);
    EditZip = new QLineEdit(TabSheetZip);
    // Seven characters at most, the length ZipClicked requires.
    EditZip->setMaxLength(7);
    EditZip->setFixedWidth(100);
    BtnZip = new QPushButton(ToQString("次へ"), TabSheetZip);
    auto* zipLayout = new QVBoxLayout(TabSheetZip);
    zipLayout->addWidget(Label2);
    zipLayout->addWidget(EditZip);
    zipLayout->addStretch(1);
    zipLayout->addWidget(ButtonRow(TabSheetZip, {BtnZip}));

    TabSheetBroadcast = new QWidget;
    GroupBox3 = new QGroupBox(ToQString("放送局一覧"), TabSheetBroadcast);
    LBoxBroadcast = new QListWidget(GroupBox3);
    (new QVBoxLayout(GroupBox3))->addWidget(LBoxBroadcast);
    BtnBCastCancel = new QPushButton(ToQString("前へ"), TabSheetBroadcast);
    BtnBroadcast = new QPushButton(ToQString("次へ"), TabSheetBroadcast);
    auto* bcLayout = new QVBoxLayout(TabSheetBroadcast);
    bcLayout->addWidget(GroupBox3, 1);
    bcLayout->addWidget(ButtonRow(TabSheetBroadcast, {BtnBCastCancel, BtnBroadcast}));

    TabSheetCh = new QWidget;
    GroupBox2 = new QGroupBox(ToQString("チャンネル一覧"), TabSheetCh);
    ChkLBoxCh = new QListWidget(GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(ChkLBoxCh);
    BtnResetZIP = new QPushButton(ToQString("郵便番号入力からやり直す"), TabSheetCh);
    auto* chLayout = new QVBoxLayout(TabSheetCh);
    chLayout->addWidget(GroupBox2, 1);
    chLayout->addWidget(ButtonRow(TabSheetCh, {BtnResetZIP}));

    TConfigTvChWaitSheet wait = BuildWaitSheet(13);
    TabSheetWait = wait.Sheet;
    Label1 = wait.Label1;
    PBar = wait.PBar;

    PCtrl->addWidget(TabSheetZip);
    PCtrl->addWidget(TabSheetBroadcast);
    PCtrl->addWidget(TabSheetCh);
    PCtrl->addWidget(TabSheetWait);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PCtrl);

    ProviderFetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { ProvidersDone(); });
    ProviderFetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { ProvidersFailed(); });
    StationFetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { StationsDone(); });
    StationFetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { StationsFailed(); });
    // While stations arrive, the bar follows the fetcher's page index.
    StationFetcher.OnPage = ui::Guarded([this](TGetTvListFetcher*) { SetProgress(PBar, StationFetcher.PageIndex); });

    connect(BtnZip, &QPushButton::clicked, this, ui::Guarded([this] { ZipClicked(); }));
    connect(BtnBroadcast, &QPushButton::clicked, this, ui::Guarded([this] { BroadcastClicked(); }));
    // Both back buttons share one handler that returns to the postal code sheet; the candidates
    // gathered so far are kept.
    auto backToZip = ui::Guarded([this] { ShowSheet(TabSheetZip); });
    connect(BtnBCastCancel, &QPushButton::clicked, this, backToZip);
    connect(BtnResetZIP, &QPushButton::clicked, this, backToZip);
    OnItemChecked(ChkLBoxCh,
                  [this](QListWidgetItem* item) { CandidateChecked(item, Candidates, &StationFetcher.Items); });
}

TFrameConfigTvChCATV::~TFrameConfigTvChCATV()
{
    QuietWidgets();
}

void TFrameConfigTvChCATV::Load()
{
    // A readable cache goes straight to the station list; otherwise the user starts from the
    // postal code.
    if (ReadCache(Candidates))
        ShowList();
    else
        ShowSheet(TabSheetZip);
}

void TFrameConfigTvChCATV::ZipClicked()
{
    // The text is passed through ConfigTvChZipText before the length check, and any length other
    // than 7 by KanjiLength warns and stays on the sheet.
    std::string zip = ConfigTvChZipText(platform::FromQString(EditZip->text()));
    if (KanjiLength(zip) != 7) {
        PostWarning(kZipLengthText);
        return;
    }
    ProviderFetcher.Request(zip);
    ShowSheet(TabSheetWait);
}

void TFrameConfigTvChCATV::ProvidersDone()
{
    {
        // Signals are blocked while the list is cleared and refilled; providerCodes_ is rebuilt in
        // step so row i holds the code of provider i, and row 0 is selected so "次へ" has a choice.
        QSignalBlocker block(LBoxBroadcast);
        LBoxBroadcast->clear();
        providerCodes_.clear();
        for (const auto& p : ProviderFetcher.Providers) {
            LBoxBroadcast->addItem(ToQString(p->NameInfo));
            providerCodes_.push_back(p->Value);
        }
        if (LBoxBroadcast->count() > 0)
            LBoxBroadcast->setCurrentRow(0);
    }
    ShowSheet(TabSheetBroadcast);
}

void TFrameConfigTvChCATV::ProvidersFailed()
{
    // On failure the user is sent back to the postal code before the warning shows.
    ShowSheet(TabSheetZip);
    PostWarning(kNoProviderText);
}

void TFrameConfigTvChCATV::BroadcastClicked()
{
    int row = LBoxBroadcast->currentRow();
    // With no row selected (-1) or a row past the codes, the click does nothing.
    if (row < 0 || row >= static_cast<int>(providerCodes_.size()))
        return;
    // The bar is reset before the new fetch so it does not start at the last run's position.
    PBar->setValue(PBar->minimum());
    StationFetcher.RequestArea(providerCodes_[static_cast<size_t>(row)]);
    ShowSheet(TabSheetWait);
}

void TFrameConfigTvChCATV::StationsDone()
{
    // The fetcher gathers the stations of every provider asked for.
    Candidates.Items.MergeTvGuide(StationFetcher.Items);
    ShowList();
}

void TFrameConfigTvChCATV::StationsFailed()
{
    // After a failed station fetch the provider sheet shows again so another provider can be
    // tried.
    PostWarning(kFetchErrorText);
    ShowSheet(TabSheetBroadcast);
}

void TFrameConfigTvChCATV::ShowList()
{
    // The cache is written even when the list came from the cache in Load.
    ListCandidates(Candidates, tcmCatv);
    ShowSheet(TabSheetCh);
    WriteCache(Candidates);
}

/*
 * Builds the five-tab settings dialog around a working copy, checks recorder names on OK, and
 * copies the accepted copy into the model root through TakeOverSettings. Pages are created in the
 * constructor but get their pointers into the copy only in FormShow, so FormShow must run before
 * any page reads Config.
 */
#include "ui/FormConfig.h"

#include <string>
#include <vector>

#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "ui/ConfigTexts.h"
#include "ui/FormTools.h"
#include "ui/FrameConfigGenre.h"
#include "ui/FrameConfigMail.h"
#include "ui/FrameConfigNormal.h"
#include "ui/FrameConfigRd.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/MessageDialog.h"

namespace {

// A tab holding one page that fills it.
void PlacePage(QWidget* tab, QWidget* page)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

}  // namespace

TFormConfig::TFormConfig(const TDataDefineRd& defines, QWidget* parent)
    : TOkCancelDialog(parent), Config(std::make_unique<TDataConfig>()), PCtrl(new QTabWidget(this)),
      TabSheetNormal(new QWidget), TabSheetTvCh(new QWidget), TabSheetRd(new QWidget), TabSheetMail(new QWidget),
      TabSheetGenre(new QWidget)
{
    setWindowTitle(QStringLiteral("FormConfig"));
    resize(629, 407);

    PCtrl->addTab(TabSheetNormal, ui::Q("基本設定"));
    PCtrl->addTab(TabSheetTvCh, ui::Q("放送局の設定"));
    PCtrl->addTab(TabSheetRd, ui::Q("ＲＤの設定"));
    PCtrl->addTab(TabSheetMail, ui::Q("メール"));
    PCtrl->addTab(TabSheetGenre, ui::Q("ジャンル"));

    // The pages in the order station, recorder, general, mail, genre.
    TvChPage = new TFrameConfigTvCh(TabSheetTvCh);
    PlacePage(TabSheetTvCh, TvChPage);
    RdPage = new TFrameConfigRd(TabSheetRd);
    RdPage->Defines = &defines;
    PlacePage(TabSheetRd, RdPage);
    NormalPage = new TFrameConfigNormal(TabSheetNormal);
    PlacePage(TabSheetNormal, NormalPage);
    MailPage = new TFrameConfigMail(TabSheetMail);
    PlacePage(TabSheetMail, MailPage);
    GenrePage = new TFrameConfigGenre(TabSheetGenre);
    PlacePage(TabSheetGenre, GenrePage);

    PlaceBody(PCtrl);
    ui::CentreOnScreen(this);
}

// Pages go before the copy, so none is destroyed while pointing into a freed TDataConfig.
TFormConfig::~TFormConfig()
{
    delete GenrePage;
    delete MailPage;
    delete NormalPage;
    delete RdPage;
    delete TvChPage;
    Config.reset();
}

void TFormConfig::FormShow()
{
    // The station page gets only the Channel member, the other pages the whole copy; each page is
    // filled right after its pointer is set.
    TvChPage->Channel = &Config->Channel;
    TvChPage->ShowConfig();
    RdPage->Config = Config.get();
    RdPage->ShowConfig();
    NormalPage->Config = Config.get();
    NormalPage->ShowConfig();
    MailPage->Config = Config.get();
    MailPage->ShowConfig();
    GenrePage->Config = Config.get();
    GenrePage->ShowConfig();
    PCtrl->setCurrentWidget(TabSheetNormal);
}

void TFormConfig::BtnOkClick()
{
    // Stores text still pending in the focused editor into Config before the names are read.
    ui::CommitFocusedEditor(this);
    std::vector<std::string> names;
    for (const auto& item : Config->ConfigRd.Items) names.push_back(item->Name);
    const TNameCheck check = CheckRecorderNames(names);
    if (!check.Ok()) {
        // Shows the recorder tab and selects the refused entry before the message; returning
        // without accept keeps the dialog open.
        PCtrl->setCurrentWidget(TabSheetRd);
        RdPage->SelectRecorder(check.Index);
        ShowMessageDialog(this, TMsgDlgType::Warning, check.Message);
        return;
    }
    accept();
}

void TFormConfig::done(int result)
{
    // Whatever the result, no recorder answer reaches the copy afterwards.
    RdPage->StopTest();
    TOkCancelDialog::done(result);
}

bool TakeOverSettings(TDM& dm, const TDataConfig& edited, QWidget* messageParent)
{
    // Assigned first because SetConfig reads dm.Config->ConfigRd and must see the edited settings.
    dm.Config->Assign(edited);
    dm.DataRd->SetConfig(dm.Config->ConfigRd, dm.Define->DefineRd, TDataRd::TBuild::AfterSettings);
    // Both writes are tried before any message, so a failed config.ini write does not skip the
    // info file.
    const bool configSaved = dm.SaveConfig();
    const bool infoSaved = dm.DataRd->SaveInfo();
    if (!configSaved) ShowMessageDialog(messageParent, TMsgDlgType::Error, dm.Config->File.SaveNote());
    if (!infoSaved) ShowMessageDialog(messageParent, TMsgDlgType::Error, dm.DataRd->InfoFile.SaveNote());
    // False when either write failed, though the settings are already taken over in memory.
    return configSaved && infoSaved;
}

#pragma once
// The settings dialog: a working copy of the whole settings on five tabs
// (general, stations, recorders, mail, genres). Every page writes into the
// copy at once; the caller takes the copy over only when the dialog closes
// with OK.
//
// Use (the main window's settings command):
//   TFormConfig dialog(DM->Define->DefineRd, this);
//   dialog.Config->Assign(*DM->Config);
//   if (dialog.exec() != QDialog::Accepted) return;
//   hide the window; clear the guide;
//   TakeOverSettings(*DM, *dialog.Config);
//   repaint; reset the grid columns; update the views; show the window;
// and the dialog is freed last.
//
// OK stores the focused editor's pending text and then checks the recorder
// names (they key the recorders' sections of config.ini); a refused name
// shows a message, selects that recorder and keeps the dialog open.
#include <memory>

#include "ui/OkCancelDialog.h"

class QTabWidget;
class TDM;
class TDataConfig;
class TDataDefineRd;
class TFrameConfigGenre;
class TFrameConfigMail;
class TFrameConfigNormal;
class TFrameConfigRd;
class TFrameConfigTvCh;

class TFormConfig : public TOkCancelDialog {
    Q_OBJECT

public:
    // defines: the model definitions the recorder page offers (not owned;
    // they outlive the dialog).
    explicit TFormConfig(const TDataDefineRd& defines, QWidget* parent = nullptr);
    // The pages first (genre first, stations last), then the copy.
    ~TFormConfig() override;

    std::unique_ptr<TDataConfig> Config;   // the working copy

    QTabWidget* PCtrl;
    QWidget* TabSheetNormal;
    QWidget* TabSheetTvCh;
    QWidget* TabSheetRd;
    QWidget* TabSheetMail;
    QWidget* TabSheetGenre;

    TFrameConfigTvCh* TvChPage;   // edits Config->Channel
    TFrameConfigRd* RdPage;
    TFrameConfigNormal* NormalPage;
    TFrameConfigMail* MailPage;
    TFrameConfigGenre* GenrePage;

    // Fills the pages from Config and opens on the general tab.
    void FormShow() override;
    // Stores the focused editor, checks the names and closes with OK when
    // they are accepted.
    void BtnOkClick() override;

    void done(int result) override;
};

// Takes the edited settings over into the model root, in this order: the
// settings are assigned, the recorder set is rebuilt from them keeping the
// option sets as edited (connection tests included), config.ini is written,
// then the recorders' option sets (temp/tmp_rd_info.ini). A file that
// cannot be written is reported with a message; gives whether both were.
bool TakeOverSettings(TDM& dm, const TDataConfig& edited, QWidget* messageParent = nullptr);

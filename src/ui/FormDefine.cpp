/*
 * Edits a copy of the model definitions on one frame, checks model names on OK, and through
 * Execute writes an accepted copy back and saves it.
 */
#include "ui/FormDefine.h"

#include <string>
#include <vector>

#include "app/DataDefine.h"
#include "ui/ConfigTexts.h"
#include "ui/FormTools.h"
#include "ui/FrameDefineRd.h"
#include "ui/MessageDialog.h"

TFormDefine::TFormDefine(QWidget* parent)
    : TOkCancelDialog(parent), Define(std::make_unique<TDataDefine>()), FrameDefineRd(new TFrameDefineRd(this))
{
    setWindowTitle(ui::Q("RD操作用環境変数を編集"));
    resize(560, 380);
    PlaceBody(FrameDefineRd);
    ui::CentreOnScreen(this);
}

TFormDefine::~TFormDefine()
{
    delete FrameDefineRd;
    Define.reset();
}

bool TFormDefine::Execute(TDataDefine& live, QWidget* parent)
{
    TFormDefine form(parent);
    form.Define->Assign(live);
    if (form.exec() != QDialog::Accepted) return false;
    live.Assign(*form.Define);
    // A failed save is only reported; Execute still gives true because the dialog closed with OK.
    if (!live.Save()) ShowMessageDialog(parent, TMsgDlgType::Error, live.File.SaveNote());
    return true;
}

void TFormDefine::FormShow()
{
    FrameDefineRd->Definitions = Define.get();
    FrameDefineRd->Init();
}

void TFormDefine::BtnOkClick()
{
    // Pending editor text is stored first, so the names checked are the ones on screen.
    ui::CommitFocusedEditor(this);
    std::vector<std::string> names;
    for (const auto& model : Define->DefineRd.Items) names.push_back(model->Name);
    const TNameCheck check = CheckModelNames(names);
    if (!check.Ok()) {
        // Selects the refused model before the message; returning without accept keeps the dialog
        // open.
        FrameDefineRd->SelectModel(check.Index);
        ShowMessageDialog(this, TMsgDlgType::Warning, check.Message);
        return;
    }
    accept();
}

#pragma once
// The recorder model definition editor: a copy of the definitions edited
// on one frame and handed back only on OK.
//
// OK stores the focused editor's pending text and then checks the model
// names (they key the models' sections of define.ini); a refused name shows
// a message, selects that model and keeps the dialog open.
#include <memory>

#include "ui/OkCancelDialog.h"

class TDataDefine;
class TFrameDefineRd;

class TFormDefine : public TOkCancelDialog {
    Q_OBJECT

public:
    explicit TFormDefine(QWidget* parent = nullptr);
    // The frame first, then the copy.
    ~TFormDefine() override;

    // The main window's command: edits a copy of live; on OK assigns it back
    // into live and writes define.ini, reporting a failed write with a
    // message. Gives whether the dialog closed with OK.
    static bool Execute(TDataDefine& live, QWidget* parent = nullptr);

    std::unique_ptr<TDataDefine> Define;   // the working copy
    TFrameDefineRd* FrameDefineRd;

    void FormShow() override;
    void BtnOkClick() override;
};

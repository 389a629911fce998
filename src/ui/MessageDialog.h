#pragma once
// The message boxes of the windows. Every box goes through ShowMessageDialog,
// so that a test can put a recorder in place of the modal box and run
// without a nested event loop. The text is Shift_JIS, as everywhere inside
// the program; it becomes a QString only here.
#include <QMessageBox>

#include <functional>
#include <string>

class QWidget;

enum class TMsgDlgType { Warning, Error, Information, Confirmation };

struct TMessageDialogRequest {
    QWidget* Parent = nullptr;
    TMsgDlgType Type = TMsgDlgType::Warning;
    std::string Text;                                    // Shift_JIS
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
};

// Shows the box and gives the button that closed it.
using TMessageDialogFunc = std::function<QMessageBox::StandardButton(const TMessageDialogRequest&)>;

// A modal message box with the type's icon and caption ("警告", "エラー",
// "情報", "確認"); gives the button pressed (QMessageBox::NoButton when the
// box was closed otherwise).
QMessageBox::StandardButton ShowMessageDialog(QWidget* parent, TMsgDlgType type, const std::string& text,
                                              QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Replaces the function that shows the boxes (an empty one restores the real
// box) and gives the one it replaced.
TMessageDialogFunc SetMessageDialogFunc(TMessageDialogFunc func);

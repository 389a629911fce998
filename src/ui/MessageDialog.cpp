/*
 * Routes every message box through one replaceable function kept in a function-local static; while
 * it is empty, a real modal QMessageBox is built from the request. SetMessageDialogFunc swaps that
 * function and hands back the previous one so a caller can restore it.
 */
#include "ui/MessageDialog.h"

#include <QString>

#include "platform/Cp932.h"

namespace {

TMessageDialogFunc& CurrentFunc()
{
    // Built on first use and shared by the whole process.
    static TMessageDialogFunc func;
    return func;
}

QMessageBox::StandardButton ShowRealBox(const TMessageDialogRequest& request)
{
    // Warning is the starting value, so an enum value outside the four cases keeps a warning icon
    // with an empty caption.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QString caption;
    switch (request.Type) {
    case TMsgDlgType::Warning:
        icon = QMessageBox::Warning;
        caption = QString::fromUtf16(u"警告");
        break;
    case TMsgDlgType::Error:
        icon = QMessageBox::Critical;
        caption = QString::fromUtf16(u"エラー");
        break;
    case TMsgDlgType::Information:
        icon = QMessageBox::Information;
        caption = QString::fromUtf16(u"情報");
        break;
    case TMsgDlgType::Confirmation:
        icon = QMessageBox::Question;
        caption = QString::fromUtf16(u"確認");
        break;
    }
    QMessageBox box(icon, caption, platform::ToQString(request.Text), request.Buttons, request.Parent);
    // Plain text keeps a message containing '<' from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace

QMessageBox::StandardButton ShowMessageDialog(QWidget* parent, TMsgDlgType type, const std::string& text,
                                              QMessageBox::StandardButtons buttons)
{
    TMessageDialogRequest request;
    request.Parent = parent;
    request.Type = type;
    request.Text = text;
    request.Buttons = buttons;
    const TMessageDialogFunc& func = CurrentFunc();
    return func ? func(request) : ShowRealBox(request);
}

TMessageDialogFunc SetMessageDialogFunc(TMessageDialogFunc func)
{
    // The returned old function lets a test put back whatever was installed before, e.g.
    // SetMessageDialogFunc(SetMessageDialogFunc(recorder)) style nesting.
    TMessageDialogFunc old = std::move(CurrentFunc());
    CurrentFunc() = std::move(func);
    return old;
}

/*
 * Routes the message box and the colour dialog through function-local hooks: a non-empty hook
 * answers in place of Qt's dialog, and setting an empty one brings the Qt dialog back.
 */
#include "ui/DialogHooks.h"

#include <QColorDialog>
#include <QMessageBox>

#include "ui/FormTools.h"

namespace ui {

namespace {

TMessageBoxFn& MessageBoxFn()
{
    static TMessageBoxFn fn;
    return fn;
}

TColorDialogFn& ColorDialogFn()
{
    static TColorDialogFn fn;
    return fn;
}

}  // namespace

void ShowMessage(QWidget* parent, const std::string& sjisText)
{
    if (MessageBoxFn()) {
        MessageBoxFn()(parent, sjisText);
        return;
    }
    // The Shift_JIS text goes through ui::Q before it is shown.
    QMessageBox::information(parent, QStringLiteral("Tivalo"), Q(sjisText));
}

void SetMessageBox(TMessageBoxFn fn) { MessageBoxFn() = std::move(fn); }

bool PickColor(QWidget* parent, TColor initial, TColor& chosen)
{
    if (ColorDialogFn()) return ColorDialogFn()(parent, initial, chosen);
    const QColor picked = QColorDialog::getColor(ToQColor(initial), parent);
    // A cancelled QColorDialog gives an invalid colour, so chosen stays untouched.
    if (!picked.isValid()) return false;
    chosen = FromQColor(picked);
    return true;
}

void SetColorDialog(TColorDialogFn fn) { ColorDialogFn() = std::move(fn); }

}  // namespace ui

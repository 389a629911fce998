/*
 * Picks a colour through a replaceable function: when one is set it answers instead of Qt,
 * otherwise QColorDialog runs and a cancelled dialog leaves chosen unchanged.
 */
#include "ui/ColorDialog.h"

#include <QColorDialog>

#include "ui/FormTools.h"

namespace ui {

namespace {

TColorDialogFn& ColorDialogFn()
{
    static TColorDialogFn fn;
    return fn;
}

}  // namespace

bool PickColor(QWidget* parent, TColor initial, TColor& chosen)
{
    if (ColorDialogFn()) return ColorDialogFn()(parent, initial, chosen);
    const QColor picked = QColorDialog::getColor(ToQColor(initial), parent);
    if (!picked.isValid()) return false;
    chosen = FromQColor(picked);
    return true;
}

void SetColorDialog(TColorDialogFn fn) { ColorDialogFn() = std::move(fn); }

}  // namespace ui

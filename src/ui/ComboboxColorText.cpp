/*
 * Shows eight fixed colour swatches in a combo box painted on the platform canvas, with DrawLine
 * passed both to the delegate for the open list and to SetComboIcons. Items carry no data, so an
 * item's row is its colour's index in kSwatches, and SetColor can select nothing before
 * FillSwatches has added the rows.
 */
#include "ui/ComboboxColorText.h"

#include "ui/CanvasDelegate.h"

namespace {

constexpr TColor kSwatches[TComboboxColorText::kSwatchCount] = {
    clBlack, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite,
};
constexpr int kIconWidth = 36;

}  // namespace

TComboboxColorText::TComboboxColorText(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new ui::TCanvasDelegate(kLineHeight, &TComboboxColorText::DrawLine, this));
    setMinimumWidth(kIconWidth + 32);
}

void TComboboxColorText::FillSwatches()
{
    clear();
    for (int i = 0; i < kSwatchCount; ++i) addItem(QString());
    ui::SetComboIcons(this, kIconWidth, kLineHeight, &TComboboxColorText::DrawLine);
    // With no current item, GetColor gives black until SetColor or the user chooses a swatch.
    setCurrentIndex(-1);
}

TColor TComboboxColorText::GetColor() const
{
    const int i = currentIndex();
    return i >= 0 && i < kSwatchCount ? kSwatches[i] : clBlack;
}

void TComboboxColorText::SetColor(TColor color)
{
    // Bounded by count() as well, so on an unfilled box the loop does nothing.
    for (int i = 0; i < count() && i < kSwatchCount; ++i)
        if (kSwatches[i] == color) {
            setCurrentIndex(i);
            return;
        }
}

TColor TComboboxColorText::SwatchColor(int index)
{
    return index >= 0 && index < kSwatchCount ? kSwatches[index] : clBlack;
}

void TComboboxColorText::DrawLine(platform::TCanvas& canvas, const platform::TRect& rect, int index)
{
    canvas.SetBrushStyle(platform::TBrushStyle::Solid);
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(rect);
    if (index < 0 || index >= kSwatchCount) return;
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    canvas.SetPenColor(clBlack);
    canvas.SetPenWidth(1);
    canvas.SetBrushColor(kSwatches[index]);
    // The frame is 32 by 13 pixels, inset 2 pixels, so it fits the 16-pixel line and the 36-pixel
    // icon.
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + 34, rect.Top + 15);
}

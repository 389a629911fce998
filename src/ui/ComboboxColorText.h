#pragma once
// A drop-down list of eight colour swatches without text (black, red,
// lime, yellow, blue, fuchsia, aqua, white), each line 16 pixels high and
// painted on the platform canvas; the closed box shows the chosen swatch.
#include <QComboBox>

#include "platform/Canvas.h"
#include "support/Color.h"

class TComboboxColorText : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kLineHeight = 16;
    static constexpr int kSwatchCount = 8;

    explicit TComboboxColorText(QWidget* parent = nullptr);

    // Clears the list and adds the eight swatches (nothing selected).
    void FillSwatches();
    // The selected swatch's colour; black when none is selected.
    TColor GetColor() const;
    // Selects the first swatch of color; another colour leaves the
    // selection as it is.
    void SetColor(TColor color);

    // The colour of swatch index (0..7).
    static TColor SwatchColor(int index);
    // One line: white, with the swatch of line index framed in black.
    static void DrawLine(platform::TCanvas& canvas, const platform::TRect& rect, int index);
};

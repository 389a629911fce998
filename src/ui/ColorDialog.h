#pragma once
// The colour dialog the pages open, replaceable so that tests answer it
// without a nested event loop.
#include <functional>

#include "support/Color.h"

class QWidget;

namespace ui {

// Opens the colour dialog on initial; true, with chosen set (0x00BBGGRR),
// when the user confirms. A system colour opens on its current RGB.
bool PickColor(QWidget* parent, TColor initial, TColor& chosen);
using TColorDialogFn = std::function<bool(QWidget* parent, TColor initial, TColor& chosen)>;
// Replaces the colour dialog; an empty function restores it.
void SetColorDialog(TColorDialogFn fn);

}  // namespace ui

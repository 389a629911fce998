#pragma once
// The message box and the colour dialog the forms open, replaceable so
// that tests answer them without a nested event loop.
#include <functional>
#include <string>

#include "support/Color.h"

class QWidget;

namespace ui {

// Shows a modal message (Shift_JIS text) with an OK button.
void ShowMessage(QWidget* parent, const std::string& sjisText);
using TMessageBoxFn = std::function<void(QWidget* parent, const std::string& sjisText)>;
// Replaces the message box; an empty function restores it.
void SetMessageBox(TMessageBoxFn fn);

// Opens the colour dialog on initial; true, with chosen set (0x00BBGGRR),
// when the user confirms. A system colour opens on its current RGB.
bool PickColor(QWidget* parent, TColor initial, TColor& chosen);
using TColorDialogFn = std::function<bool(QWidget* parent, TColor initial, TColor& chosen)>;
// Replaces the colour dialog; an empty function restores it.
void SetColorDialog(TColorDialogFn fn);

}  // namespace ui

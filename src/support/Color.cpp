/*
 * Converts colour numbers to and from their text form. A fixed table pairs each named constant
 * with its name. ColorToText searches the table by value and otherwise writes "$" and the hex
 * digits; TextToColor searches it by name through TStringListEx::SameName and otherwise parses a
 * number with TStringListEx::TextToInteger. Both scan the table in order and stop at the first
 * match.
 */
#include "support/Color.h"

#include <cstdio>

#include "support/StringListEx.h"

namespace {

struct TColorName {
  TColor value;
  const char* name;
};

// No two entries share a value or a name, so the table's order does not change either lookup's
// result.
const TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

}  // namespace

std::string ColorToText(TColor color) {
  for (const TColorName& entry : kColorNames) {
    if (entry.value == color) return entry.name;
  }
  char text[16];
  // A 32-bit value never needs more than eight hex digits, so the text is at most 10 bytes with
  // its terminator: 0x80000019 has no name and gives "$80000019".
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

bool TextToColor(const std::string& text, TColor& color) {
  for (const TColorName& entry : kColorNames) {
    if (TStringListEx::SameName(text, entry.name)) {
      color = entry.value;
      return true;
    }
  }
  int number = 0;
  if (!TStringListEx::TextToInteger(text, number)) return false;
  // A negative integer wraps when converted to the unsigned TColor: -1 becomes 0xFFFFFFFF.
  color = static_cast<TColor>(number);
  return true;
}

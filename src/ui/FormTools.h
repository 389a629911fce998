#pragma once
// Small pieces the settings forms and frames share besides UiKit.h: store
// handlers that act only while their object is set, edits that store when
// they lose the focus, a dialog's buttons that never act as default, and
// colours on labels and panels.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "support/Color.h"
#include "ui/UiKit.h"

class QColor;
class QLineEdit;
class QWidget;

namespace ui {

// Calls fn with args when it takes them, else without any.
template <class Fn, class... Args>
void CallWithOrWithout(Fn& fn, Args&&... args)
{
    if constexpr (std::is_invocable_v<Fn&, Args...>)
        fn(std::forward<Args>(args)...);
    else
        fn();
}

// fn, run only while target is set; target is a field of the object that
// owns the connection, so it outlives it.
template <class T, class Fn>
auto WhileSet(T* const& target, Fn fn)
{
    return [&target, fn = std::move(fn)](auto&&... args) {
        if (target) CallWithOrWithout(fn, std::forward<decltype(args)>(args)...);
    };
}

// fn runs (guarded) whenever widget loses the keyboard focus.
void OnFocusOut(QWidget* widget, std::function<void()> fn);

// Hands the dialog's focused editor's pending edit to its store handler,
// as leaving it would: a line edit or spin box finishes editing, any other
// editor gets a focus-out. For OK buttons, which must store what the user
// typed last even when the click did not move the focus.
void CommitFocusedEditor(QWidget* dialog);

// The edit shows one "*" per character.
void SetPasswordEcho(QLineEdit* edit);

// No push button inside root presses itself on Enter.
void NoDefaultButtons(QWidget* root);

// Colours of the settings (0x00BBGGRR or a system colour) for widgets.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// The widget's background (it fills itself) or text in color.
void SetBackColor(QWidget* widget, TColor color);
void SetTextColor(QWidget* widget, TColor color);

// A dialog window placed in the middle of the screen its parent is on (the
// primary screen without a parent), not over its parent; call once its size
// is set.
void CentreOnScreen(QWidget* window);

}  // namespace ui

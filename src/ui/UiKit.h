#pragma once
// Small pieces every window and dialog uses: handlers that run through the
// exception barrier, the dialogs' font, and Shift_JIS text at the widget edge.
#include <QFont>
#include <QString>

#include <string>
#include <utility>

#include "platform/Barrier.h"
#include "platform/Cp932.h"

namespace ui {

// A slot for QObject::connect that runs fn(signal arguments...) through the
// barrier, so that nothing a handler throws crosses the event loop. fn may
// take fewer arguments than the signal gives, as with any slot.
template <class Fn>
auto Guarded(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) -> decltype(fn(args...), void()) {
        platform::RunGuarded([&] { fn(args...); });
    };
}

// The dialogs' font: the proportional Japanese gothic at 12 pixels (the
// metric stand-in for "ＭＳ Ｐゴシック" at height -12).
inline QFont DialogFont()
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    return font;
}

// Shift_JIS text to and from the widgets.
inline QString Q(const std::string& sjis) { return platform::ToQString(sjis); }
inline std::string S(const QString& text) { return platform::FromQString(text); }

}  // namespace ui

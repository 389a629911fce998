/*
 * Shared helpers for the settings forms: hooks that run a guarded callback whenever a widget loses
 * the focus, a way to push a dialog's pending edit to its store handler, password echo, turning
 * off default buttons, conversion between 0x00BBGGRR setting colours and QColor, palette
 * colouring, and centring a window on a screen. The focus-out hook is an event filter owned by its
 * widget, so it is deleted along with that widget.
 */
#include "ui/FormTools.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QWidget>

#include "platform/Canvas.h"

namespace ui {

namespace {

// Parented to the watched widget, so Qt deletes it with that widget; the constructor installs it
// at once.
class TFocusOutFilter : public QObject {
public:
    TFocusOutFilter(QWidget* widget, std::function<void()> fn) : QObject(widget), fn_(std::move(fn))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The base result (false) lets the focus-out still reach the widget after fn has run.
        if (event->type() == QEvent::FocusOut) platform::RunGuarded(fn_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fn_;
};

}  // namespace

void OnFocusOut(QWidget* widget, std::function<void()> fn)
{
    // Ownership passes to widget through the QObject parent; calling this twice adds two filters,
    // and both run.
    new TFocusOutFilter(widget, std::move(fn));
}

void CommitFocusedEditor(QWidget* dialog)
{
    QWidget* focused = dialog->focusWidget();
    // A focus outside the dialog, or no focus at all, has no edit of this dialog to commit.
    if (!focused || !dialog->isAncestorOf(focused)) return;
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        // Emitting the signal directly runs the connected store handlers without moving the focus.
        emit edit->editingFinished();
        return;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused)) {
        // interpretText first turns the typed text into the value, so handlers that read value()
        // see what was typed.
        spin->interpretText();
        emit spin->editingFinished();
        return;
    }
    // A synthetic focus-out reaches the filters installed by OnFocusOut.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focused, &out);
}

void SetPasswordEcho(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet sets the character that password mode echoes.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void NoDefaultButtons(QWidget* root)
{
    // findChildren searches all descendants, so nested buttons are covered, but only buttons that
    // exist at the time of the call.
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QColor ToQColor(TColor color)
{
    // ColorToRGB turns a system colour into plain RGB first; red is the low byte. Example:
    // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    const TColor rgb = platform::ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    // The inverse drops alpha: red 255, green 0, blue 16 gives 0x001000FF.
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

void SetBackColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    // Without autoFillBackground the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    // WindowText colours labels and Text colours editors, so both are set.
    palette.setColor(QPalette::Text, ToQColor(color));
    widget->setPalette(palette);
}

void CentreOnScreen(QWidget* window)
{
    const QWidget* parent = window->parentWidget();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A window is never made smaller than its layout needs.
    const QSize size = window->size().expandedTo(window->minimumSizeHint());
    // Example: on an available area of 1920x1080 at the origin, center() is (959,539); a 400x300
    // window gets (959-199, 539-149) = (760,390).
    QPoint at = area.center() - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2);
    // Wider or taller than the screen: its top left corner stays on it.
    at.setX(std::max(at.x(), area.left()));
    at.setY(std::max(at.y(), area.top()));
    // Moved by hand, the dialog is no longer placed over its parent.
    window->move(at);
}

}  // namespace ui

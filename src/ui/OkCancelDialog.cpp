/*
 * The base constructor builds the button strip; a subclass builds its body and then calls
 * PlaceBody, which stacks body over strip. OK calls the subclass's BtnOkClick, Cancel rejects.
 * Shows caused by the program run FormShow, and Escape, Enter and Return are swallowed before
 * QDialog sees them.
 */
#include "ui/OkCancelDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/FormTools.h"

TOkCancelDialog::TOkCancelDialog(QWidget* parent)
    : QDialog(parent), PanelMenu(new QWidget(this)), BtnOk(new QPushButton(QStringLiteral("OK"), PanelMenu)),
      BtnCancel(new QPushButton(ui::Q("キャンセル"), PanelMenu))
{
    setFont(ui::DialogFont());
    auto* buttons = new QHBoxLayout(PanelMenu);
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    connect(BtnOk, &QPushButton::clicked, this, ui::Guarded([this] { BtnOkClick(); }));
    // Cancel rejects at once; OK leaves accepting to the subclass.
    connect(BtnCancel, &QPushButton::clicked, this, ui::Guarded([this] { reject(); }));
}

void TOkCancelDialog::PlaceBody(QWidget* body)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(body, 1);
    layout->addWidget(PanelMenu);
    ui::NoDefaultButtons(this);
}

void TOkCancelDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing, so
    // FormShow runs only for shows the program causes.
    if (!event->spontaneous()) platform::RunGuarded([this] { FormShow(); });
}

void TOkCancelDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Accepting and returning keeps QDialog::keyPressEvent, which would reject on Escape, from
        // seeing the key.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

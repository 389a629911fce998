/*
 * Holds a clamped position behind two arrow buttons. Each click goes through Step, which moves the
 * position by one, holds it to the range and then emits Clicked.
 */
#include "ui/UpDown.h"

#include <algorithm>

#include <QToolButton>
#include <QVBoxLayout>

#include "ui/FormTools.h"

TUpDown::TUpDown(int min, int max, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), position_(min), up_(new QToolButton(this)),
      down_(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        // The buttons take no focus, so a click leaves keyboard focus where it was.
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, ui::Guarded([this] { Step(1); }));
    // Each click runs through the barrier, so an exception from a Clicked handler stays inside
    // this slot.
    connect(down_, &QToolButton::clicked, this, ui::Guarded([this] { Step(-1); }));
}

void TUpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TUpDown::Step(int delta)
{
    // A position outside the range (never set since creation) is held first.
    SetPosition(position_ + delta);
    emit Clicked();
}

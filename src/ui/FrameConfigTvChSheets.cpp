/*
 * Builds the wait sheet as a widget without a parent, owning its label and bar; the caller adds
 * Sheet to a stack, which takes ownership. The bar starts at 0 with its text hidden, and stretches
 * above and below centre both vertically.
 */
#include "ui/FrameConfigTvChSheets.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/Cp932.h"

using platform::ToQString;

TConfigTvChWaitSheet BuildWaitSheet(int barMax)
{
    TConfigTvChWaitSheet w;
    w.Sheet = new QWidget;
    w.Label1 = new QLabel(ToQString("しばらくお待ちください"), w.Sheet);
    w.Label1->setAlignment(Qt::AlignCenter);
    w.PBar = new QProgressBar(w.Sheet);
    w.PBar->setRange(0, barMax);
    w.PBar->setValue(0);
    w.PBar->setTextVisible(false);
    auto* layout = new QVBoxLayout(w.Sheet);
    layout->addStretch(1);
    layout->addWidget(w.Label1);
    layout->addWidget(w.PBar);
    layout->addStretch(1);
    return w;
}

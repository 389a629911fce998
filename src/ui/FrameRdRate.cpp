/*
 * Builds a column of reservation rows with a rule between each pair, and passes one reservation to
 * them all. The base constructor takes the channel row from the subclass, so both panels share the
 * other seven rows. Each subclass makes its channel row in a delegating constructor and keeps a
 * typed pointer to it. ShowReserve hands the shared pointers to every row before any row fills or
 * shows.
 */
#include "ui/FrameRdRate.h"

#include <QFrame>
#include <QVBoxLayout>

#include "ui/FrameRdRec.h"

namespace {

// A thin rule between two rows.
QFrame* Rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

TFrameRdRate::TFrameRdRate(QWidget* parent, TFrameRdRec* channelRow) : QWidget(parent)
{
    FrameRdRecTitle1 = new TFrameRdRecTitle(this);
    FrameRdRecFolder1 = new TFrameRdRecFolder(this);
    FrameRdRecDate1 = new TFrameRdRecDate(this);
    FrameRdRecTime1 = new TFrameRdRecTime(this);
    FrameRdRecRate1 = new TFrameRdRecRate(this);
    FrameRdRecEtcX51 = new TFrameRdRecEtcX5(this);
    FrameRdRecComment1 = new TFrameRdRecComment(this);
    // The channel row goes third; ShowReserve and CommitEdits visit rows in this order.
    rows_ = {FrameRdRecTitle1, FrameRdRecFolder1, channelRow,        FrameRdRecDate1,
             FrameRdRecTime1,  FrameRdRecRate1,   FrameRdRecEtcX51, FrameRdRecComment1};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Rules go only between rows: 8 rows get 7 rules.
        if (i > 0) layout->addWidget(Rule(this));
        layout->addWidget(rows_[i]);
    }
    layout->addStretch(1);
}

void TFrameRdRate::ShowReserve()
{
    for (TFrameRdRec* row : rows_) {
        row->Reserve = Reserve;
        row->Info = Info;
        row->Model = Model;
        row->NewBooking = NewBooking;
    }
    // The pointers are handed out even without a reservation, so no row keeps an old one; filling
    // and showing need Reserve, because the rows read it.
    if (!Reserve) return;
    for (TFrameRdRec* row : rows_) {
        row->FillLists();
        row->ShowReserve();
    }
}

void TFrameRdRate::CommitEdits()
{
    for (TFrameRdRec* row : rows_) row->CommitEdits();
}

// Delegating lets the channel row be made once and also kept under its own type; it has no parent
// until the base layout adds it.
TFrameRdRateX5::TFrameRdRateX5(QWidget* parent) : TFrameRdRateX5(parent, new TFrameRdRecChX5) {}

TFrameRdRateX5::TFrameRdRateX5(QWidget* parent, TFrameRdRecChX5* channelRow)
    : TFrameRdRate(parent, channelRow), FrameRdRecChX51(channelRow)
{
}

TFrameRdRateXD91::TFrameRdRateXD91(QWidget* parent) : TFrameRdRateXD91(parent, new TFrameRdRecChXD91) {}

TFrameRdRateXD91::TFrameRdRateXD91(QWidget* parent, TFrameRdRecChXD91* channelRow)
    : TFrameRdRate(parent, channelRow), FrameRdRecChXD911(channelRow)
{
}

/*
 * Builds the mark-colour page. TFrameConfigRdEncode owns one TFrameConfigRdEncodeMode per encoder
 * in its copy Info, stacked in a scrolling panel above a stretch. Each mode frame reads and writes
 * its encoder's three colours in DisplayConfig, keyed by the encoder's Mode, and redraws a small
 * preview with DrawRdRecReserve. The frames hold raw pointers into Info and DisplayConfig, so
 * Clear must run before either changes; ShowItem calls it before building new frames.
 */
#include "ui/FrameConfigRdEncode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/Canvas.h"
#include "recorder/DataConfigRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "ui/ColorDialog.h"
#include "ui/FormTools.h"
#include "views/PanelTvProgramColumnClient.h"

namespace {

// A sunken 40x20 label whose background shows one colour.
QLabel* ColorPanel(QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedSize(40, 20);
    return panel;
}

}  // namespace

TFrameConfigRdEncodeMode::TFrameConfigRdEncodeMode(QWidget* parent)
    : QWidget(parent), GBox(new QGroupBox(this)), ImageRd(new QLabel), BtnBack(new QPushButton(ui::Q("背景色"))),
      BtnEdge(new QPushButton(ui::Q("周辺色"))), BtnFont(new QPushButton(ui::Q("文字色"))),
      PanelColorBack(ColorPanel(GBox)), PanelColorEdge(ColorPanel(GBox)), PanelColorFont(ColorPanel(GBox))
{
    auto* panelDraw = new QFrame(GBox);
    panelDraw->setFrameShape(QFrame::StyledPanel);
    auto* draw = new QVBoxLayout(panelDraw);
    draw->setContentsMargins(2, 2, 2, 2);
    draw->addWidget(ImageRd);
    ImageRd->setFixedSize(kPreviewWidth, kPreviewHeight);

    // The preview spans the three rows of column 0. Column 3 takes the spare width, so the buttons
    // and swatches keep their natural size.
    auto* grid = new QGridLayout(GBox);
    grid->addWidget(panelDraw, 0, 0, 3, 1);
    grid->addWidget(BtnBack, 0, 1);
    grid->addWidget(PanelColorBack, 0, 2);
    grid->addWidget(BtnEdge, 1, 1);
    grid->addWidget(PanelColorEdge, 1, 2);
    grid->addWidget(BtnFont, 2, 1);
    grid->addWidget(PanelColorFont, 2, 2);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GBox);

    connect(BtnBack, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigRdConfigEncodeItem::ColorBack); }));
    connect(BtnEdge, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigRdConfigEncodeItem::ColorEdge); }));
    connect(BtnFont, &QPushButton::clicked, this, ui::Guarded([this] { PickColorOf(&TDataConfigRdConfigEncodeItem::ColorFont); }));
}

TDataConfigRdConfigEncodeItem* TFrameConfigRdEncodeMode::Colors() const
{
    // Looked up by Mode on every call; a mode with no entry gets one added.
    return DisplayConfig->Encode.ItemOfModeOrAdd(EncodeItem->Mode);
}

void TFrameConfigRdEncodeMode::ShowItem()
{
    GBox->setTitle(ui::Q(EncodeModeName(EncodeItem->Mode)));
    const TDataConfigRdConfigEncodeItem* colors = Colors();
    ui::SetBackColor(PanelColorBack, colors->ColorBack);
    ui::SetBackColor(PanelColorEdge, colors->ColorEdge);
    ui::SetBackColor(PanelColorFont, colors->ColorFont);
    DrawPreview();
}

void TFrameConfigRdEncodeMode::DrawPreview()
{
    // A reservation marked as executing on this frame's encoder is drawn into a bitmap of the
    // preview's size, so the preview uses the colours DrawRdRecReserve would use.
    TDataRdRecReserveItem reserve;
    reserve.Execution = true;
    reserve.Encoder = EncodeItem->Mode;
    platform::TBitmap bitmap(kPreviewWidth, kPreviewHeight);
    DrawRdRecReserve(bitmap.Canvas(), reserve, *DisplayConfig, false, {0, 0, kPreviewWidth, kPreviewHeight});
    ImageRd->setPixmap(QPixmap::fromImage(bitmap.Image()));
}

void TFrameConfigRdEncodeMode::PickColorOf(TColor TDataConfigRdConfigEncodeItem::*color)
{
    // The dialog runs the loop: a connection test ending meanwhile frees
    // the frames, this one and its encoder with them. What is needed
    // afterwards is held here, and the dialog hangs on the window.
    TDataConfigRdConfig* config = DisplayConfig;
    const int mode = EncodeItem->Mode;
    const QPointer<QWidget> list = parentWidget();
    // The dialog starts from the stored colour; on refusal nothing is written.
    TColor chosen = Colors()->*color;
    if (!ui::PickColor(window(), chosen, chosen)) return;
    // Written through the saved config and mode, not through this frame, which may be gone by now.
    config->Encode.ItemOfModeOrAdd(mode)->*color = chosen;
    if (!list) return;
    // Every direct child frame of the list panel with the same mode is redrawn, so encoders
    // sharing a mode stay in step; this frame is among them if it still exists.
    for (auto* frame : list->findChildren<TFrameConfigRdEncodeMode*>(Qt::FindDirectChildrenOnly))
        if (frame->EncodeItem->Mode == mode) frame->ShowItem();
}

TFrameConfigRdEncode::TFrameConfigRdEncode(QWidget* parent)
    : QWidget(parent), Info(std::make_unique<TDataRdRecReserveInfo>()), PanelList(new QWidget)
{
    list_ = new QVBoxLayout(PanelList);
    list_->setContentsMargins(4, 4, 4, 4);
    // The stretch stays last; frames are inserted before it by index, so they pack at the top.
    list_->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(PanelList);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// The frames are deleted here, before the Info member they point into is destroyed.
TFrameConfigRdEncode::~TFrameConfigRdEncode() { Clear(); }

void TFrameConfigRdEncode::Clear()
{
    // Deleting a QWidget removes it from PanelList and its layout, so no stale layout item is
    // left.
    for (TFrameConfigRdEncodeMode* frame : ModeFrames) delete frame;
    ModeFrames.clear();
}

void TFrameConfigRdEncode::ShowItem()
{
    Clear();
    const auto& encoders = Info->Encode.Items;
    for (int i = 0; i < encoders.Count(); ++i) {
        auto* frame = new TFrameConfigRdEncodeMode(PanelList);
        // Frames are named Frame0, Frame1 and so on, in encoder order.
        frame->setObjectName(QStringLiteral("Frame") + QString::number(i));
        frame->DisplayConfig = DisplayConfig;
        frame->EncodeItem = encoders.GetItem(i);
        list_->insertWidget(i, frame);
        ui::NoDefaultButtons(frame);
        frame->ShowItem();
        ModeFrames.push_back(frame);
    }
}
